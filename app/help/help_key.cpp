#include "app/help/help_key.h"

#include "app/help/help_viewer.h"
#include "ui/help_context.h"

#include <QApplication>
#include <QKeyEvent>

namespace quorvane::app {
namespace {

// The help number of `widget`, else of the nearest widget around it in its window; 0 for none.
// A control marked as carrying no number keeps that: its frame's topic is not its own. A
// drop-down's open list is a window of its own, a popup, whose parent is the drop-down: the
// search goes on there.
int TopicAround(const QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (widget->property(ui::kHelpContextProperty).isValid())
            return ui::HelpContextOf(widget);
        if (widget->isWindow() && widget->windowType() != Qt::Popup)
            break;
    }
    return 0;
}

bool IsHelpKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    return key->key() == Qt::Key_F1 &&
           (key->modifiers() &
            (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
}

// Lives as long as the viewer: it is the viewer's child, and a filter that is destroyed leaves
// the application's filters.
class HelpKeyFilter final : public QObject {
public:
    explicit HelpKeyFilter(HelpViewer& viewer) : QObject(&viewer), viewer_(viewer) {}

protected:
    // A key press reaches the window first and then the control that has the focus; the
    // control decides the topic.
    bool eventFilter(QObject* receiver, QEvent* event) override {
        auto* control = qobject_cast<QWidget*>(receiver);
        if (!control || !IsHelpKey(event))
            return false;
        if (int topic = TopicAround(control))
            viewer_.ShowTopic(topic);
        else
            viewer_.ShowContents();
        return true;
    }

private:
    HelpViewer& viewer_;
};

} // namespace

void InstallHelpKey(QApplication& application, HelpViewer& viewer) {
    application.installEventFilter(new HelpKeyFilter(viewer));
}

} // namespace quorvane::app
