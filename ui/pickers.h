#pragma once

#include "ui/dialog_service.h"
#include "ui/header_page.h"

#include <QObject>
#include <QStringList>

#include <functional>

class QLineEdit;

namespace quorvane::ui {

class ExtensionPage;
class FooterPage;
class HtmlFilePage;
class TextFilePage;

// The file pickers' dialogs: titles, filters and options. The input files' types follow the
// mode: with mail, mail archives and messages come first (files without an extension among
// them, as mail folders often are), then text; without, text; every file is always a choice.
[[nodiscard]] FileDialogRequest InputFilesRequest(bool mail);
[[nodiscard]] FileDialogRequest OutputFileRequest();
[[nodiscard]] FileDialogRequest PictureRequest();
[[nodiscard]] FileDialogRequest HeaderFileRequest();
[[nodiscard]] FileDialogRequest FooterFileRequest();

// The "…" buttons (and the colour swatches) that fill a field through a common dialog. A
// cancelled dialog leaves every field as it was.
class Pickers : public QObject {
    Q_OBJECT

public:
    struct Pages {
        TextFilePage& text;
        HtmlFilePage& html;
        HeaderPage& header;
        FooterPage& footer;
        ExtensionPage& extension;
    };
    // `afterInputFiles` and `afterOutputFile` apply the window's rules that the input files and
    // the output page feed.
    Pickers(QWidget* window, DialogService& dialogs, const Pages& pages,
            std::function<void()> afterInputFiles, std::function<void()> afterOutputFile);

    void PickInputFiles();
    // One path goes into FileName for the user to look at and add; several are appended to
    // FileList at once. Also what files dropped onto the first tab do.
    void TakeInputFiles(const QStringList& paths);
    void PickOutputFile();
    void PickFont();
    void PickColour(const HeaderPage::Colour& colour);

private:
    void Connect();
    void PickFile(QLineEdit* field, const FileDialogRequest& request);

    QWidget* window_;
    DialogService& dialogs_;
    Pages pages_;
    std::function<void()> afterInputFiles_;
    std::function<void()> afterOutputFile_;
};

} // namespace quorvane::ui
