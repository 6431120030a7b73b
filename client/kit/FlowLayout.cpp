/*
 * Arranges layout items in rows, starting a new row when the next item would pass the right edge.
 * One routine, doLayout, serves both questions Qt asks: heightForWidth runs it as a dry run to
 * learn the height, and setGeometry runs it again to move the items. Sharing it keeps the
 * announced height and the real placement in step. Gaps come from the constructor, else from the
 * parent, else from each widget's style.
 */
#include "kit/FlowLayout.h"

#include <QWidget>

FlowLayout::FlowLayout(QWidget* parent, int margin, int hSpacing, int vSpacing)
    : QLayout(parent), m_hSpace(hSpacing), m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::FlowLayout(int margin, int hSpacing, int vSpacing) : m_hSpace(hSpacing), m_vSpace(vSpacing)
{
    setContentsMargins(margin, margin, margin, margin);
}

FlowLayout::~FlowLayout()
{
    // The layout owns the items it holds, and the QLayout base class does not delete them.
    qDeleteAll(itemList);
}

void FlowLayout::addItem(QLayoutItem* item)
{
    itemList.append(item);
}

int FlowLayout::horizontalSpacing() const
{
    return m_hSpace >= 0 ? m_hSpace : smartSpacing(QStyle::PM_LayoutHorizontalSpacing);
}

int FlowLayout::verticalSpacing() const
{
    return m_vSpace >= 0 ? m_vSpace : smartSpacing(QStyle::PM_LayoutVerticalSpacing);
}

QLayoutItem* FlowLayout::itemAt(int index) const
{
    // value() gives a null pointer for an index out of range, which is how Qt code walking a
    // layout finds the end.
    return itemList.value(index);
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    // Ownership passes to the caller, as the destructor no longer sees the item.
    return index >= 0 && index < itemList.size() ? itemList.takeAt(index) : nullptr;
}

int FlowLayout::heightForWidth(int width) const
{
    // The zero height does no harm, since doLayout wraps by width alone.
    return doLayout(QRect(0, 0, width, 0), true);
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    // Width and height grow separately: items of 40x20 and 30x25 give 40x25. This makes room for
    // the largest single item, not for a whole row.
    for (const QLayoutItem* item : itemList)
        size = size.expandedTo(item->minimumSize());
    const QMargins margins = contentsMargins();
    return size + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

int FlowLayout::doLayout(const QRect& rect, bool testOnly) const
{
    int left, top, right, bottom;
    getContentsMargins(&left, &top, &right, &bottom);
    const QRect effective = rect.adjusted(left, top, -right, -bottom);
    int x = effective.x();
    int y = effective.y();
    int lineHeight = 0;

    for (QLayoutItem* item : itemList) {
        const QWidget* widget = item->widget();
        int spaceX = horizontalSpacing();
        if (spaceX == -1 && widget != nullptr)
            spaceX = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                    Qt::Horizontal);
        int spaceY = verticalSpacing();
        if (spaceY == -1 && widget != nullptr)
            spaceY = widget->style()->layoutSpacing(QSizePolicy::PushButton, QSizePolicy::PushButton,
                                                    Qt::Vertical);
        const QSize hint = item->sizeHint();
        // With no margins, a width of 100, gaps of 10 and three items of 40x20, the items start at
        // x = 0 and 50, and the third would reach 140, so it goes to x = 0, y = 30. The lineHeight
        // test keeps an item wider than the layout in the row it opens instead of leaving an empty
        // row above it.
        if (x + hint.width() > effective.right() && lineHeight > 0) {
            x = effective.x();
            y += lineHeight + spaceY;
            lineHeight = 0;
        }
        if (!testOnly)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + spaceX;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // y began below the top margin, so that margin is already counted. The example above gives 30
    // + 20 = 50.
    return y + lineHeight - rect.y() + bottom;
}

int FlowLayout::smartSpacing(QStyle::PixelMetric pm) const
{
    QObject* parent = this->parent();
    // -1 tells doLayout to ask the style of each widget instead.
    if (parent == nullptr)
        return -1;
    if (parent->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(parent);
        return widget->style()->pixelMetric(pm, nullptr, widget);
    }
    // A layout's parent is either a widget or another layout, so the cast holds; a nested layout
    // takes over the outer one's spacing.
    return static_cast<QLayout*>(parent)->spacing();
}
