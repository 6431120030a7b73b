/*
 * Keeps each item's tick inside its data string and mirrors it in the item's icon. A click on the
 * icon strip, in the closed box or in the open list, ends in updateIndexStatus, which flips one
 * item. Flipping the All item also emits checkedStateChange, and the slot connected to it carries
 * the new state to the other items.
 */
#include "recordplan/CCheckCombox.h"

#include "kit/CStyleManager.h"

#include <QAbstractItemView>
#include <QMouseEvent>

namespace {
const QString kAll = QStringLiteral("-100");

QIcon tickIcon(bool ticked)
{
    return QIcon(CStyleManager::styleDir() +
                 (ticked ? QStringLiteral("/icons/check.png") : QStringLiteral("/icons/uncheck.png")));
}

bool isAll(const QStringList& fields)
{
    // Both fields must be -100, so "-100:2:1" is an ordinary item.
    return fields.size() >= 2 && fields[0] == kAll && fields[1] == kAll;
}
} // namespace

CCheckCombox::CCheckCombox(QWidget* parent) : QComboBox(parent)
{
    connect(this, &CCheckCombox::checkedStateChange, this, &CCheckCombox::onCheckedStateChange);
}

void CCheckCombox::appendItem(const QString& text, bool ticked, long device, int channel)
{
    addItem(tickIcon(ticked), text, QStringLiteral("%1:%2:%3").arg(device).arg(channel).arg(ticked ? 1 : 0));
}

bool CCheckCombox::isTicked(int index) const
{
    const QStringList fields = itemData(index).toString().split(QLatin1Char(':'));
    return fields.size() >= 3 && fields[2].toInt() != 0;
}

void CCheckCombox::setTicked(int index, bool ticked)
{
    const QStringList fields = itemData(index).toString().split(QLatin1Char(':'));
    if (fields.size() < 2)
        return;
    setItemIcon(index, tickIcon(ticked));
    // Device and channel are carried over and only the third field changes, so "7:2:0" becomes
    // "7:2:1".
    setItemData(index, QStringLiteral("%1:%2:%3").arg(fields[0], fields[1]).arg(ticked ? 1 : 0));
}

void CCheckCombox::updateIndexStatus(int index)
{
    if (index < 0 || index >= count())
        return;
    const bool ticked = !isTicked(index);
    setTicked(index, ticked);
    if (isAll(itemData(index).toString().split(QLatin1Char(':'))))
        emit checkedStateChange(index, ticked);
}

void CCheckCombox::onCheckedStateChange(int, bool state)
{
    for (int i = 0; i < count(); ++i) {
        if (!isAll(itemData(i).toString().split(QLatin1Char(':'))))
            setTicked(i, state);
    }
}

void CCheckCombox::mousePressEvent(QMouseEvent* event)
{
    if (event->position().x() <= iconSize().width()) {
        // With nothing selected the index is -1, which updateIndexStatus ignores.
        updateIndexStatus(currentIndex());
        return;
    }
    QComboBox::mousePressEvent(event);
}

void CCheckCombox::hidePopup()
{
    // Cursor and row are taken while the list is still open; the flip follows once it has closed.
    const int x = mapFromGlobal(QCursor::pos()).x();
    const int row = view()->currentIndex().row();
    QComboBox::hidePopup();
    if (x >= 0 && x <= iconSize().width())
        updateIndexStatus(row);
}
