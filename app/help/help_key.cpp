#include "app/help/help_key.h"

#include "app/help/help_viewer.h"
#include "ui/help_context.h"

#include <QApplication>
#include <QKeyEvent>

namespace quorvane::app {
namespace {

// The help number of `widget`, else of the nearest widget around it in its window; 0 for none.
int TopicAround(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (int topic = ui::HelpContextOf(widget))
            return topic;
        if (widget->isWindow())
            break;
    }
    return 0;
}

class HelpKeyFilter final : public QObject {
public:
    HelpKeyFilter(QApplication& application, HelpViewer& viewer)
        : QObject(&application), viewer_(viewer) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress ||
            static_cast<QKeyEvent*>(event)->key() != Qt::Key_F1)
            return false;
        ShowHelpFor(QApplication::focusWidget() ? QApplication::focusWidget()
                                                : qobject_cast<QWidget*>(receiver));
        return true;
    }

private:
    void ShowHelpFor(const QWidget* focused) {
        if (int topic = TopicAround(focused))
            viewer_.ShowTopic(topic);
        else
            viewer_.ShowContents();
    }

    HelpViewer& viewer_;
};

} // namespace

void InstallHelpKey(QApplication& application, HelpViewer& viewer) {
    application.installEventFilter(new HelpKeyFilter(application, viewer));
}

} // namespace quorvane::app
