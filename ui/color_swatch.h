#pragma once

#include <QLabel>

#include <cstdint>
#include <optional>

namespace quorvane::ui {

// A label that shows a colour field's colour, or "無指定" on the button face when the field is
// empty. A click on it opens the field's colour picker.
class ColorSwatch : public QLabel {
    Q_OBJECT

public:
    ColorSwatch(QWidget* parent, const char* name, const QRect& place);

    // `colour` as 0xRRGGBB; nothing for "not specified".
    void Show(std::optional<std::uint32_t> colour);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

} // namespace quorvane::ui
