#pragma once

#include <QStringList>

namespace quorvane::app {

// The files named on the program's command line (`quorvane FILE…`, as a file manager starts
// it to open files), from the application's arguments once Qt has taken its own options: every
// argument after the program's name, as an absolute path, so that the input list names the
// same files wherever a run starts from.
//   {"quorvane", "mail/a.txt", "/srv/b.wml"}  ->  {"<working folder>/mail/a.txt", "/srv/b.wml"}
[[nodiscard]] QStringList FileArguments(const QStringList& arguments);

} // namespace quorvane::app
