/*
 * Drives the window's command strip through a conversion run. BeginRun resets every counter and
 * flag, disables strip_.exec, enables cancelRun and sets the busy cursor; EndRun undoes each of
 * these and then shows the gathered notices. The progress calls store the latest values and
 * rebuild the bar texts through ShowFileText and ShowLineText, which pick one text from the
 * stopping, waiting and counting state. A run's written pages are listed in the strip and then
 * passed to the shell through FinishRun, and its failures go to the dialog service.
 */
#include "ui/run_host.h"

#include "ui/command_strip.h"
#include "ui/dialog_service.h"
#include "ui/qt_text.h"
#include "ui/shell_services.h"

#include <QApplication>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace quorvane::ui {
namespace {

QStringList FromUtf8List(const engine::PageList& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts)
        list.append(FromUtf8(text));
    return list;
}

// Numbers are grouped in the Japanese locale's style, so 12345 shows as "12,345".
QString Count(std::int64_t number) {
    return QLocale(QLocale::Japanese).toString(static_cast<qlonglong>(number));
}

// Shows `text` on `bar` as it stands: a bar's format gives "%v", "%m" and "%p" a meaning, which
// a file name may hold; a word joiner after each "%" keeps them apart and shows nothing. A text
// wider than the bar loses its middle.
void ShowOnBar(QProgressBar* bar, QString text) {
    // Eliding comes before escaping, so the cut can never separate a "%" from the joiner added
    // after it.
    text = bar->fontMetrics().elidedText(text, Qt::ElideMiddle, bar->width() - 8);
    text.replace(QLatin1Char('%'), QStringLiteral("%\u2060"));
    bar->setFormat(text);
    bar->setTextVisible(true);
}

} // namespace

RunHost::RunHost(QWidget* window, CommandStrip& strip, QLineEdit* fileName, DialogService& dialogs,
                 ShellServices& shell, std::function<void()> leaveBusyState,
                 std::function<void()> enterBusyState)
    : window_(window), strip_(strip), fileName_(fileName), dialogs_(dialogs), shell_(shell),
      leaveBusyState_(std::move(leaveBusyState)), enterBusyState_(std::move(enterBusyState)),
      fileProgress_(strip.fileProgress), lineProgress_(strip.lineProgress) {}

void RunHost::PrepareRun(bool mail) {
    mail_ = mail;
}

void RunHost::BeginRun() {
    running_ = true;
    // stopped_ is cleared as well, so a stop marked for an earlier run does not turn this run's
    // failure into a warning.
    waitingForFolder_ = stopping_ = stopped_ = false;
    warnings_.Clear();
    inputName_.clear();
    fileValue_ = fileMaximum_ = lineValue_ = lineMaximum_ = 0;
    pagesFinished_ = 0;
    if (enterBusyState_)
        enterBusyState_();
    strip_.exec->setEnabled(false);
    strip_.cancelRun->setEnabled(true);
    fileProgress_.Clear();
    lineProgress_.Clear();
    ShowFileText();
    ShowLineText();
    strip_.ShowBusy(true);
    // The window still answers: the pointer says it is busy, not that it takes no input.
    QApplication::setOverrideCursor(Qt::BusyCursor);
}

void RunHost::SetFileProgress(std::int64_t value, std::int64_t maximum) {
    // Repeated values return before waitingForFolder_ is cleared, so only a real change of file
    // progress ends the waiting text.
    if (value == fileValue_ && maximum == fileMaximum_)
        return;
    waitingForFolder_ = false;
    fileValue_ = value;
    fileMaximum_ = maximum;
    fileProgress_.Show(value, maximum);
    ShowFileText();
}

void RunHost::SetLineProgress(std::int64_t value, std::int64_t maximum) {
    if (value == lineValue_ && maximum == lineMaximum_)
        return;
    lineValue_ = value;
    lineMaximum_ = maximum;
    lineProgress_.Show(value, maximum);
    ShowLineText();
}

void RunHost::ShowPagesFinished(std::uint64_t pages) {
    if (pages == pagesFinished_)
        return;
    pagesFinished_ = pages;
    ShowLineText();
}

void RunHost::ShowWaitingForFolder() {
    waitingForFolder_ = true;
    ShowFileText();
}

void RunHost::ShowStopping() {
    stopping_ = true;
    strip_.cancelRun->setEnabled(false);
    ShowFileText();
}

