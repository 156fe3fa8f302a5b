#pragma once

#include <QWidget>

namespace quorvane::ui {

// Every control that has a help topic carries its number in this dynamic property; F1 on the
// focused control opens that topic.
inline constexpr char kHelpContextProperty[] = "helpContext";

inline void SetHelpContext(QWidget* widget, int topic) {
    widget->setProperty(kHelpContextProperty, topic);
}

// The topic of `widget`, or 0 when it carries none.
inline int HelpContextOf(const QWidget* widget) {
    return widget ? widget->property(kHelpContextProperty).toInt() : 0;
}

} // namespace quorvane::ui
