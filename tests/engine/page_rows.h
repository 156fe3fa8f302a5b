#pragma once

#include "archive/mail_conversion.h"
#include "tests/engine/engine_fixture.h"

namespace quorvane::testing {

// The lines of index tables and page ends as the default special settings write them.
inline const std::string kIndexRule = "<HR NOSHADE SIZE=2 WIDTH=100% ALIGN=CENTER>";
inline const Lines kTableStart = {
    kIndexRule, "<UL>", "<TABLE BORDER=\"2\" CELLPADDING=\"2\">",
    "<TR><TD><CENTER> No. </CENTER></TD><TD><CENTER>掲載者</CENTER></TD><TD><CENTER>掲載日"
    "</CENTER></TD><TD><CENTER>タイトル</CENTER></TD></TR>"};
inline const Lines kTableEnd = {"</TABLE>", "</UL>", kIndexRule};
inline const Lines kPageEnd = {"", "</HTML>"};
// The block of a mail page's lines in the classic form.
inline const std::string kMailPre(archive::kMailBlockStart);
inline const std::string kNoSender = "??????????";
inline const std::string kNoDate = "?\?/?\?/??";

inline std::string Row(int n, const std::string& sender, const std::string& date,
                       const std::string& page, const std::string& link) {
    return "<TR><TD><RIGHT>" + std::to_string(n) + "</RIGHT></TD><TD>" + sender + "</TD><TD>" +
           date + "</TD><TD><A HREF=\"" + page + "\">" + link + "</A></TD></TR>";
}

inline std::string SubjectLine(const std::string& line) {
    return "<HR NOSHADE SIZE=1><B><I>" + line + "</I></B><HR NOSHADE SIZE=1>";
}

} // namespace quorvane::testing
