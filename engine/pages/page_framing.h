#pragma once

#include "engine/context/run_context.h"

#include <string>
#include <string_view>

namespace quorvane::engine {

// Every page a run writes is framed alike. Each operation writes into the current page.

// The comment naming the program and its version, then HTML, HEAD, the charset declaration and
// TITLE with `title` (HTML as it is to stand there); in the HTML5 form, the head of
// WriteHtml5PageHead.
void WritePageHead(RunContext& run, std::string_view title);

// The title of a page that holds the texts of the input `input` (the main page: of the first
// input), as it stands in TITLE: the title setting; in mail mode, when that is empty, the
// input's file name, escaped, so that a browser's tabs tell archives apart.
[[nodiscard]] std::string PageTitleFor(const RunContext& run, std::string_view input);

// Whether the pages declare their charset: when asked to, and always in UTF-8, which a browser
// would not otherwise expect of a page without one, and in mail mode, whose texts come in every
// encoding and leave a browser nothing to guess from.
[[nodiscard]] bool DeclaresCharset(const ConversionSettings& settings);

// The line that tells browsers the pages' encoding, when they declare it:
//   <META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=Shift_JIS">
void WriteCharsetDeclaration(RunContext& run);

// The BODY line with the background and colour attributes that are set, then the FONT FACE and
// BASEFONT lines; each only when it has something to say. HTML5 pages leave BASEFONT to their
// style sheet.
void WriteBodyStart(RunContext& run);

// Copies a header or footer file line by line; a line that begins with "<UpDate>" becomes the
// update stamp of the moment it is written. An unreadable file stops the run.
void CopyIncludeFile(RunContext& run, const std::string& path);

// The footer edit line (an empty line when it is empty), then the footer list.
void WriteFooterLines(RunContext& run);

// The page start: head, body start, header file. The title is the title setting, or `title`.
void WritePageStart(RunContext& run);
void WritePageStart(RunContext& run, std::string_view title);

// The page end: footer lines, footer file, "</HTML>".
void WritePageEnd(RunContext& run);

} // namespace quorvane::engine
