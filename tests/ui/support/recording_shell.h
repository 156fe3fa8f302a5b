#pragma once

#include "ui/shell_services.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace quorvane::testing {

// A ShellServices that records each call as a line ("StartTextEditor <path>", "ShowAbout",
// ...) and keeps what FinishRun was given. `onFinishRun` lets a test look at the window at
// that moment.
class RecordingShell : public ui::ShellServices {
public:
    struct FinishedRun {
        QStringList pagesWritten;
        QString outFile;
    };

    QStringList calls;
    std::vector<FinishedRun> finishedRuns;
    std::function<void()> onFinishRun;

    void StartTextEditor(const QString& path) override {
        calls.append(QStringLiteral("StartTextEditor ") + path);
    }
    void StartHTMLEditor(const QString& path) override {
        calls.append(QStringLiteral("StartHTMLEditor ") + path);
    }
    void FinishRun(const QStringList& pagesWritten, const QString& outFile) override {
        calls.append(QStringLiteral("FinishRun ") + outFile);
        finishedRuns.push_back({pagesWritten, outFile});
        if (onFinishRun)
            onFinishRun();
    }
    void ShowHelpContents() override { calls.append(QStringLiteral("ShowHelpContents")); }
    void ShowAbout() override { calls.append(QStringLiteral("ShowAbout")); }
    void ShowEnvironmentSettings() override {
        calls.append(QStringLiteral("ShowEnvironmentSettings"));
    }
    void ExitCommand() override { calls.append(QStringLiteral("ExitCommand")); }
    void WindowClosing() override { calls.append(QStringLiteral("WindowClosing")); }
};

} // namespace quorvane::testing
