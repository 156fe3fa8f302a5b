/*
 * Builds EncodedSettings by passing each text and list of a run's settings, along with the
 * engine's fixed captions and markers, through EncodeForPage with the settings' PageCode, once per
 * run. Lists are encoded element by element. The three index column captions fall back to fixed
 * texts in mail mode when their setting is empty.
 */
#include "engine/context/encoded_settings.h"

#include "engine/texts/page_encoding.h"

namespace quorvane::engine {
namespace {

// Every text of the run goes through this one place, so they all share the pages' encoding.
std::string Encode(std::string_view text, const ConversionSettings& s) {
    return EncodeForPage(text, s.PageCode);
}

// The setting's caption, or in mail mode, when it is empty, the caption mail pages give it.
std::string Caption(const std::string& caption, std::string_view mailCaption,
                    const ConversionSettings& s) {
    return Encode(caption.empty() && s.MailMode ? mailCaption : caption, s);
}

std::vector<std::string> EncodeAll(const std::vector<std::string>& texts,
                                   const ConversionSettings& s) {
    std::vector<std::string> encoded;
    // Reserving once keeps a long list from reallocating while it is encoded; element order is
    // kept, so List1 and List2 stay paired by index.
    encoded.reserve(texts.size());
    for (const std::string& text : texts)
        encoded.push_back(Encode(text, s));
    return encoded;
}

} // namespace

// Members are initialised in declaration order, not in the order written here; each one reads only
// `s` and never another member, so the order does not matter. The resize in the body runs after
// all of them, padding a shorter List2 with empty strings or dropping its extra entries.
EncodedSettings::EncodedSettings(const ConversionSettings& s)
    : FileSepText(Encode(s.FileSepText, s)), Title(Encode(s.Title, s)), Text1(Encode(s.Text1, s)),
      Text2(Encode(s.Text2, s)), List1(EncodeAll(s.List1, s)), List2(EncodeAll(s.List2, s)),
      FontText(Encode(s.FontText, s)), BaseSize(Encode(s.BaseSize, s)),
      PictName(Encode(s.PictName, s)), BackCol(Encode(s.BackCol, s)), TextCol(Encode(s.TextCol, s)),
      LinkCol(Encode(s.LinkCol, s)), LinkCol1(Encode(s.LinkCol1, s)),
      LinkCol2(Encode(s.LinkCol2, s)), FutText(Encode(s.FutText, s)),
      FutList(EncodeAll(s.FutList, s)), SubjectTitle(Encode(s.SubjectTitle, s)),
      SubjectList(EncodeAll(s.SubjectList, s)), DateTitle(Encode(s.DateTitle, s)),
      DateList(EncodeAll(s.DateList, s)), SendNameTitle(Encode(s.SendNameTitle, s)),
      SendNameList(EncodeAll(s.SendNameList, s)), SkipList(EncodeAll(s.SkipList, s)),
      SepCheckText(Encode(s.SepCheckText, s)), StampStart(Encode("<H4><FONT SIZE=2>更新日：", s)),
      PreviousCaption(Encode("前へ", s)), IndexCaption(Encode("目次", s)),
      NextCaption(Encode("次へ", s)), ThreadCaption(Encode("スレッド", s)),
      SendNameCaption(Caption(s.SendNameTitle, "差出人", s)),
      DateCaption(Caption(s.DateTitle, "日付", s)),
      SubjectCaption(Caption(s.SubjectTitle, "件名", s)), NoSender(Encode("[差出人なし]", s)),
      NoDate(Encode("[日付なし]", s)), NoSubject(Encode("[件名なし]", s)),
      AttachmentMark(Encode("[添付] ", s)) {
    // A record whose rule lists differ in length (the window keeps them paired) must not make
    // the loop read past List2.
    List2.resize(List1.Size());
}

} // namespace quorvane::engine
