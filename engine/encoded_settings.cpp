/*
 * Builds EncodedSettings by converting every text and every list of ConversionSettings from UTF-8
 * to CP932 once, together with a few fixed captions and the opening of the update stamp. Later
 * output can then use these bytes directly instead of encoding the same settings again for each
 * page.
 */
#include "engine/encoded_settings.h"

#include "engine/cp932.h"

namespace quorvane::engine {
namespace {

// Encodes each text on its own, keeping the order and the count of the list.
std::vector<std::string> EncodeAll(const std::vector<std::string>& texts) {
    std::vector<std::string> encoded;
    encoded.reserve(texts.size());
    for (const std::string& text : texts)
        encoded.push_back(EncodeCp932(text));
    return encoded;
}

} // namespace

// Each field is the CP932 form of the setting with the same name. The last five fields are fixed
// texts encoded the same way. After the fields are built, List2 is resized to List1's length.
EncodedSettings::EncodedSettings(const ConversionSettings& s)
    : FileSepText(EncodeCp932(s.FileSepText)), Title(EncodeCp932(s.Title)),
      Text1(EncodeCp932(s.Text1)), Text2(EncodeCp932(s.Text2)), List1(EncodeAll(s.List1)),
      List2(EncodeAll(s.List2)), FontText(EncodeCp932(s.FontText)),
      BaseSize(EncodeCp932(s.BaseSize)), PictName(EncodeCp932(s.PictName)),
      BackCol(EncodeCp932(s.BackCol)), TextCol(EncodeCp932(s.TextCol)),
      LinkCol(EncodeCp932(s.LinkCol)), LinkCol1(EncodeCp932(s.LinkCol1)),
      LinkCol2(EncodeCp932(s.LinkCol2)), FutText(EncodeCp932(s.FutText)),
      FutList(EncodeAll(s.FutList)), SubjectTitle(EncodeCp932(s.SubjectTitle)),
      SubjectList(EncodeAll(s.SubjectList)), DateTitle(EncodeCp932(s.DateTitle)),
      DateList(EncodeAll(s.DateList)), SendNameTitle(EncodeCp932(s.SendNameTitle)),
      SendNameList(EncodeAll(s.SendNameList)), SkipList(EncodeAll(s.SkipList)),
      SepCheckText(EncodeCp932(s.SepCheckText)),
      StampStart(EncodeCp932("<H4><FONT SIZE=2>更新日：")), PreviousCaption(EncodeCp932("前へ")),
      IndexCaption(EncodeCp932("目次")), NextCaption(EncodeCp932("次へ")),
      ThreadCaption(EncodeCp932("スレッド")) {
    // A record whose rule lists differ in length (the window keeps them paired) must not make
    // the loop read past List2.
    List2.resize(List1.Size());
}

} // namespace quorvane::engine
