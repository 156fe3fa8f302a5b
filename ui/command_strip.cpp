/*
 * Places the strip's controls on the window at fixed places and switches them between idle and
 * busy. The progress bars, 中止 and the list start hidden. ShowBusy swaps the four left commands for
 * the bars and 中止, and 終了 stays visible in both states.
 */
#include "ui/command_strip.h"

#include "ui/controls.h"
#include "ui/help_context.h"

#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

namespace quorvane::ui {
namespace {

QProgressBar* AddProgressBar(QWidget* window, const char* name, const QRect& place) {
    auto* bar = new QProgressBar(window);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(place);
    // The bars show no percentage text.
    bar->setTextVisible(false);
    bar->hide();
    return bar;
}

} // namespace

CommandStrip::CommandStrip(QWidget* window) {
    exec = AddButton(window, "Exec", "実行(&E)", {8, 344, 73, 25});
    // As the default button, 実行 is pressed by Enter anywhere but on another focused button.
    exec->setDefault(true);
    onHelp = AddButton(window, "OnHelp", "ﾍﾙﾌﾟ(&H)", {88, 344, 73, 25});
    about = AddButton(window, "About", "About(&A)", {168, 344, 73, 25});
    command4 = AddButton(window, "Command4", "環境設定(&C)", {320, 344, 81, 25});
    endCommand = AddButton(window, "EndCommnad", "終了(&X)", {412, 344, 81, 25});
    // The bars cover x 2 to 320, y 340 to 375, the same ground as 実行, ﾍﾙﾌﾟ and About, so only one
    // set can show at a time.
    fileProgress = AddProgressBar(window, "ProgressBar1", {2, 340, 318, 17});
    lineProgress = AddProgressBar(window, "ProgressBar2", {2, 358, 318, 17});
    // Escape presses it too (the window's shortcut); it has no access key of its own.
    cancelRun = AddButton(window, "CancelRun", "中止", {326, 344, 81, 25});
    cancelRun->hide();
    outFileList = new QListWidget(window);
    outFileList->setObjectName(QStringLiteral("OutFileList"));
    outFileList->hide();

    // 実行, 終了 and 中止 share topic 100. ﾍﾙﾌﾟ gets topic 0, so a later GiveHelpContext passes it by.
    SetHelpContext(exec, 100);
    SetHelpContext(endCommand, 100);
    SetHelpContext(cancelRun, 100);
    SetHelpContext(about, 800);
    SetHelpContext(command4, 1000);
    SetNoHelpContext(onHelp);
}

void CommandStrip::ShowBusy(bool busy) {
    for (QPushButton* command : {exec, onHelp, about, command4})
        command->setVisible(!busy);
    cancelRun->setVisible(busy);
    fileProgress->setVisible(busy);
    lineProgress->setVisible(busy);
}

} // namespace quorvane::ui
