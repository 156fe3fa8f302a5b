#pragma once

#include <QIcon>
#include <QImage>

namespace quorvane::app {

// The program's icon: a page of text lines with an arrow leading to a page of markup, the
// conversion the program makes. Drawn rather than loaded, so the splash, the About box, the
// windows and the installed desktop icon all come from one design.

// The icon drawn on a transparent square of `size` pixels.
[[nodiscard]] QImage DrawProgramIcon(int size);

// The icon in the sizes a desktop asks for.
[[nodiscard]] QIcon ProgramIcon();

} // namespace quorvane::app
