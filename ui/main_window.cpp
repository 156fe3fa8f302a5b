/*
 * Builds the working window and wires it together. The constructor creates the six tab pages and
 * the command strip, then the list groups, pickers, special-settings commands, run host and
 * background run, then connects the field events and command buttons, and ends by applying every
 * enable rule once. Each control change goes to the Refresh rules that read it, and input fields
 * also go to MarkInputPending. A finished run passes through OnRunFinished before runFinished is
 * emitted. While a run goes, Escape, the close box and 終了 stop it instead of leaving at once.
 */
#include "ui/main_window.h"

#include "ui/access_keys.h"
#include "ui/command_strip.h"
#include "ui/dialog_service.h"
#include "ui/extension_page.h"
#include "ui/footer_page.h"
#include "ui/header_page.h"
#include "ui/html_file_page.h"
#include "ui/list_group.h"
#include "ui/pickers.h"
#include "ui/pinned_check.h"
#include "ui/run_host.h"
#include "ui/shell_services.h"
#include "ui/special_page.h"
#include "ui/special_settings_commands.h"
#include "ui/tab_control.h"
#include "ui/text_file_page.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>

namespace quorvane::ui {

// These flags give a title bar with a system menu and minimize and close boxes but no maximize
// box; with setFixedSize below, the window cannot be resized.
MainWindow::MainWindow(DialogService& dialogs, ShellServices& shell, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      dialogs_(dialogs), shell_(shell) {
    setObjectName(QStringLiteral("Quorvane"));
    setWindowTitle(QStringLiteral("Quorvane"));
    setFixedSize(497, 376);

    tabs_ = AddTabControl(this);
    textPage_ = new TextFilePage(tabs_);
    htmlPage_ = new HtmlFilePage(tabs_);
    headerPage_ = new HeaderPage(tabs_);
    footerPage_ = new FooterPage(tabs_);
    specialPage_ = new SpecialPage(tabs_);
    extensionPage_ = new ExtensionPage(tabs_);
    // Tabs take their index from the order of addTab, so index 0, shown first, is the text file
    // page; Pages() lists them in the same order.
    tabs_->addTab(textPage_, QStringLiteral("ﾃｷｽﾄﾌｧｲﾙ"));
    tabs_->addTab(htmlPage_, QStringLiteral("HTMLﾌｧｲﾙ"));
    tabs_->addTab(headerPage_, QStringLiteral("ﾍｯﾀﾞｰ"));
    tabs_->addTab(footerPage_, QStringLiteral("ﾌｯﾀｰ"));
    tabs_->addTab(specialPage_, QStringLiteral("特殊設定"));
    tabs_->addTab(extensionPage_, QStringLiteral("拡張"));
    tabs_->setCurrentIndex(0);
    strip_ = std::make_unique<CommandStrip>(this);

    // The list groups and pickers are created with the window as parent and are not stored: Qt's
    // parent ownership deletes them with the window.
    CreateListGroups();
    CreatePickers();
    specialCommands_ = std::make_unique<SpecialSettingsCommands>(this, *this, dialogs_);
    // The first callback given is LeaveBusyState and the second EnterBusyState; swapping the
    // lambdas would swap the busy states.
    runHost_ = std::make_unique<RunHost>(
        this, *strip_, textPage_->fileName, dialogs_, shell_, [this] { LeaveBusyState(); },
        [this] { EnterBusyState(); });
    // It has no Qt parent; the unique_ptr alone owns it, so it is deleted exactly once, by the
    // member order.
    backgroundRun_ = std::make_unique<BackgroundRun>(*runHost_, nullptr);
    // OnRunFinished records the written pages and may call ExitCommand before runFinished is
    // emitted, so listeners of runFinished see that work already done.
    connect(backgroundRun_.get(), &BackgroundRun::finished, this, [this] {
        OnRunFinished();
        emit runFinished();
    });
    // Disabled until EnterBusyState turns it on, and LeaveBusyState turns it off again, so Escape
    // stops only a run that is going.
    stopShortcut_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stopShortcut_->setEnabled(false);
    connect(stopShortcut_, &QShortcut::activated, this, &MainWindow::StopRun);
    ConnectFieldEvents();
    ConnectCommands();
    GuardAccessKeys(this);
    // No control event has fired yet, so this first pass sets every button and box to match the
    // initial contents.
    RefreshAll();
}

// The file list's model empties itself as the pages are destroyed, after the window's own parts:
// it must not apply a rule to them then.
MainWindow::~MainWindow() {
    // A null signal and a null method cut every connection from that model to the window,
    // including the three RefreshExtension connections made in ConnectFieldEvents.
    disconnect(textPage_->fileList->model(), nullptr, this, nullptr);
}

void MainWindow::CreateListGroups() {
    TextFilePage& text = *textPage_;
    // The text file group has no 更新 button and no paired list. Its rule refreshes 実行 as well,
    // since ExecRule reads the file list's count.
    new ListGroup(
        {text.fileName, text.fileList, text.add, nullptr, text.remove, text.fileUp, text.fileDown},
        {.pickFillsEntry = false},
        [this] {
            RefreshExec();
            RefreshFileList();
        },
        this);

    HtmlFilePage& html = *htmlPage_;
    // The rule group has no ↑ or ↓, and it pairs Text2 and List2 with Text1 and List1.
    new ListGroup(
        {html.text1, html.list1, html.listAdd, html.chgRep, html.listDel, nullptr, nullptr,
         html.text2, html.list2},
        {.addEmptiesEntry = false}, [this] { RefreshRuleList(); }, this);

    FooterPage& footer = *footerPage_;
    new ListGroup(
        {footer.futText, footer.futList, footer.futAdd, footer.futRep, footer.futDel, footer.futUp,
         footer.futDown},
        {.emptiedListKeepsEntry = true}, [this] { RefreshFutList(); }, this);

    // The three capture groups share one rule: RefreshSpecial applies the rules of the whole
    // special page.
    auto captureGroup = [this](const SpecialPage::CaptureGroup& group,
                               const ListGroupBehaviour& behaviour) {
        new ListGroup(
            {group.entry, group.list, group.add, group.replace, group.remove, group.up, group.down},
            behaviour, [this] { RefreshSpecial(); }, this);
    };
    SpecialPage& special = *specialPage_;
    captureGroup(special.subject, {});
    // Sender keeps the focus after both ▼ and 更新, date only after ▼, and subject after neither.
    captureGroup(special.sender, {.addKeepsFocus = true, .replaceKeepsFocus = true});
    captureGroup(special.date, {.addKeepsFocus = true});
    // The braced controls stop at remove, so up, down and the paired fields take their nullptr
    // defaults.
    new ListGroup(
        {special.skipText, special.skipList, special.skipAdd, special.skipRep, special.skipDel},
        {.addKeepsFocus = true}, [this] { RefreshSpecial(); }, this);
}

void MainWindow::CreatePickers() {
    // The first callback re-applies the rules that read the input files; the second re-applies 実行
    // and the rule list.
    new Pickers(
        this, dialogs_, {*textPage_, *htmlPage_, *headerPage_, *footerPage_, *extensionPage_},
        [this] {
            RefreshExec();
            RefreshFileList();
        },
        [this] {
            RefreshExec();
            RefreshRuleList();
        });
}

void MainWindow::ConnectFieldEvents() {
    TextFilePage& text = *textPage_;
    connect(text.fileName, &QLineEdit::textChanged, this, [this] {
        MarkInputPending();
        RefreshExec();
        RefreshFileList();
    });
    connect(htmlPage_->outFile, &QLineEdit::textChanged, this, [this] {
        MarkInputPending();
        RefreshExec();
        RefreshRuleList();
    });
    // No rule reads the title, so its change only marks input as pending.
    connect(htmlPage_->title, &QLineEdit::textChanged, this, &MainWindow::MarkInputPending);
    connect(text.fileSepText, &QLineEdit::textChanged, this, &MainWindow::RefreshFileList);
    connect(text.fileAddCheck, &QCheckBox::toggled, this, &MainWindow::RefreshFileList);
    connect(htmlPage_->text1, &QLineEdit::textChanged, this, &MainWindow::RefreshRuleList);
    connect(footerPage_->futText, &QLineEdit::textChanged, this, &MainWindow::RefreshFutList);

    SpecialPage& special = *specialPage_;
    // Each of the four entry boxes refreshes the whole special page, since RefreshSpecial is the
    // only rule there.
    for (QLineEdit* entry :
         {special.subject.entry, special.sender.entry, special.date.entry, special.skipText})
        connect(entry, &QLineEdit::textChanged, this, &MainWindow::RefreshSpecial);
    connect(special.skipCheck, &QCheckBox::toggled, this, &MainWindow::RefreshSpecial);
    for (const HeaderPage::Colour& colour : headerPage_->colours)
        connect(colour.field, &QLineEdit::textChanged, this, &MainWindow::RefreshColorLabels);

    // Every extension setting is input, as the title and the files are.
    ExtensionPage& extension = *extensionPage_;
    for (QComboBox* choice :
         {extension.inputCode, extension.pageCode, extension.pageForm, extension.indexOrder})
        connect(choice, &QComboBox::currentIndexChanged, this, &MainWindow::MarkInputPending);
    // The element type is spelled out so that pointers to different check-box classes all convert
    // to QCheckBox*; a braced list with no type deduces only one element type.
    for (QCheckBox* check : std::initializer_list<QCheckBox*>{
             extension.charsetMeta, extension.mailMode, extension.threadIndex, extension.navLinks,
             extension.textLinks, extension.saveAttachments, extension.hideAddresses,
             extension.searchIndex})
        connect(check, &QCheckBox::toggled, this, &MainWindow::MarkInputPending);
    connect(extension.mailHeaders, &QLineEdit::textChanged, this, &MainWindow::MarkInputPending);

    // The extension tab's rules read what the run will write, which the other tabs decide too.
    connect(extension.pageCode, &QComboBox::currentIndexChanged, this,
            &MainWindow::RefreshExtension);
    // These ticks decide what the run writes, which the extension rule reads through
    // ExtensionState.
    for (QCheckBox* check : {extension.mailMode, text.autoSepCheck, text.fileAddCheck})
        connect(check, &QCheckBox::toggled, this, &MainWindow::RefreshExtension);
    connect(special.sepCheckText, &QLineEdit::textChanged, this, &MainWindow::RefreshExtension);
    // These signals come from the model, not the QListWidget, so they still fire when the settings
    // store fills the list behind a QSignalBlocker on the widget.
    QAbstractItemModel* files = text.fileList->model();
    for (auto change : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(files, change, this, &MainWindow::RefreshExtension);
    connect(files, &QAbstractItemModel::modelReset, this, &MainWindow::RefreshExtension);
}

void MainWindow::ConnectCommands() {
    // action is generic, so both lambdas and member pointers can be passed to connect.
    auto onClick = [this](QPushButton* button, auto action) {
        connect(button, &QPushButton::clicked, this, action);
    };
    onClick(strip_->exec, [this] { RunExec(); });
    onClick(strip_->onHelp, [this] { shell_.ShowHelpContents(); });
    onClick(strip_->about, [this] { shell_.ShowAbout(); });
    onClick(strip_->command4, [this] { shell_.ShowEnvironmentSettings(); });
    onClick(strip_->endCommand, [this] { OnEndCommand(); });
    onClick(strip_->cancelRun, [this] { StopRun(); });

    TextFilePage& text = *textPage_;
    // After the editor starts, the focus goes back to FileName.
    auto editInputFile = [this](const QString& path) {
        shell_.StartTextEditor(path);
        textPage_->fileName->setFocus();
    };
    onClick(text.textEdit, [this, editInputFile] { editInputFile(textPage_->fileName->text()); });
    // With no selection SelectedIndex gives -1, item(-1) gives nullptr, and nothing is opened.
    auto editSelectedFile = [this, editInputFile] {
        if (QListWidgetItem* item = textPage_->fileList->item(SelectedIndex(textPage_->fileList)))
            editInputFile(item->text());
    };
    onClick(text.listEdit, editSelectedFile);
    // A double-click edits the selected entry, which the click has just selected.
    connect(text.fileList, &QListWidget::itemDoubleClicked, this, editSelectedFile);

    onClick(htmlPage_->htmlEdit, [this] { shell_.StartHTMLEditor(htmlPage_->outFile->text()); });
    onClick(headerPage_->headEdit,
            [this] { shell_.StartHTMLEditor(headerPage_->hedName->text()); });
    onClick(footerPage_->futEdit, [this] { shell_.StartHTMLEditor(footerPage_->futName->text()); });

    onClick(specialPage_->reset, [this] { specialCommands_->Reset(); });
    onClick(specialPage_->sepRead, [this] { specialCommands_->Read(); });
    onClick(specialPage_->sepSave, [this] { specialCommands_->Save(); });
}

void MainWindow::ListInputFiles(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    // addItems appends after the present entries, and the model signals refresh the extension rule
    // too.
    textPage_->fileList->addItems(paths);
    RefreshExec();
    RefreshFileList();
    MarkInputPending();
}

void MainWindow::MarkInputPending() {
    inputPending_ = true;
}

// Ignoring the event keeps the window open; the run then ends on its own, and a later close goes
// through.
void MainWindow::closeEvent(QCloseEvent* event) {
    if (Running()) {
        StopRun();
        event->ignore();
        return;
    }
    // The shell is told before the event is accepted.
    shell_.WindowClosing();
    event->accept();
}

void MainWindow::OnEndCommand() {
    // With no run going, the window exits without asking.
    if (!Running()) {
        shell_.ExitCommand();
        return;
    }
    if (!dialogs_.AskYesNo(this, QStringLiteral("変換中です。変換を中止して終了しますか?"),
                           Sound::Exclamation))
        return;
    // The run may have ended while the question was open.
    if (!Running()) {
        shell_.ExitCommand();
        return;
    }
    // OnRunFinished reads this flag once the stopped run has ended, clears it, and calls
    // ExitCommand.
    exitAfterRun_ = true;
    StopRun();
}

std::array<QWidget*, 6> MainWindow::Pages() const {
    return {textPage_, htmlPage_, headerPage_, footerPage_, specialPage_, extensionPage_};
}

void MainWindow::keyPressEvent(QKeyEvent* event) {
    // Masking KeypadModifier lets the keypad's Enter count as unmodified, while Shift or Ctrl with
    // Enter passes on to the base class.
    bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
        strip_->exec->isVisible() && strip_->exec->isEnabled()) {
        // click() emits clicked, which ConnectCommands routes to RunExec; a disabled or hidden 実行
        // is never pressed.
        strip_->exec->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace quorvane::ui
