/*
 * Opens help pages in one window that is made late. Both show calls go through Window(), which
 * builds the HelpWindow from the stored folder on first use and hands back that same window
 * afterwards.
 */
#include "app/help/help_viewer.h"

#include "app/help/help_window.h"

namespace quorvane::app {

HelpViewer::HelpViewer(QString helpFolder) : helpFolder_(std::move(helpFolder)) {}

HelpViewer::~HelpViewer() = default;

void HelpViewer::ShowContents() {
    Window().ShowPage(QString::fromLatin1(kHelpContentsPage));
}

void HelpViewer::ShowTopic(int topic) {
    Window().ShowPage(HelpPageOf(topic));
}

HelpWindow& HelpViewer::Window() {
    if (!window_)
        window_ = std::make_unique<HelpWindow>(helpFolder_);
    return *window_;
}

} // namespace quorvane::app
