#pragma once

#include <QString>

namespace quorvane::ui {

// Font names between the font field and Qt's font dialog. The field holds the face name a page
// gives its FONT FACE line; the dialog lists the installed families, each under the name of
// the desktop's language where the font has one ("IPA Pゴシック" on a Japanese desktop for
// IPAPGothic), and a family that two foundries make with the foundry after it
// ("D050000L [URW ]").

// The family name a page can use: the dialog's entry without its foundry.
//   "D050000L [URW ]"  ->  "D050000L"
//   "IPA Pゴシック"     ->  "IPA Pゴシック"
[[nodiscard]] QString FaceName(const QString& listed);

// The name the font database gives `family` (a family the dialog lists, without its foundry)
// whatever the desktop's language: the English name where the font has one, else its first.
// A family the database does not know is returned as it is.
//   "IPAゴシック"  ->  "IPAGothic"
[[nodiscard]] QString DatabaseFamilyName(const QString& family);

// The dialog's entry for `face`, the field's text: the first of its comma-separated names that
// is installed, under the name the dialog lists it by; the window's own font when none is.
//   "IPAPGothic" on a Japanese desktop  ->  "IPA Pゴシック"
[[nodiscard]] QString ListedFamily(const QString& face);

} // namespace quorvane::ui
