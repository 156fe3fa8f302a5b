/*
 * Pickers connects the pages' "…" buttons, the text page's drop signal and the header's colour
 * swatches to handlers that open a dialog through DialogService and write its result into a page
 * field. The free functions build each file dialog's FileDialogRequest. After an input-file or
 * output-file pick, the caller's hooks run so the window can reapply its rules. The other pickers
 * only fill their field. Pages holds references, so the pages must stay alive as long as the
 * Pickers object does.
 */
#include "ui/pickers.h"

#include "ui/color_swatch.h"
#include "ui/color_text.h"
#include "ui/extension_page.h"
#include "ui/footer_page.h"
#include "ui/html_file_page.h"
#include "ui/text_file_page.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace quorvane::ui {
namespace {

constexpr int kFilePickerHelp = 100;
constexpr int kFontHelp = 102;
constexpr int kColourHelp = 101;
constexpr unsigned kScreenFonts = 1;

// Converts the UTF-8 title and filter, and gives every file dialog the same help topic,
// kFilePickerHelp.
FileDialogRequest Request(const char* title, const char* filter, unsigned options) {
    return {QString::fromUtf8(title), QString::fromUtf8(filter), options, kFilePickerHelp};
}

} // namespace

FileDialogRequest InputFilesRequest(bool mail) {
    // "*." stands for the names without an extension.
    constexpr char kMailFilter[] =
        "ﾒｰﾙ ﾌｧｲﾙ (*.mbox;*.mbx;*.eml;*.msg;拡張子なし)|*.mbox;*.mbx;*.eml;*.msg;*.|"
        "ﾃｷｽﾄ ﾌｧｲﾙ(*.TXT)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*";
    constexpr char kTextFilter[] =
        "ﾃｷｽﾄ ﾌｧｲﾙ(*.TXT)|*.txt|AL-Mailﾌｧｲﾙ (*.WML)|*.wml|すべてのﾌｧｲﾙ (*.*)|*.*";
    // Only the filter follows the mail mode; the title and options are the same in both modes.
    return Request("ファイルを開く", mail ? kMailFilter : kTextFilter, 2628116);
}

FileDialogRequest OutputFileRequest() {
    return Request("出力ファイル", "HTML ﾌｧｲﾙ(*.HTM)|*.htm|すべてのﾌｧｲﾙ (*.*)|*.*", 2627606);
}

FileDialogRequest PictureRequest() {
    return Request("背景画像ファイルを開く",
                   "GIF ﾌｧｲﾙ(*.GIF)|*.gif|JPEG ﾌｧｲﾙ (*.JPG)|*.jpg|すべてのﾌｧｲﾙ (*.*)|*.*", 6164);
}

namespace {

// Shared by the header and footer requests, which differ only in their titles.
constexpr char kIncludeFileFilter[] =
    "HTML ﾌｧｲﾙ(*.HTM)|*.htm|ﾃｷｽﾄ ﾌｧｲﾙ(*.txt)|*.txt|すべてのﾌｧｲﾙ (*.*)|*.*";

} // namespace

FileDialogRequest HeaderFileRequest() {
    return Request("ヘッダーファイル", kIncludeFileFilter, 2627604);
}

FileDialogRequest FooterFileRequest() {
    return Request("フッターファイル", kIncludeFileFilter, 2627604);
}

Pickers::Pickers(QWidget* window, DialogService& dialogs, const Pages& pages,
                 std::function<void()> afterInputFiles, std::function<void()> afterOutputFile)
    : QObject(window), window_(window), dialogs_(dialogs), pages_(pages),
      afterInputFiles_(std::move(afterInputFiles)), afterOutputFile_(std::move(afterOutputFile)) {
    // Connect runs in the constructor, so every button and swatch works as soon as the object
    // exists.
    Connect();
}

void Pickers::Connect() {
    connect(pages_.text.fileSelect, &QPushButton::clicked, this, &Pickers::PickInputFiles);
    connect(&pages_.text, &TextFilePage::filesDropped, this, &Pickers::TakeInputFiles);
    connect(pages_.html.outSelect, &QPushButton::clicked, this, &Pickers::PickOutputFile);
    connect(pages_.header.pictSel, &QPushButton::clicked, this,
            [this] { PickFile(pages_.header.pictName, PictureRequest()); });
    connect(pages_.header.hedFile, &QPushButton::clicked, this,
            [this] { PickFile(pages_.header.hedName, HeaderFileRequest()); });
    connect(pages_.footer.futFile, &QPushButton::clicked, this,
            [this] { PickFile(pages_.footer.futName, FooterFileRequest()); });
    connect(pages_.header.fontSel, &QPushButton::clicked, this, &Pickers::PickFont);
    // Each lambda captures its own copy of the Colour, so both its button and its swatch open the
    // dialog for that colour's field.
    for (const HeaderPage::Colour& colour : pages_.header.colours) {
        auto pick = [this, colour] { PickColour(colour); };
        connect(colour.picker, &QPushButton::clicked, this, pick);
        connect(colour.swatch, &ColorSwatch::clicked, this, pick);
    }
}

void Pickers::PickInputFiles() {
    TakeInputFiles(dialogs_.OpenFileDialog(
        window_, InputFilesRequest(pages_.extension.mailMode->isChecked())));
}

// An empty list, from a cancelled dialog, changes no field but still runs afterInputFiles_ and
// focuses FileName. With two paths, both go to FileList and FileName keeps its text.
void Pickers::TakeInputFiles(const QStringList& paths) {
    if (paths.size() == 1)
        pages_.text.fileName->setText(paths.constFirst());
    else if (paths.size() > 1)
        pages_.text.fileList->addItems(paths);
    afterInputFiles_();
    pages_.text.fileName->setFocus();
}

void Pickers::PickOutputFile() {
    QString path = dialogs_.SaveFileDialog(window_, OutputFileRequest());
    if (!path.isEmpty())
        pages_.html.outFile->setText(path);
    // Runs even when the dialog was cancelled and outFile kept its text.
    afterOutputFile_();
}

void Pickers::PickFile(QLineEdit* field, const FileDialogRequest& request) {
    // Only the first path is used; a cancelled dialog returns an empty list and the field stays as
    // it was.
    QStringList paths = dialogs_.OpenFileDialog(window_, request);
    if (!paths.isEmpty())
        field->setText(paths.constFirst());
}

void Pickers::PickFont() {
    // The dialog starts from the face already in the field; a cancelled dialog gives no value, and
    // the field is kept.
    if (auto face =
            dialogs_.ChooseFontName(window_, QStringLiteral("フォント名を設定"),
                                    pages_.header.fontText->text(), kScreenFonts, kFontHelp))
        pages_.header.fontText->setText(*face);
}

void Pickers::PickColour(const HeaderPage::Colour& colour) {
    // The dialog's colour value becomes field text through ColourTextFromDialog; a cancelled
    // dialog gives no value and leaves the field unchanged.
    if (auto chosen =
            dialogs_.ChooseColor(window_, QString::fromUtf8(colour.dialogTitle), kColourHelp))
        colour.field->setText(ColourTextFromDialog(*chosen));
}

} // namespace quorvane::ui
