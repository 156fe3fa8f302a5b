#include "ui/whole_entries.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>

namespace quorvane::ui {

QStringList WrappedLines(const QString& text, const QFont& font, int width) {
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        lines.append(text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    if (lines.isEmpty())
        lines.append(QString());
    return lines;
}

namespace {

// The tool tip of an entry: shown as written (tool tips take a text that looks like markup as
// markup), in lines no wider than the screen that shows it, broken where the line breaking
// rules allow (after a "/" or a blank, between Japanese characters) and anywhere in a run too
// long for one line.
QString WholeEntryToolTip(const QString& text, const QWidget* view) {
    const QScreen* screen = view->screen();
    // The tip's frame and margins take a little of the screen's width.
    const int width = std::max(screen ? screen->availableGeometry().width() - 32 : 640, 80);
    const QStringList lines = WrappedLines(text, QToolTip::font(), width);
    QStringList escaped;
    for (const QString& line : lines)
        escaped.append(line.toHtmlEscaped());
    return QStringLiteral("<p style='white-space:pre'>%1</p>")
        .arg(escaped.join(QStringLiteral("<br>")));
}

class WholeEntryTips final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override {
        if (event->type() != QEvent::ToolTip || !index.isValid())
            return QStyledItemDelegate::helpEvent(event, view, option, index);
        // The entry's place is in the list's visible part, shifted by the sideways scroll.
        int width = sizeHint(option, index).width();
        bool cut = option.rect.left() < 0 || option.rect.left() + width > view->viewport()->width();
        if (cut)
            QToolTip::showText(event->globalPos(), WholeEntryToolTip(index.data().toString(), view),
                               view->viewport(), option.rect);
        else
            QToolTip::hideText();
        return true;
    }
};

} // namespace

void ShowWholeEntries(QListWidget* list) {
    // Items of one height but their own widths: the list's width is that of its widest entry.
    // Each entry is measured; a long list (the thousands of child pages of a run) is measured
    // a batch at a time, so that it shows at once and its width follows.
    list->setUniformItemSizes(false);
    list->setLayoutMode(QListView::Batched);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setItemDelegate(new WholeEntryTips(list));
}

} // namespace quorvane::ui
