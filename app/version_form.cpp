#include "app/version_form.h"

#include "app/product_texts.h"
#include "app/program_icon.h"
#include "app/window_placement.h"
#include "ui/help_context.h"
#include "ui/japanese_fonts.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace quorvane::app {
namespace {

constexpr int kWidth = 439;
constexpr int kHeight = 57; // the controls end 49 pixels down
constexpr int kAboutTopic = 800;

QFont Gothic(qreal points, bool bold = false) {
    QFont font(QString::fromUtf8(ui::kFixedGothic));
    font.setPointSizeF(points);
    font.setBold(bold);
    return font;
}

} // namespace

// A caption without a close box or window menu: Qt asks X11 window managers, by the Motif hints,
// for a box that can be moved but not closed. Most honour it; some show a close box all the same.
VersionForm::VersionForm(QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("VersionForm"));
    setWindowTitle(QStringLiteral("バージョン情報"));
    setFont(Gothic(9));
    setFixedSize(kWidth, kHeight);
    AddControls();
    CentreOver(*this, mainWindow);
}

void VersionForm::AddControls() {
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture1"));
    picture->setGeometry(24, 8, 41, 41);
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(QPixmap::fromImage(DrawProgramIcon(32)));

    auto* name = new QLabel(ProductName(), this);
    name->setObjectName(QStringLiteral("Label1"));
    name->setGeometry(80, 8, 297, 20);
    name->setFont(Gothic(14.25, true));

    auto* version = new QLabel(QStringLiteral("Version ") + VersionText(), this);
    version->setObjectName(QStringLiteral("Version"));
    version->setGeometry(152, 32, 113, 17);
    version->setFont(Gothic(12));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ExitCommand"));
    ok->setGeometry(392, 8, 41, 25);
    ok->setDefault(true);
    ui::SetHelpContext(ok, kAboutTopic);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    ok->setFocus();
}

// The box has no close box, and Esc does not stand in for one: only OK closes it.
void VersionForm::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// The frame's close box, where a window manager shows one, and its close command: the box has
// nothing to confirm or cancel, so they close it as OK does.
void VersionForm::closeEvent(QCloseEvent* event) {
    accept();
    event->accept();
}

void ShowVersionForm(QWidget* mainWindow) {
    VersionForm form(mainWindow);
    form.exec();
}

} // namespace quorvane::app
