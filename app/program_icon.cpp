/*
 * Paints the program's icon with QPainter on a 64-unit grid. DrawProgramIcon scales the painter to
 * the pixel size asked for, then draws the text page, the markup page overlapping it to the right,
 * and last the arrow. Each shape therefore covers those drawn before it. ProgramIcon renders this
 * image at seven sizes into one QIcon.
 */
#include "app/program_icon.h"

#include <QPainter>
#include <QPainterPath>

namespace quorvane::app {
namespace {

// The design lies on a grid of 64 units; the painter scales it to the size asked for.
constexpr qreal kGrid = 64;

// The outline's top edge stops `fold` units short of the right and a diagonal cuts the corner. The
// pale triangle drawn after it shows the turned-down flap. On the text page (right edge 38, top
// 4), the cut runs from (29,4) to (38,13).
void DrawPage(QPainter& painter, const QRectF& page, const QColor& edge) {
    constexpr qreal fold = 9;
    QPainterPath outline;
    outline.moveTo(page.topLeft());
    outline.lineTo(page.right() - fold, page.top());
    outline.lineTo(page.right(), page.top() + fold);
    outline.lineTo(page.bottomRight());
    outline.lineTo(page.bottomLeft());
    outline.closeSubpath();
    painter.setPen(QPen(edge, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(Qt::white);
    painter.drawPath(outline);

    QPainterPath corner;
    corner.moveTo(page.right() - fold, page.top());
    corner.lineTo(page.right() - fold, page.top() + fold);
    corner.lineTo(page.right(), page.top() + fold);
    painter.setBrush(QColor(220, 228, 236));
    painter.drawPath(corner);
}

// The plain text: even grey lines of differing lengths.
void DrawTextLines(QPainter& painter, const QRectF& page) {
    painter.setPen(QPen(QColor(120, 130, 145), 2.5, Qt::SolidLine, Qt::RoundCap));
    const qreal lengths[] = {0.55, 0.8, 0.7, 0.8, 0.45};
    // Lines start 13 units below the page top and step by 6. On the text page (top 4) they lie at
    // y 17, 23, 29, 35 and 41, all above its bottom at 48. Each line spans its fraction of the
    // width less 10 units, so 0.8 of 24 gives 19.2 units.
    qreal y = page.top() + 13;
    for (qreal length : lengths) {
        painter.drawLine(QPointF(page.left() + 5, y),
                         QPointF(page.left() + 5 + (page.width() - 10) * length, y));
        y += 6;
    }
}

// The page written: a bold title bar, a rule and two linked lines.
void DrawMarkup(QPainter& painter, const QRectF& page) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 128));
    // On the markup page (left 26, top 16, width 34), the bar covers x 31 to 49 and y 26 to 31.
    // The rule below it covers x 31 to 55 and y 36 to 38, under the fold, which ends at y 25.
    painter.drawRect(QRectF(page.left() + 5, page.top() + 10, page.width() - 16, 5));
    painter.setBrush(QColor(0, 128, 128));
    painter.drawRect(QRectF(page.left() + 5, page.top() + 20, page.width() - 10, 2));
    painter.setPen(QPen(QColor(0, 80, 200), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(page.left() + 5, page.top() + 28),
                     QPointF(page.right() - 8, page.top() + 28));
    painter.drawLine(QPointF(page.left() + 5, page.top() + 34),
                     QPointF(page.right() - 12, page.top() + 34));
}

void DrawArrow(QPainter& painter) {
    QPainterPath arrow;
    // The arrow is placed in grid units, not relative to a page. Its shaft runs from x 24 to 34
    // between y 40 and 50, and its point reaches x 44 at y 45, across the band where the pages
    // overlap (x 26 to 38).
    arrow.moveTo(24, 40);
    arrow.lineTo(34, 40);
    arrow.lineTo(34, 34);
    arrow.lineTo(44, 45);
    arrow.lineTo(34, 56);
    arrow.lineTo(34, 50);
    arrow.lineTo(24, 50);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(150, 60, 0), 1.5, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    painter.setBrush(QColor(255, 140, 0));
    painter.drawPath(arrow);
}

} // namespace

QImage DrawProgramIcon(int size) {
    // A new QImage's pixels are not initialised, so the fill is needed for a transparent
    // background around the pages.
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Size 16 scales by 0.25, so a 2-unit page outline becomes half a pixel wide; size 256 scales
    // by 4.
    painter.scale(size / kGrid, size / kGrid);

    const QRectF textPage(4, 4, 34, 44);
    const QRectF htmlPage(26, 16, 34, 44);
    DrawPage(painter, textPage, QColor(90, 100, 115));
    DrawTextLines(painter, textPage);
    DrawPage(painter, htmlPage, QColor(0, 0, 128));
    DrawMarkup(painter, htmlPage);
    DrawArrow(painter);
    return image;
}

QIcon ProgramIcon() {
    QIcon icon;
    // Each size is painted afresh rather than scaled from one image, so every size is rendered at
    // its own resolution.
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(QPixmap::fromImage(DrawProgramIcon(size)));
    return icon;
}

} // namespace quorvane::app
