#pragma once

#include <QCheckBox>

namespace quorvane::ui {

// A check box that a rule can pin: ticked and disabled while another setting implies it,
// keeping the user's own choice for when the pin is lifted. The choice, not what the box
// shows while pinned, is the setting that is saved and handed to a run.
//   PinnedCheck* meta = new PinnedCheck(frame, "CharsetMeta", "…", place);
//   meta->SetChoice(false);
//   meta->Pin(true);   // shows ticked, disabled; Choice() stays false
//   meta->Pin(false);  // shows clear again, enabled
class PinnedCheck : public QCheckBox {
    Q_OBJECT

public:
    // Placed as the window's other controls, named `name`, clear and not pinned.
    PinnedCheck(QWidget* parent, const char* name, const char* caption, const QRect& place);

    [[nodiscard]] bool Choice() const { return choice_; }
    // Sets the user's choice; the box shows it unless it is pinned. Raises `toggled` when what
    // the box shows changes, as any change of a check box does.
    void SetChoice(bool ticked);

    [[nodiscard]] bool Pinned() const { return pinned_; }
    void Pin(bool pinned);

private:
    bool choice_ = false;
    bool pinned_ = false;
};

} // namespace quorvane::ui
