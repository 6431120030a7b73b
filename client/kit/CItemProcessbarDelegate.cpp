/*
 * Draws a table cell as background, optional track, bar and centred text, in that order, so that
 * each layer covers the one before. The progress comes from the user role and the text from the
 * edit role; painting and size hint share one text builder, so the column width fits what is
 * drawn.
 */
#include "kit/CItemProcessbarDelegate.h"

#include <QPainter>

namespace {
constexpr int kFull = 1000;
// The bar's inset and room on both sides of its text.
constexpr int kTextMargins = 16;
// White text stays readable on both the track and the bar.
const QColor kReadableTrack(58, 62, 70);
const QColor kReadableBar(30, 120, 60);
} // namespace

CItemProcessbarDelegate::CItemProcessbarDelegate(QObject* parent, Look look)
    : QStyledItemDelegate(parent), m_look(look)
{}

QString CItemProcessbarDelegate::barText(const QModelIndex& index)
{
    const int value = index.data(Qt::UserRole).toInt();
    QString text = index.data(Qt::EditRole).toString();
    // The percentage appears from 11 thousandths on, and integer division drops the remainder: 11
    // gives 1%, 456 gives 45%, and 1200 is capped to 100%.
    if (value != kFailed && value / double(kFull) > 0.01)
        text += QStringLiteral("(%1%)").arg(std::min(value, kFull) / 10);
    return text;
}

void CItemProcessbarDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const
{
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    if (selected)
        painter->fillRect(option.rect, QColor(196, 1, 35));
    else if (option.state.testFlag(QStyle::State_Item))
        painter->fillRect(option.rect, Qt::black);

    const int value = index.data(Qt::UserRole).toInt();
    double ratio = value / double(kFull);
    // The view hands the same painter to other cells, so pen, brush and font are put back at the
    // end.
    painter->save();
    const bool readable = m_look == Look::Readable;
    const QRect& r = option.rect;
    // A cell with no progress gets no track either, just its text.
    if (readable && value != 0)
        painter->fillRect(r.adjusted(2, 2, -3, -3), kReadableTrack);
    QBrush brush(readable ? kReadableBar : QColor(Qt::green));
    if (value == kFailed) {
        ratio = 1.0;
        brush = QBrush(Qt::red);
    }
    painter->setBrush(brush);
    painter->setPen(Qt::transparent);
    // The bar keeps a small inset: in a cell 105 wide, a value of 500 draws 50 of the 100 usable
    // pixels.
    painter->drawRect(r.left() + 2, r.top() + 2, static_cast<int>((r.width() - 5) * ratio), r.height() - 5);
    painter->setPen(selected || readable ? Qt::white : Qt::gray);
    painter->setFont(option.font);
    painter->drawText(r, Qt::AlignCenter, barText(index));
    painter->restore();
}

QSize CItemProcessbarDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // As wide as the text drawn over the bar, which holds the percentage beside the cell's own text.
    return {option.fontMetrics.horizontalAdvance(barText(index)) + kTextMargins, option.rect.height()};
}
