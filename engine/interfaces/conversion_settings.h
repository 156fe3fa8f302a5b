#pragma once

#include "engine/texts/page_encoding.h"

#include <string>
#include <vector>

namespace quorvane::engine {

// The encoding of a text the run reads (an input, the header file, the footer file). Auto
// decides by the text's own bytes and keeps code page 932 text as it is.
enum class InputEncoding { Auto, Cp932, EucJp, Iso2022Jp, Utf8, Utf16 };

// The order of the rows of a mail archive's index (and of its child pages).
enum class IndexOrderKind { Archive, Date, DateDescending };

// The form of every page written: as pages have always been, or HTML5 with a style sheet.
enum class PageFormKind { Classic, Html5 };

// Every setting a conversion run reads, named after the main-window control that edits it.
// Texts are UTF-8 and are never trimmed: an empty text means "absent", a text of blanks does not.
// A run works on its own copy, taken when it starts.
struct ConversionSettings {
    // Input texts.
    std::vector<std::string> FileList; // input paths, in conversion order
    std::string FileName;              // the single input converted when FileList is empty
    bool FileAddCheck = true;          // join two or more inputs into the main page
    std::string FileSepText;           // HTML line between joined texts, after a "<P>" line
    bool AutoSepCheck = false;         // split texts at marker lines into child pages

    // The main page and the conversion rules.
    std::string Title;
    std::string OutFile;
    std::string Text1; // prefix of the rule in the edit box; tried before List1 when not empty
    std::string Text2;
    std::vector<std::string> List1; // rule prefixes; List1 and List2 always have equal length
    std::vector<std::string> List2; // rule replacement lines

    // Page header.
    std::string FontText;
    std::string BaseSize;
    std::string PictName;
    std::string BackCol; // colours: six hex digits RRGGBB without "#", written as given
    std::string TextCol;
    std::string LinkCol;
    std::string LinkCol1;
    std::string LinkCol2;
    std::string HedName; // header file copied after every page start

    // Page footer.
    std::string FutText; // first footer line of every page, written even when empty
    std::vector<std::string> FutList;
    std::string FutName; // footer file copied after the footer lines

    // Special settings: captured index columns, skipped lines, splitting.
    std::string SubjectTitle;
    std::vector<std::string> SubjectList;
    std::string DateTitle;
    std::vector<std::string> DateList;
    std::string SendNameTitle;
    std::vector<std::string> SendNameList;
    bool SkipCheck = false;
    std::vector<std::string> SkipList;
    std::string SepCheckText; // split marker; empty means no splitting
    bool SepLineDel = false;  // leave the marker line out of the child page it starts
    std::string ChildFileName;

    // Extension: how texts are read, how pages are encoded, and what pages offer. The defaults
    // write code page 932 text into the same pages, byte for byte, as before these settings.
    InputEncoding InputCode = InputEncoding::Auto;
    PageEncoding PageCode = PageEncoding::ShiftJis;
    bool CharsetMeta = false; // declare the charset; UTF-8 pages always declare it
    bool MailMode = false;    // read each input as a mail archive or a single message
    bool NavLinks = false;    // links between child pages and back to their index row
    bool TextLinks = false;   // URLs and mail addresses in text lines become links
    PageFormKind PageForm = PageFormKind::Classic;
    bool ThreadIndex = false; // mail mode with splitting: a thread page beside the index page
    // Mail mode: the headers each message's header block shows, names separated by commas.
    std::string MailHeaders = "From,To,Cc,Date,Subject";
    IndexOrderKind IndexOrder = IndexOrderKind::Archive; // mail mode with splitting
    bool SaveAttachments = true; // mail mode: attachments saved beside the pages and linked
    bool HideAddresses = false;  // mail mode: mail addresses shown without their domain
    bool SearchIndex = false; // a search page and its index beside a page that holds an index

    bool operator==(const ConversionSettings&) const = default;
};

} // namespace quorvane::engine
