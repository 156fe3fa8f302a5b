/*
 * Picks how a file is opened and reports a failed start. The Start methods read the editor path
 * from the settings on each call; Open sends an empty path to the association lookup and any other
 * path to a detached process built by EditorCommandFor. Every failure shows in the DialogService
 * error box parented to messageParent_.
 */
#include "app/editors/editor_launcher.h"

#include "app/editors/editor_command.h"
#include "app/editors/editor_messages.h"
#include "app/editors/gio_file_associations.h"
#include "settings/environment_settings.h"

#include <QProcess>

namespace quorvane::app {

EditorLauncher::EditorLauncher(ui::DialogService& dialogs, QWidget* messageParent)
    : dialogs_(dialogs), messageParent_(messageParent),
      ownAssociations_(std::make_unique<GioFileAssociations>()), associations_(*ownAssociations_) {}

EditorLauncher::EditorLauncher(ui::DialogService& dialogs, QWidget* messageParent,
                               FileAssociations& associations)
    : dialogs_(dialogs), messageParent_(messageParent), associations_(associations) {}

EditorLauncher::~EditorLauncher() = default;

void EditorLauncher::StartTextEditor(const QString& path) {
    Open(QString::fromStdString(settings::ReadEnvironmentSettings().TextEdit), path);
}

void EditorLauncher::StartHTMLEditor(const QString& path) {
    Open(QString::fromStdString(settings::ReadEnvironmentSettings().HTMLEdit), path);
}

void EditorLauncher::Open(const QString& editor, const QString& path) {
    if (editor.isEmpty())
        OpenWithAssociatedProgram(path);
    else
        StartNamedEditor(editor, path);
}

void EditorLauncher::StartNamedEditor(const QString& editor, const QString& path) {
    EditorCommand command = EditorCommandFor(editor, path);
    QProcess process;
    process.setProgram(command.program);
    process.setArguments(command.arguments);
    // startDetached returns false when the program cannot be started, and errorString then holds
    // the system's reason.
    if (!process.startDetached())
        dialogs_.ShowError(messageParent_, EditorNotStartedMessage(editor, process.errorString()));
}

void EditorLauncher::OpenWithAssociatedProgram(const QString& path) {
    AssociationResult result = associations_.OpenWithAssociatedProgram(path);
    // A code below kAssociationFound is a failed lookup; a code with no message, such as 1, is
    // dropped without a box.
    if (result.code < kAssociationFound) {
        QString message = AssociationFailureMessage(result.code);
        if (!message.isEmpty())
            dialogs_.ShowError(messageParent_, message);
        return;
    }
    // The lookup found a program but the launch failed; an empty startFailure means it started.
    if (!result.startFailure.isEmpty())
        dialogs_.ShowError(messageParent_,
                           AssociatedProgramNotStartedMessage(result.program, result.startFailure));
}

} // namespace quorvane::app
