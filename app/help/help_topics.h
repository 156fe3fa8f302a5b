#pragma once

#include <QString>

namespace quorvane::app {

// The page of the help document that holds the contents.
inline constexpr char kHelpContentsPage[] = "index.html";

// The page of help topic `topic` (the number a control carries), or the contents page for a
// number that has no topic.
//   1000 -> "settings.html"        0 -> "index.html"
[[nodiscard]] QString HelpPageOf(int topic);

// The folder of the help document: share/quorvane/help beside the program's bin folder when
// the program is installed, else the document in the source tree of this build.
[[nodiscard]] QString DefaultHelpFolder();

} // namespace quorvane::app
