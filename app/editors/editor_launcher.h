#pragma once

#include "app/editors/file_associations.h"
#include "ui/dialog_service.h"

#include <QString>

#include <memory>

class QWidget;

namespace quorvane::app {

// Opens files in the outside editors that the environment settings name: the text editor for
// the input texts, the HTML editor for the pages, header and footer files. Where no editor is
// named, the desktop's associated program opens the file. Each call reads the settings afresh,
// so a change in the environment dialog holds from the next call on. Nothing waits for the
// editor; a failure is reported in the error box and changes nothing.
class EditorLauncher {
public:
    EditorLauncher(ui::DialogService& dialogs, QWidget* messageParent);
    // The same with another source of associations (tests script it).
    EditorLauncher(ui::DialogService& dialogs, QWidget* messageParent,
                   FileAssociations& associations);
    ~EditorLauncher();
    EditorLauncher(const EditorLauncher&) = delete;
    EditorLauncher& operator=(const EditorLauncher&) = delete;

    void StartTextEditor(const QString& path);
    void StartHTMLEditor(const QString& path);

private:
    void Open(const QString& editor, const QString& path);
    void StartNamedEditor(const QString& editor, const QString& path);
    void OpenWithAssociatedProgram(const QString& path);

    ui::DialogService& dialogs_;
    QWidget* messageParent_;
    std::unique_ptr<FileAssociations> ownAssociations_;
    FileAssociations& associations_;
};

} // namespace quorvane::app
