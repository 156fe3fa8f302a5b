#pragma once

class QCoreApplication;

namespace quorvane::app {

// Takes the desktop's locale for the C library, before the application object exists: the
// system's reasons in messages ("(No such file or directory)") then come in the desktop's
// language where the system has that language's messages, and stay English where it has not.
// They always come as UTF-8, whatever the locale's character set.
void AdoptDesktopLocale();

// Installs Qt's own Japanese translation (qtbase_ja.qm from Qt's translations folder), so that
// the standard buttons and dialogs speak the window's language whatever the desktop's: message
// boxes read はい/いいえ, and the file, colour and font dialogs are Japanese too. The program's
// locale becomes Japanese as well, for what Qt writes in a locale's form (a file's type, size and
// date in the file dialogs); the C library keeps the desktop's (see AdoptDesktopLocale).
// Returns false, leaving Qt's English texts, when the translation is not installed.
bool InstallQtJapanese(QCoreApplication& application);

} // namespace quorvane::app
