#pragma once

#include <QTimer>
#include <QWidget>

class QLabel;

namespace quorvane::app {

// The splash shown while the program starts: the icon, the name and the version on light
// cyan, with no frame and no task-bar entry, at the main window's saved top-left corner. It
// keeps the start paced: the main window is not loaded before its timer has ticked once.
class BootForm final : public QWidget {
    Q_OBJECT

public:
    // Reads the saved position of the main window from the settings file and starts the timer.
    explicit BootForm(QWidget* parent = nullptr);

    // True once the timer has ticked: the splash has been up for at least its second.
    [[nodiscard]] bool BootReady() const { return bootReady_; }

signals:
    // Each tick of the timer; the first one makes BootReady true.
    void Ticked();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PlaceAtSavedPosition();
    void AddLabels();
    void OnTimerTick();

    QTimer timer1_;
    bool bootReady_ = false;
};

} // namespace quorvane::app
