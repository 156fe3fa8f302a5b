/*
 * Creates the window's tab control at a fixed geometry, with a proxy style on its tab bar that
 * keeps the tabs at most kTabHeight pixels high.
 */
#include "ui/tab_control.h"

#include <QProxyStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

#include <algorithm>

namespace quorvane::ui {
namespace {

constexpr int kTabHeight = 21;

// The application's style, with tabs no higher than kTabHeight.
class LowTabStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
        // Only tab sizes change, and only downward: a tab that the base style makes lower than 21
        // keeps its height.
        if (type == CT_TabBarTab)
            result.setHeight(std::min(result.height(), kTabHeight));
        return result;
    }
};

} // namespace

QTabWidget* AddTabControl(QWidget* window) {
    auto* tabs = new QTabWidget(window);
    tabs->setObjectName(QStringLiteral("SSTab1"));
    tabs->setGeometry(0, 0, 497, 337);
    auto* style = new LowTabStyle();
    // The style is parented to the tab widget so it is deleted with it, since setStyle does not
    // take ownership.
    style->setParent(tabs);
    // Only the tab bar gets the style, so the pages keep the application's style.
    tabs->tabBar()->setStyle(style);
    tabs->setUsesScrollButtons(false);
    return tabs;
}

} // namespace quorvane::ui
