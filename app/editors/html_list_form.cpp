#include "app/editors/html_list_form.h"

#include "app/editors/editor_launcher.h"
#include "app/window_placement.h"
#include "ui/japanese_fonts.h"
#include "ui/whole_entries.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace quorvane::app {
namespace {

// The hint under the list: dark red, the proportional gothic at 11.25 point.
void StyleHint(QLabel& hint) {
    QPalette palette = hint.palette();
    palette.setColor(QPalette::WindowText, QColor(128, 0, 0));
    hint.setPalette(palette);
    QFont font(QString::fromUtf8(ui::kProportionalGothic));
    font.setPointSizeF(11.25);
    hint.setFont(font);
}

} // namespace

HTMLListForm::HTMLListForm(const QStringList& pagesWritten, EditorLauncher& editors,
                           QWidget* mainWindow)
    : QDialog(mainWindow, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      editors_(editors) {
    setObjectName(QStringLiteral("HTMLListForm"));
    setWindowTitle(QStringLiteral("HTML ﾌｧｲﾙ一覧"));
    setFixedSize(450, 296);
    BuildControls();
    // Placed before it is first shown, so that the frame the desktop adds is allowed for.
    CentreOver(*this, mainWindow);
    FillList(pagesWritten);
}

void HTMLListForm::BuildControls() {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("List1"));
    list_->setGeometry(8, 8, 433, 244);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    // Pages in a deep folder have long paths; their names are at the end.
    ui::ShowWholeEntries(list_);
    connect(list_, &QListWidget::itemDoubleClicked, this, &HTMLListForm::OpenPage);

    auto* hint = new QLabel(QStringLiteral("ﾌｧｲﾙ名をﾀﾞﾌﾞﾙｸﾘｯｸするとHTMLｴﾃﾞｨﾀが起動します。"), this);
    hint->setObjectName(QStringLiteral("Label1"));
    hint->setGeometry(8, 264, 345, 25);
    StyleHint(*hint);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command1"));
    ok->setGeometry(360, 264, 81, 25);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setTabOrder(list_, ok);
    list_->setFocus();
}

void HTMLListForm::FillList(const QStringList& pagesWritten) {
    list_->clear();
    list_->addItems(pagesWritten);
}

void HTMLListForm::OpenPage(QListWidgetItem* item) {
    if (item)
        editors_.StartHTMLEditor(item->text());
}

} // namespace quorvane::app
