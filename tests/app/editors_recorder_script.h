#pragma once

#include <QString>
#include <QStringList>

namespace quorvane::testing {

// A shell script that stands in for an outside editor: each start writes the arguments it was
// given to a record file, which the test then reads.
class RecorderScript {
public:
    // Writes the script as `scriptPath` (its folder is created) and records into `recordPath`.
    RecorderScript(const QString& scriptPath, const QString& recordPath);

    const QString& path() const { return scriptPath_; }
    // The arguments of the script's start, waiting up to five seconds for it to run, or the
    // single entry kNotStarted when it did not run. Removes the record, so that the next start
    // is awaited afresh.
    [[nodiscard]] QStringList TakeArguments() const;

    static constexpr char kNotStarted[] = "(the editor did not start)";

private:
    QString scriptPath_;
    QString recordPath_;
};

} // namespace quorvane::testing
