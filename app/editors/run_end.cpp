/*
 * Closes a run by opening its single page directly or by listing all written pages.
 */
#include "app/editors/run_end.h"

#include "app/editors/editor_launcher.h"
#include "app/editors/html_list_form.h"
#include "settings/environment_settings.h"

namespace quorvane::app {

void FinishRun(const QStringList& pagesWritten, const QString& outFile, EditorLauncher& editors,
               QWidget* mainWindow) {
    if (pagesWritten.isEmpty())
        return;
    // The setting is read only when exactly one page was written.
    if (pagesWritten.size() == 1 && settings::ReadEnvironmentSettings().AutoHTML) {
        editors.StartHTMLEditor(outFile);
        return;
    }
    HTMLListForm list(pagesWritten, editors, mainWindow);
    list.exec();
}

} // namespace quorvane::app
