#include "ui/run_host.h"

#include "ui/command_strip.h"
#include "ui/dialog_service.h"
#include "ui/qt_text.h"
#include "ui/shell_services.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace quorvane::ui {
namespace {

// The line bar moves often; 25 pictures a second look smooth and cost the run next to nothing.
constexpr std::chrono::milliseconds kLinePaintInterval(40);
// How often a run that waits for its output folder looks again.
constexpr std::chrono::milliseconds kFolderWaitInterval(200);

QStringList FromUtf8List(const engine::PageList& texts) {
    QStringList list;
    list.reserve(static_cast<qsizetype>(texts.size()));
    for (const std::string& text : texts)
        list.append(FromUtf8(text));
    return list;
}

bool IsUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
        return true;
    default:
        return false;
    }
}

// Swallows the user's input to one window and its controls while it is installed.
class InputSwallower final : public QObject {
public:
    explicit InputSwallower(QWidget* window) : window_(window) {}

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!IsUserInput(event->type()) || !target->isWidgetType())
            return false;
        auto* control = static_cast<QWidget*>(target);
        return control == window_ || window_->isAncestorOf(control);
    }

private:
    QWidget* window_;
};

// The run kept the thread, so clicks and keys that reached the window meanwhile still wait in
// the queue; acted on once the commands are back, a second click on 実行 would start the run
// again. They were made while the window took no input, and are dropped.
void DropInputMadeDuringTheRun(QWidget* window) {
    InputSwallower swallower(window);
    QCoreApplication::instance()->installEventFilter(&swallower);
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&swallower);
}

} // namespace

RunHost::RunHost(QWidget* window, CommandStrip& strip, QLineEdit* fileName, DialogService& dialogs,
                 ShellServices& shell, std::function<void()> leaveBusyState)
    : window_(window), strip_(strip), fileName_(fileName), dialogs_(dialogs), shell_(shell),
      leaveBusyState_(std::move(leaveBusyState)), fileProgress_(strip.fileProgress),
      lineProgress_(strip.lineProgress, kLinePaintInterval) {}

void RunHost::RepaintCommandStrip() {
    QRect strip = window_->rect();
    strip.setTop(strip_.fileProgress->y() - 4);
    window_->repaint(strip);
}

void RunHost::BeginRun() {
    running_ = true;
    warnings_.Clear();
    strip_.exec->setEnabled(false);
    fileProgress_.Clear();
    lineProgress_.Clear();
    strip_.ShowBusy(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    RepaintCommandStrip();
}

void RunHost::SetFileProgress(std::int64_t value, std::int64_t maximum) {
    if (waitingForFolder_)
        StopShowingTheWait();
    fileProgress_.Show(value, maximum);
}

bool RunHost::WaitForOutputFolder(const std::string&) {
    if (!waitingForFolder_) {
        waitingForFolder_ = true;
        strip_.fileProgress->setFormat(QStringLiteral("別の変換が終わるのを待っています"));
        strip_.fileProgress->setTextVisible(true);
        RepaintCommandStrip();
    }
    // The run keeps the thread: let the window paint, but take no input, while it waits.
    QEventLoop wait;
    QTimer::singleShot(kFolderWaitInterval, &wait, &QEventLoop::quit);
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}

void RunHost::StopShowingTheWait() {
    waitingForFolder_ = false;
    strip_.fileProgress->setTextVisible(false);
    strip_.fileProgress->resetFormat();
}

void RunHost::SetLineProgress(std::int64_t value, std::int64_t maximum) {
    lineProgress_.Show(value, maximum);
}

void RunHost::ShowInputFile(const std::string& path) {
    // The change raises the box's own event, as typing would.
    fileName_->setText(FromUtf8(path));
    fileName_->repaint();
}

bool RunHost::AskYesNo(const std::string& prompt) {
    // The run sounds its warning before it asks.
    return dialogs_.AskYesNo(window_, FromUtf8(prompt), Sound::None);
}

void RunHost::Beep(engine::BeepKind kind) {
    dialogs_.Beep(kind == engine::BeepKind::Warning ? Sound::Exclamation : Sound::Default);
}

void RunHost::EndRun() {
    if (!running_)
        return;
    DropInputMadeDuringTheRun(window_);
    running_ = false;
    if (waitingForFolder_)
        StopShowingTheWait();
    QApplication::restoreOverrideCursor();
    strip_.ShowBusy(false);
    strip_.exec->setEnabled(true);
    RepaintCommandStrip();
    leaveBusyState_();
    if (!warnings_.Empty()) {
        dialogs_.ShowWarning(window_, warnings_.Message());
        warnings_.Clear();
    }
}

void RunHost::StartHTMLEditor(const std::string& path) {
    RecordWrittenPages({path});
    shell_.FinishRun(QStringList{FromUtf8(path)}, FromUtf8(path));
}

void RunHost::ShowWrittenFiles(const engine::PageList& outFileList) {
    RecordWrittenPages(outFileList);
    QStringList pages = FromUtf8List(outFileList);
    shell_.FinishRun(pages, pages.value(0));
}

void RunHost::ReportError(const std::string& message) {
    dialogs_.ShowError(window_, FromUtf8(message));
}

void RunHost::Warn(const std::string& message) {
    warnings_.Add(message);
}

void RunHost::RecordWrittenPages(const engine::PageList& pages) {
    strip_.outFileList->clear();
    strip_.outFileList->addItems(FromUtf8List(pages));
}

} // namespace quorvane::ui
