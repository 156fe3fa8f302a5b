#include "app/boot_form.h"

#include "app/product_texts.h"
#include "app/program_icon.h"
#include "settings/settings_file.h"
#include "ui/japanese_fonts.h"
#include "ui/window_position.h"

#include <QLabel>
#include <QPainter>

namespace quorvane::app {
namespace {

constexpr int kWidth = 329;
constexpr int kHeight = 67;
constexpr int kTimerInterval = 1000; // ms: the splash stays at least this long

const QColor kBackground(192, 255, 255);
const QColor kNavy(0, 0, 128);

QLabel* AddLabel(QWidget* form, const char* name, const QString& text, const QRect& place,
                 bool bold) {
    auto* label = new QLabel(text, form);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(place);
    QFont font(QString::fromUtf8(ui::kProportionalGothic));
    font.setPointSizeF(12);
    font.setBold(bold);
    label->setFont(font);
    return label;
}

// The frame's four edges, solid and in the default line colour, as thick as drawn.
struct Edge {
    QLine line;
    int width;
};
constexpr Edge kEdges[] = {
    {QLine(0, 0, 328, 0), 5},    // top
    {QLine(328, 0, 328, 64), 5}, // right
    {QLine(0, 0, 0, 64), 5},     // left
    {QLine(-1, 65, 327, 65), 3}, // bottom
};

} // namespace

BootForm::BootForm(QWidget* parent) : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("BootForm"));
    setWindowTitle(ProductName());
    setFixedSize(kWidth, kHeight);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, kBackground);
    setPalette(colours);
    setAutoFillBackground(true);

    AddLabels();
    PlaceAtSavedPosition();
    // A coarse timer may fire a little early; the splash promises its full second.
    timer1_.setTimerType(Qt::PreciseTimer);
    timer1_.setInterval(kTimerInterval);
    connect(&timer1_, &QTimer::timeout, this, &BootForm::OnTimerTick);
    timer1_.start();
}

void BootForm::AddLabels() {
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(8, 16, 41, 33);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap::fromImage(DrawProgramIcon(32)));

    QLabel* name = AddLabel(this, "Label1", ProductName(), QRect(64, 8, 241, 17), true);
    QPalette navy = name->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    name->setPalette(navy);
    AddLabel(this, "Label2", QStringLiteral("Version"), QRect(112, 32, 57, 17), false);
    QLabel* version = AddLabel(this, "VersionLabel", VersionText(), QRect(168, 32, 73, 17), false);
    // The gothic here sets "Version" wider than the label beside it expects; keep them apart.
    version->setIndent(4);
}

// The main window will open where it was at the last exit; the splash takes its place there.
void BootForm::PlaceAtSavedPosition() {
    settings::WindowPosition saved = settings::ReadWindowPosition();
    move(ui::TwipsToPixels(saved.Left), ui::TwipsToPixels(saved.Top));
}

void BootForm::OnTimerTick() {
    bootReady_ = true;
    emit Ticked();
}

void BootForm::paintEvent(QPaintEvent* event) {
    QWidget::paintEvent(event);
    QPainter painter(this);
    for (const Edge& edge : kEdges) {
        painter.setPen(
            QPen(palette().color(QPalette::WindowText), edge.width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(edge.line);
    }
}

} // namespace quorvane::app
