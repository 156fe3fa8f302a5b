// The 実行 command: the window's settings handed to a conversion run on a thread of its own, with
// the window as its host and the texts read through the decoding library (encodings, mail).

#include "ui/main_window.h"

#include "archive/archive_layout.h"
#include "engine/run/run_conversion.h"
#include "search/search_index.h"
#include "settings/extension_settings.h"
#include "settings/record_fields.h"
#include "sources/file_text_sources.h"
#include "ui/background_run.h"
#include "ui/command_strip.h"
#include "ui/run_host.h"
#include "ui/shell_services.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>

namespace quorvane::ui {
namespace {

std::string TextOf(const QWidget* window, const char* name) {
    // The name must name a QLineEdit under the window; the text is converted to UTF-8 by
    // toStdString.
    return window->findChild<QLineEdit*>(QString::fromLatin1(name))->text().toStdString();
}

bool TickOf(const QWidget* window, const char* name) {
    return window->findChild<QCheckBox*>(QString::fromLatin1(name))->isChecked();
}

// Entries come out in list order, index 0 first.
std::vector<std::string> EntriesOf(const QWidget* window, const char* name) {
    const auto* list = window->findChild<QListWidget*>(QString::fromLatin1(name));
    std::vector<std::string> entries;
    entries.reserve(static_cast<std::size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i)
        entries.push_back(list->item(i)->text().toStdString());
    return entries;
}

// Every field of the record is the control of the same name.
engine::ConversionSettings CollectConversionSettings(const QWidget* w) {
    // Only the base fields are collected here; CurrentSettings then adds the extension settings to
    // the same record.
    engine::ConversionSettings s;
    s.FileList = EntriesOf(w, "FileList");
    s.FileName = TextOf(w, "FileName");
    s.FileAddCheck = TickOf(w, "FileAddCheck");
    s.FileSepText = TextOf(w, "FileSepText");
    s.AutoSepCheck = TickOf(w, "AutoSepCheck");
    s.Title = TextOf(w, "Title");
    s.OutFile = TextOf(w, "OutFile");
    s.Text1 = TextOf(w, "Text1");
    s.Text2 = TextOf(w, "Text2");
    s.List1 = EntriesOf(w, "List1");
    s.List2 = EntriesOf(w, "List2");
    s.FontText = TextOf(w, "FontText");
    s.BaseSize = TextOf(w, "BaseSize");
    s.PictName = TextOf(w, "PictName");
    s.BackCol = TextOf(w, "BackCol");
    s.TextCol = TextOf(w, "TextCol");
    s.LinkCol = TextOf(w, "LinkCol");
    s.LinkCol1 = TextOf(w, "LinkCol1");
    s.LinkCol2 = TextOf(w, "LinkCol2");
    s.HedName = TextOf(w, "HedName");
    s.FutText = TextOf(w, "FutText");
    s.FutList = EntriesOf(w, "FutList");
    s.FutName = TextOf(w, "FutName");
    s.SubjectTitle = TextOf(w, "SubjectTitle");
    s.SubjectList = EntriesOf(w, "SubjectList");
    s.DateTitle = TextOf(w, "DateTitle");
    s.DateList = EntriesOf(w, "DateList");
    s.SendNameTitle = TextOf(w, "SendNameTitle");
    s.SendNameList = EntriesOf(w, "SendNameList");
    s.SkipCheck = TickOf(w, "SkipCheck");
    s.SkipList = EntriesOf(w, "SkipList");
    s.SepCheckText = TextOf(w, "SepCheckText");
    s.SepLineDel = TickOf(w, "SepLineDel");
    s.ChildFileName = TextOf(w, "ChildFileName");
    return s;
}

} // namespace

engine::ConversionSettings MainWindow::CurrentSettings() const {
    engine::ConversionSettings current = CollectConversionSettings(this);
    // RecordFields wraps current, so the extension settings CopyExtensionSettings reads from the
    // window land in the record that is returned.
    settings::RecordFields record(current);
    settings::CopyExtensionSettings(*this, record);
    return current;
}

engine::RunResult RunWithDecodingLibrary(const engine::ConversionSettings& settings,
                                         engine::ConversionHost& host,
                                         const std::atomic<bool>& stop) {
    // The sources, mail layout and search index are locals held by pointer in environment; they
    // live until RunConversion returns.
    sources::FileTextSources texts;
    engine::RunEnvironment environment;
    environment.sources = &texts;
    environment.stop = &stop;
    archive::ArchiveLayout mail;
    environment.mail = &mail;
    std::unique_ptr<search::SearchIndexBuilder> searchIndex = search::SearchIndexFor(settings);
    environment.pageTexts = searchIndex.get();
    return engine::RunConversion(settings, host, environment);
}

void MainWindow::RunExec() {
    // The settings are read on the window's thread before Start; without a runner set by a test,
    // RunWithDecodingLibrary runs.
    backgroundRun_->Start(CurrentSettings(), runner_ ? runner_ : RunWithDecodingLibrary);
}

bool MainWindow::Running() const {
    return backgroundRun_->Running();
}

void MainWindow::StopRun() {
    backgroundRun_->Stop();
}

void MainWindow::OnRunFinished() {
    const engine::RunResult& result = backgroundRun_->LastResult();
    // A failed run keeps the list of the pages it did write.
    if (result.outcome != engine::RunOutcome::Refused)
        runHost_->RecordWrittenPages(result.OutFileList);
    if (exitAfterRun_) {
        // The flag is cleared before ExitCommand, so a later run cannot exit the window by it.
        exitAfterRun_ = false;
        shell_.ExitCommand();
    }
}

void MainWindow::EnterBusyState() {
    // Held in a QPointer, which becomes null if the widget is deleted during the run.
    focusBeforeRun_ = QApplication::focusWidget();
    // Only the pages are disabled; the command strip stays enabled, so 中止 can take the focus and
    // be pressed.
    for (QWidget* page : Pages())
        page->setEnabled(false);
    stopShortcut_->setEnabled(true);
    strip_->cancelRun->setFocus();
}

void MainWindow::LeaveBusyState() {
    stopShortcut_->setEnabled(false);
    for (QWidget* page : Pages())
        page->setEnabled(true);
    // Focus returns only to a widget that still exists and is enabled.
    if (focusBeforeRun_ && focusBeforeRun_->isEnabled())
        focusBeforeRun_->setFocus();
    focusBeforeRun_ = nullptr;
    // 実行 was held disabled while the run went; now idle, ExecRule decides again.
    RefreshExec();
    // A run that ended clears InputPending, so 終了 no longer asks about that input.
    SetInputPending(false);
}

} // namespace quorvane::ui
