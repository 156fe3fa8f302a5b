#include "tests/app/editors_recorder_script.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace quorvane::testing {
namespace {

QString ShellQuoted(QString text) {
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QLatin1String("'\\''")) +
           QLatin1Char('\'');
}

} // namespace

RecorderScript::RecorderScript(const QString& scriptPath, const QString& recordPath)
    : scriptPath_(scriptPath), recordPath_(recordPath) {
    QDir().mkpath(QFileInfo(scriptPath).absolutePath());
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(scriptPath));
    // The count first, then each argument ended by a NUL; renamed into place when whole.
    QString record = ShellQuoted(recordPath);
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\0' \"$#\" \"$@\" > %1.part && "
                                "mv %1.part %1\n")
                     .arg(record)
                     .toUtf8());
    script.close();
    script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

QStringList RecorderScript::TakeArguments() const {
    // Only a guard against waiting for ever: a loaded machine may take seconds to start it.
    QDeadlineTimer deadline(30000);
    while (!QFileInfo::exists(recordPath_) && !deadline.hasExpired())
        QTest::qWait(20);
    QFile record(recordPath_);
    if (!record.open(QIODevice::ReadOnly))
        return {kNotStarted};
    QList<QByteArray> fields = record.readAll().split('\0');
    record.remove();
    fields.removeLast(); // the empty text after the last NUL
    QStringList arguments;
    for (qsizetype i = 1; i < fields.size(); ++i)
        arguments.append(QString::fromUtf8(fields[i]));
    if (fields.isEmpty() || fields.first().toLongLong() != arguments.size())
        return {kNotStarted};
    return arguments;
}

} // namespace quorvane::testing
