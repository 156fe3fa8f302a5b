#include "ui/whole_entries.h"

#include <QHelpEvent>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QToolTip>

namespace quorvane::ui {
namespace {

// Tool tips show rich text when a text looks like markup; an entry is shown as written, on one
// line.
QString PlainToolTip(const QString& text) {
    return QStringLiteral("<p style='white-space:pre'>%1</p>").arg(text.toHtmlEscaped());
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
            QToolTip::showText(event->globalPos(), PlainToolTip(index.data().toString()),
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
