// The enable rules applied to the window's controls: each gathers what its rule reads, asks
// the pure rule and sets the controls accordingly.

#include "ui/main_window.h"

#include "settings/extension_settings.h"
#include "ui/color_swatch.h"
#include "ui/color_text.h"
#include "ui/command_strip.h"
#include "ui/controls.h"
#include "ui/enable_rules.h"
#include "ui/extension_page.h"
#include "ui/footer_page.h"
#include "ui/header_page.h"
#include "ui/html_file_page.h"
#include "ui/list_group.h"
#include "ui/pinned_check.h"
#include "ui/run_host.h"
#include "ui/special_page.h"
#include "ui/text_file_page.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QPushButton>

namespace quorvane::ui {
namespace {

// Only an empty text counts as unfilled: a box holding spaces is filled.
bool IsFilled(const QLineEdit* entry) {
    return !entry->text().isEmpty();
}

// The selected index is -1 when nothing is selected, as SelectedIndex gives it.
ListState StateOf(const QListWidget* list) {
    return {list->count(), SelectedIndex(list)};
}

// Groups that lack a button pass nullptr for it, and this skips it.
void Enable(QWidget* control, bool enabled) {
    if (control != nullptr)
        control->setEnabled(enabled);
}

// The order is add, remove, up, down, replace, unlike ListGroupControls, where replace comes
// before remove; the brace lists below follow this order.
struct GroupButtons {
    QPushButton* add;
    QPushButton* remove;
    QPushButton* up;
    QPushButton* down;
    QPushButton* replace;
};

void Apply(const ListGroupEnables& enables, const GroupButtons& buttons) {
    Enable(buttons.add, enables.add);
    Enable(buttons.remove, enables.remove);
    Enable(buttons.up, enables.up);
    Enable(buttons.down, enables.down);
    Enable(buttons.replace, enables.replace);
}

void ApplyToCaptureGroup(const SpecialPage::CaptureGroup& group) {
    Apply(ListGroupRule(IsFilled(group.entry), StateOf(group.list)),
          {group.add, group.remove, group.up, group.down, group.replace});
}

// An entry box that does not apply is grey; one that does has the system's window colour.
void EnableEntry(QLineEdit* entry, bool enabled) {
    // The background is set here as well as the enabled state: an entry that applies gets the
    // palette's Base colour, one that does not gets kUnavailableGrey.
    entry->setEnabled(enabled);
    SetEntryBackground(entry, enabled ? QApplication::palette(entry).color(QPalette::Base)
                                      : kUnavailableGrey);
}

} // namespace

void MainWindow::RefreshExec() {
    // While a run lasts 実行 stays disabled, though the run changes FileName.
    bool idle = !runHost_->Running();
    // ExecRule decides only when the window is idle; during a run the button stays disabled
    // whatever ExecRule returns.
    strip_->exec->setEnabled(idle &&
                             ExecRule(IsFilled(htmlPage_->outFile), IsFilled(textPage_->fileName),
                                      textPage_->fileList->count()));
}

void MainWindow::RefreshFileList() {
    TextFilePage& page = *textPage_;
    FileListEnables enables = FileListRule(
        {IsFilled(page.fileName), StateOf(page.fileList), page.fileAddCheck->isChecked()});
    page.add->setEnabled(enables.add);
    page.autoSepCheck->setEnabled(enables.autoSplit);
    page.fileAddCheck->setEnabled(enables.join);
    // The separator's label and its text box are enabled together by the same result.
    page.fileSepName->setEnabled(enables.separator);
    EnableEntry(page.fileSepText, enables.separator);
    page.remove->setEnabled(enables.remove);
    page.listEdit->setEnabled(enables.edit);
    page.fileUp->setEnabled(enables.up);
    page.fileDown->setEnabled(enables.down);
}

void MainWindow::RefreshRuleList() {
    HtmlFilePage& page = *htmlPage_;
    // Only List1's selection counts; List2 is kept in step with it.
    Apply(ListGroupRule(IsFilled(page.text1), StateOf(page.list1)),
          {page.listAdd, page.listDel, nullptr, nullptr, page.chgRep});
}

void MainWindow::RefreshFutList() {
    FooterPage& page = *footerPage_;
    Apply(ListGroupRule(IsFilled(page.futText), StateOf(page.futList)),
          {page.futAdd, page.futDel, page.futUp, page.futDown, page.futRep});
}

void MainWindow::RefreshSpecial() {
    SpecialPage& page = *specialPage_;
    ApplyToCaptureGroup(page.subject);
    ApplyToCaptureGroup(page.sender);
    ApplyToCaptureGroup(page.date);
    // The skip tick, the skip text and the list state decide both the entry and list and the
    // group's buttons.
    SkipGroupEnables skip =
        SkipGroupRule(page.skipCheck->isChecked(), IsFilled(page.skipText), StateOf(page.skipList));
    EnableEntry(page.skipText, skip.entryAndList);
    page.skipList->setEnabled(skip.entryAndList);
    // The skip group has no ↑ or ↓, so those slots are nullptr.
    Apply(skip.buttons, {page.skipAdd, page.skipDel, nullptr, nullptr, page.skipRep});
}

void MainWindow::RefreshExtension() {
    ExtensionPage& page = *extensionPage_;
    ExtensionState state;
    // ChoiceAt maps the drop-down's index to a page encoding, so utf8Pages depends on the order of
    // kPageCodeChoices.
    state.utf8Pages =
        settings::ChoiceAt(settings::kPageCodeChoices, page.pageCode->currentIndex()) ==
        engine::PageEncoding::Utf8;
    state.mailMode = page.mailMode->isChecked();
    state.autoSplit = textPage_->autoSepCheck->isChecked();
    state.splitMarker = IsFilled(specialPage_->sepCheckText);
    state.fileCount = textPage_->fileList->count();
    state.joinTicked = textPage_->fileAddCheck->isChecked();
    ExtensionEnables enables = ExtensionRule(state);
    // The charset check is pinned instead of disabled; SetCheck and Check read and write the
    // user's choice under the pin.
    page.charsetMeta->Pin(enables.charsetMetaPinned);
    page.mailHeadersLabel->setEnabled(enables.mail);
    EnableEntry(page.mailHeaders, enables.mail);
    page.saveAttachments->setEnabled(enables.mail);
    page.hideAddresses->setEnabled(enables.mail);
    page.threadIndex->setEnabled(enables.threadIndex);
    page.indexOrderLabel->setEnabled(enables.indexOrder);
    page.indexOrder->setEnabled(enables.indexOrder);
    page.searchIndex->setEnabled(enables.searchIndex);
}

void MainWindow::RefreshColorLabels() {
    for (const HeaderPage::Colour& colour : headerPage_->colours)
        colour.swatch->Show(SwatchColour(colour.field->text().toStdString()));
}

void MainWindow::RefreshAll() {
    // Applies all seven rules; the constructor calls this once, and the settings store can call it
    // as a SettingsFields override.
    RefreshExec();
    RefreshFileList();
    RefreshRuleList();
    RefreshFutList();
    RefreshSpecial();
    RefreshColorLabels();
    RefreshExtension();
}

} // namespace quorvane::ui
