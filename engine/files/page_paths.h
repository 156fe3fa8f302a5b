#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quorvane::engine {

// The path of the page `name` beside the page at `indexPage`: in its folder, or the bare name
// when `indexPage` names no folder.
//   PageBeside("/web/log.htm", "Chil0000.htm") == "/web/Chil0000.htm"
//   PageBeside("log.htm", "Chil0000.htm")      == "Chil0000.htm"
[[nodiscard]] std::string PageBeside(std::string_view indexPage, std::string_view name);

// The name of the file at `path`: what follows its last "/", or the whole path.
//   NameOf("/web/log.htm") == "log.htm"      NameOf("log.htm") == "log.htm"
[[nodiscard]] std::string_view NameOf(std::string_view path);

// The folder part of `path` for messages and checks: "." when it names none, "/" for the root.
[[nodiscard]] std::string FolderOf(std::string_view path);

// The name of a child page: the stem, then the counter in decimal with at least four digits,
// then ".htm".
//   ChildPageName("Chil", 7) == "Chil0007.htm"    ChildPageName("Chil", 12345) == "Chil12345.htm"
[[nodiscard]] std::string ChildPageName(std::string_view stem, std::uint64_t counter);

// The stem of the page of an input file in index mode: the path cut at its last ".", then
// only what follows its last "/".
//   "/mail/9610.TXT" -> "9610"      "/my.dir/README" -> "my"      "notes" -> "notes"
[[nodiscard]] std::string FilePageStem(std::string_view inputPath);

// The 1-based character position of the first occurrence of `sought` in `text`, or 0. An empty
// `text` gives 0; an empty `sought` gives 1 for any other text. Texts are UTF-8 and positions
// count characters.
//   FindText("件名: a", ":") == 3
[[nodiscard]] std::int64_t FindText(std::string_view text, std::string_view sought);

} // namespace quorvane::engine
