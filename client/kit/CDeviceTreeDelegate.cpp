/*
 * Fixes the height of the rows and keeps the width the base class works out; the font is set once
 * on the view itself, when the delegate is made.
 */
#include "CDeviceTreeDelegate.h"

#include <QTreeView>

namespace {
constexpr int kRowHeight = 20;
constexpr int kFontPointSize = 10;
} // namespace

CDeviceTreeDelegate::CDeviceTreeDelegate(QTreeView* view) : QStyledItemDelegate(view), m_view(view)
{
    QFont font = m_view->font();
    font.setPointSize(kFontPointSize);
    m_view->setFont(font);
}

QSize CDeviceTreeDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(kRowHeight);
    return size;
}
