// Times a conversion run in the main window against the batch converter on the same
// generated mail archive, to check that painting the progress does not slow a run down.
//
//   quorvane-window-timing QUORVANE-CONVERT [FOLDER] [LINES]
//
// Writes the archive and the pages into FOLDER (default: a new temporary folder), runs each
// converter three times in turn and prints the fastest time of each and their ratio.

#include "bench/archive_generator.h"
#include "engine/run/run_conversion.h"
#include "settings/record_fields.h"
#include "settings/settings_file.h"
#include "sources/file_text_sources.h"
#include "tests/ui/support/recording_shell.h"
#include "tests/ui/support/scripted_dialogs.h"
#include "ui/japanese_fonts.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace {

std::uint64_t CountLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<std::uint64_t>(
        std::count(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>(), '\n'));
}

double TimeBatchConverter(const QString& program, const QString& archive, const QString& out) {
    QElapsedTimer timer;
    timer.start();
    int status = QProcess::execute(program, {QStringLiteral("--no-settings"), QStringLiteral("-q"),
                                             QStringLiteral("-o"), out, archive});
    double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (status != 0)
        std::fprintf(stderr, "quorvane-convert ended with %d\n", status);
    return seconds;
}

// The engine alone in this process, with a host that shows nothing: what the window adds is
// the difference.
class SilentHost : public quorvane::engine::ConversionHost {
public:
    void BeginRun() override {}
    void SetFileProgress(std::int64_t, std::int64_t) override {}
    void SetLineProgress(std::int64_t, std::int64_t) override {}
    void ShowInputFile(const std::string&) override {}
    bool AskYesNo(const std::string&) override { return true; }
    void Beep(quorvane::engine::BeepKind) override {}
    void EndRun() override {}
    void StartHTMLEditor(const std::string&) override {}
    void ShowWrittenFiles(const quorvane::engine::PageList&) override {}
    void ReportError(const std::string& message) override {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
};

double TimeEngine(const std::string& archive, const std::string& out) {
    quorvane::engine::ConversionSettings settings;
    quorvane::settings::RecordFields fields(settings);
    quorvane::settings::LoadSettings(fields, quorvane::settings::ProfileDocument());
    settings.FileName = archive;
    settings.OutFile = out;
    SilentHost host;
    QElapsedTimer timer;
    timer.start();
    // Read as the window and the batch converter read their texts.
    quorvane::sources::FileTextSources texts;
    quorvane::engine::RunEnvironment environment;
    environment.sources = &texts;
    (void)quorvane::engine::RunConversion(settings, host, environment);
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

double TimeWindow(quorvane::ui::MainWindow& window, quorvane::testing::RecordingShell& shell) {
    QElapsedTimer timer;
    timer.start();
    // The run goes on a thread of its own; the window answers until it has said all of it.
    QEventLoop untilFinished;
    QObject::connect(&window, &quorvane::ui::MainWindow::runFinished, &untilFinished,
                     &QEventLoop::quit);
    window.RunExec();
    if (window.Running())
        untilFinished.exec();
    double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    if (shell.finishedRuns.empty())
        std::fprintf(stderr, "the window's run did not finish\n");
    shell.finishedRuns.clear();
    return seconds;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: quorvane-window-timing QUORVANE-CONVERT [FOLDER] [LINES]\n");
        return 2;
    }
    quorvane::ui::InstallJapaneseFonts();
    QString converter = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir temporary;
    QString folder = argc > 2 ? QString::fromLocal8Bit(argv[2]) : temporary.path();
    std::uint64_t wantedLines = argc > 3 ? std::stoull(argv[3]) : 1'000'000;

    // A generated message has about 28 lines.
    quorvane::bench::ArchiveShape shape;
    shape.messages = std::max<std::uint64_t>(1, wantedLines / 28);
    std::string archive = (folder + QStringLiteral("/archive.WML")).toStdString();
    if (quorvane::bench::GenerateArchive(archive, shape) == 0) {
        std::fprintf(stderr, "cannot write %s\n", archive.c_str());
        return 1;
    }
    std::printf("input: %s, %llu lines\n", archive.c_str(),
                static_cast<unsigned long long>(CountLines(archive)));

    quorvane::testing::ScriptedDialogs dialogs;
    quorvane::testing::RecordingShell shell;
    quorvane::ui::MainWindow window(dialogs, shell);
    quorvane::settings::LoadSettings(window, quorvane::settings::ProfileDocument());
    window.show();
    QApplication::processEvents();
    window.findChild<QLineEdit*>(QStringLiteral("FileName"))
        ->setText(QString::fromStdString(archive));
    window.findChild<QLineEdit*>(QStringLiteral("OutFile"))
        ->setText(folder + QStringLiteral("/window.htm"));

    double bestBatch = 1e30;
    double bestEngine = 1e30;
    double bestWindow = 1e30;
    for (int round = 0; round < 5; ++round) {
        bestBatch =
            std::min(bestBatch, TimeBatchConverter(converter, QString::fromStdString(archive),
                                                   folder + QStringLiteral("/batch.htm")));
        bestEngine =
            std::min(bestEngine,
                     TimeEngine(archive, (folder + QStringLiteral("/engine.htm")).toStdString()));
        bestWindow = std::min(bestWindow, TimeWindow(window, shell));
    }
    std::printf("quorvane-convert:  %.3f s\nengine, no window: %.3f s\nwindow:            %.3f s\n"
                "window / quorvane-convert: %.2f\n",
                bestBatch, bestEngine, bestWindow, bestWindow / bestBatch);
    return 0;
}
