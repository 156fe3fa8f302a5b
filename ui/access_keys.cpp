#include "ui/access_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace quorvane::ui {
namespace {

bool IsUnansweredAccessKey(const QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<const QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool alt = (modifiers & Qt::AltModifier) != 0;
    const bool otherChord = (modifiers & (Qt::ControlModifier | Qt::MetaModifier)) != 0;
    return alt && !otherChord && !key->text().isEmpty() && key->text().at(0).isPrint();
}

// An access key that pressed a control never arrives as a key press: Qt's shortcuts take it
// first. What arrives is one that pressed nothing.
class AccessKeyGuard final : public QObject {
public:
    explicit AccessKeyGuard(QWidget* window) : QObject(window), window_(window) {}

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (!IsUnansweredAccessKey(event) || !receiver->isWidgetType())
            return false;
        auto* control = static_cast<QWidget*>(receiver);
        return control == window_ || window_->isAncestorOf(control);
    }

private:
    QWidget* window_;
};

} // namespace

void GuardAccessKeys(QWidget* window) {
    QApplication::instance()->installEventFilter(new AccessKeyGuard(window));
}

} // namespace quorvane::ui
