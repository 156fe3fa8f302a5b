/*
 * A sunken, centred label that fills its background with a given colour, or with the button colour
 * and "無指定" when it gets none. It emits clicked for a left press and release that both fall inside
 * it.
 */
#include "ui/color_swatch.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>

namespace quorvane::ui {

ColorSwatch::ColorSwatch(QWidget* parent, const char* name, const QRect& place) : QLabel(parent) {
    setObjectName(QString::fromLatin1(name));
    setGeometry(place);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
    // Without it the Window colour that Show sets would not be painted.
    setAutoFillBackground(true);
}

void ColorSwatch::Show(std::optional<std::uint32_t> colour) {
    QPalette palette = QApplication::palette(this);
    if (colour) {
        setText(QString());
        palette.setColor(QPalette::Window, QColor::fromRgb(static_cast<QRgb>(*colour)));
    } else {
        setText(QStringLiteral("無指定"));
        palette.setColor(QPalette::Window, palette.color(QPalette::Button));
    }
    setPalette(palette);
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        pressed_ = true;
    QLabel::mousePressEvent(event);
}

void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    // A press that is dragged out of the label before its release gives no click.
    bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    if (click)
        emit clicked();
}

} // namespace quorvane::ui
