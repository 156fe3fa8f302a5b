#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace quorvane::testing {

// Waits, while the test's own code runs a modal dialog, for that dialog to show, and then acts
// on it (reads it, clicks in it, closes it).
class ModalWatcher {
public:
    explicit ModalWatcher(std::function<void(QWidget&)> action) : action_(std::move(action)) {
        QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
        timer_.start(10);
    }

    bool sawDialog() const { return sawDialog_; }

private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        timer_.stop();
        sawDialog_ = true;
        action_(*modal);
    }

    std::function<void(QWidget&)> action_;
    QTimer timer_;
    bool sawDialog_ = false;
};

} // namespace quorvane::testing
