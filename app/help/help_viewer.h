#pragma once

#include "app/help/help_topics.h"

#include <QObject>
#include <QString>

#include <memory>

namespace quorvane::app {

class HelpWindow;

// The program's help viewer: the help document in a window of its own beside the program,
// which the program does not wait for. The window is made when help is first asked for and is
// reused after that. It is a QObject so that the help key (InstallHelpKey) can go with it.
class HelpViewer : public QObject {
public:
    explicit HelpViewer(QString helpFolder = DefaultHelpFolder());
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    void ShowContents();
    // The topic of a control's help number; the contents for a number without a topic.
    void ShowTopic(int topic);

private:
    HelpWindow& Window();

    QString helpFolder_;
    std::unique_ptr<HelpWindow> window_;
};

} // namespace quorvane::app
