#pragma once

namespace quorvane::ui {

// Makes a Japanese gothic the application's 9 point font and lets the window's font names
// "ＭＳ ゴシック" (fixed pitch) and "ＭＳ Ｐゴシック" (proportional) stand for the gothic
// installed here (IPAGothic / IPAPGothic, Noto Sans CJK JP, ...). Call it once, after the
// QApplication exists and before any window is created.
void InstallJapaneseFonts();

// The family names the window's captions use.
inline constexpr char kFixedGothic[] = "ＭＳ ゴシック";
inline constexpr char kProportionalGothic[] = "ＭＳ Ｐゴシック";

} // namespace quorvane::ui