void RunHost::ShowFileText() {
    QString text;
    if (stopping_) {
        // Stopping wins over waiting, and both win over the count; with no file maximum yet the
        // bar text is empty.
        text = QStringLiteral("中止しています…");
    } else if (waitingForFolder_) {
        text = QStringLiteral("別の変換が終わるのを待っています");
    } else if (fileMaximum_ > 0) {
        // The bar's maximum is one more than the inputs, and its value the input in hand.
        const std::int64_t inputs = std::max<std::int64_t>(fileMaximum_ - 1, 1);
        // With a maximum of 4 the text counts 3 inputs, and a value of 0 is clamped to 1, giving
        // "ファイル 1/3"; a maximum of 1 still counts one input.
        text = QStringLiteral("ファイル %1/%2")
                   .arg(Count(std::clamp<std::int64_t>(fileValue_, 1, inputs)), Count(inputs));
        if (!inputName_.isEmpty())
            text += QStringLiteral("  ") + inputName_;
    }
    ShowOnBar(strip_.fileProgress, text);
}

void RunHost::ShowLineText() {
    QString text;
    if (lineMaximum_ > 0) {
        // Text runs count one more than their lines, so that an empty text moves the bar too.
        const std::int64_t total =
            mail_ ? lineMaximum_ : std::max<std::int64_t>(lineMaximum_ - 1, 0);
        // For a text run a maximum of 101 gives a total of 100, and a value of 101 then shows as
        // 100; a maximum of 1 shows "0/0". A mail run counts its maximum as it stands.
        text = (mail_ ? QStringLiteral("メッセージ %1/%2") : QStringLiteral("行 %1/%2"))
                   .arg(Count(std::min(lineValue_, total)), Count(total));
    }
    // The page count follows the line count with two blanks between them, or stands alone while no
    // line maximum is known.
    if (pagesFinished_ > 0) {
        if (!text.isEmpty())
            text += QStringLiteral("  ");
        text += QStringLiteral("書き終えたページ %1")
                    .arg(Count(static_cast<std::int64_t>(pagesFinished_)));
    }
    ShowOnBar(strip_.lineProgress, text);
}

void RunHost::ShowInputFile(const std::string& path) {
    // The change raises the box's own event, as typing would.
    fileName_->setText(FromUtf8(path));
    // The name is taken from the box's text after it is set, and only its last path component is
    // shown on the bar.
    inputName_ = QFileInfo(fileName_->text()).fileName();
    ShowFileText();
}

bool RunHost::AskYesNo(const std::string& prompt) {
    // The run sounds its warning before it asks.
    return dialogs_.AskYesNo(window_, FromUtf8(prompt), Sound::None);
}

void RunHost::Beep(engine::BeepKind kind) {
    // Every kind other than Warning sounds the default sound.
    dialogs_.Beep(kind == engine::BeepKind::Warning ? Sound::Exclamation : Sound::Default);
}

void RunHost::EndRun() {
    // The early return keeps the override cursor, pushed once by BeginRun, from being restored
    // twice when EndRun comes again.
    if (!running_)
        return;
    running_ = false;
    waitingForFolder_ = stopping_ = false;
    QApplication::restoreOverrideCursor();
    // Each bar's format is reset and its text hidden, so no run text stays on the bars once the
    // run is over.
    for (QProgressBar* bar : {strip_.fileProgress, strip_.lineProgress}) {
        bar->setTextVisible(false);
        bar->resetFormat();
    }
    strip_.ShowBusy(false);
    strip_.exec->setEnabled(true);
    leaveBusyState_();
    // The notices are shown only when at least one was added, and cleared once shown.
    if (!warnings_.Empty()) {
        dialogs_.ShowWarning(window_, warnings_.Message());
        warnings_.Clear();
    }
}

void RunHost::StartHTMLEditor(const std::string& path) {
    // The single page is both the page listed and the page the shell opens.
    RecordWrittenPages({path});
    shell_.FinishRun(QStringList{FromUtf8(path)}, FromUtf8(path));
}

void RunHost::ShowWrittenFiles(const engine::PageList& outFileList) {
    RecordWrittenPages(outFileList);
    QStringList pages = FromUtf8List(outFileList);
    // The first written page is the main page; an empty list gives an empty QString as outFile.
    shell_.FinishRun(pages, pages.value(0));
}

void RunHost::ReportError(const std::string& message) {
    // stopped_ comes from MarkStopped; the report of a stopped run is shown in a warning box
    // instead of an error box.
    if (stopped_)
        dialogs_.ShowWarning(window_, FromUtf8(message));
    else
        dialogs_.ShowError(window_, FromUtf8(message));
}

void RunHost::Warn(const std::string& message) {
    warnings_.Add(message);
}

void RunHost::RecordWrittenPages(const engine::PageList& pages) {
    // The list is replaced, not appended to, so it holds only the latest run's pages.
    strip_.outFileList->clear();
    strip_.outFileList->addItems(FromUtf8List(pages));
}

} // namespace quorvane::ui
