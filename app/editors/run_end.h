#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace quorvane::app {

class EditorLauncher;

// The last step of a completed run: `pagesWritten` holds every page it wrote, the main page
// `outFile` first. A run that wrote one page opens it in the HTML editor when the environment
// settings ask for that ("AutoHTML", read afresh); otherwise, and whenever the run wrote two or
// more pages, the list of written pages shows them, modal to `mainWindow`, and this returns
// when the user closes it.
void FinishRun(const QStringList& pagesWritten, const QString& outFile, EditorLauncher& editors,
               QWidget* mainWindow);

} // namespace quorvane::app
