#pragma once

#include "engine/interfaces/conversion_settings.h"
#include "engine/texts/prefix_list.h"

#include <string>
#include <vector>

namespace quorvane::engine {

// The texts of a run's settings in the pages' encoding, encoded once when the run starts so that
// the line loop compares and writes bytes (see AppendPageText): in Shift_JIS pages a character
// that code page 932 cannot hold becomes a numeric character reference; in UTF-8 pages the
// texts stay as they are, an invalid sequence as U+FFFD. The engine's own texts for pages are
// here too, so that they follow the pages' encoding.
struct EncodedSettings {
    explicit EncodedSettings(const ConversionSettings& settings);

    std::string FileSepText;
    std::string Title;
    std::string Text1;
    std::string Text2;
    PrefixList List1;
    std::vector<std::string> List2;

    std::string FontText;
    std::string BaseSize;
    std::string PictName;
    std::string BackCol;
    std::string TextCol;
    std::string LinkCol;
    std::string LinkCol1;
    std::string LinkCol2;

    std::string FutText;
    std::vector<std::string> FutList;

    std::string SubjectTitle;
    PrefixList SubjectList;
    std::string DateTitle;
    PrefixList DateList;
    std::string SendNameTitle;
    PrefixList SendNameList;
    PrefixList SkipList;
    std::string SepCheckText;

    // The start of an update-stamp line of a header or footer file.
    std::string StampStart;
    // The captions of the links between pages: to the previous and the next child page, to the
    // index row of a child page, and to the thread page (also its heading).
    std::string PreviousCaption;
    std::string IndexCaption;
    std::string NextCaption;
    std::string ThreadCaption;

    // The captions of the index columns: the settings' titles; in mail mode, where one is
    // empty, what the column holds.
    std::string SendNameCaption;
    std::string DateCaption;
    std::string SubjectCaption;
    // Mail mode: what stands for a message's missing sender, date or subject, and the start
    // of an attachment line.
    std::string NoSender;
    std::string NoDate;
    std::string NoSubject;
    std::string AttachmentMark;
};

} // namespace quorvane::engine
