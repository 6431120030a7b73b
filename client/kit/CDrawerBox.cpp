/*
 * Draws clickable headers and keeps at most one of their pages open at a time. A left press on a
 * header emits its own pressed signal, which addItem ties to setCurrentItem; that closes the old
 * page, opens the new one and tells listeners before and after. Headers are held in a list and
 * pages in a map keyed by header position plus one, so both must change together when a header is
 * added or removed.
 */
#include "kit/CDrawerBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kHeaderHeight = 25;
constexpr int kTextInsetLeft = 18;
constexpr int kTextInsetRight = 4;
const QColor kHeaderBase(230, 230, 230);
} // namespace

CDrawerBoxItem::CDrawerBoxItem(const QString& text, QWidget* page) : CMyToolButton(text)
{
    setWidget(page);
    setAttribute(Qt::WA_Hover);
    setCheckable(true);
    setFixedHeight(kHeaderHeight);
    setObjectName(QStringLiteral("DrawerBoxItem"));
}

CDrawerBoxItem::CDrawerBoxItem(QWidget* parent) : CMyToolButton(QString(), parent) {}

// The base handler is not called, so the button's own press, click and toggle do not take place
// and the check mark is left to setCurrentItem.
void CDrawerBoxItem::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        emit pressed(this);
}

void CDrawerBoxItem::paintEvent(QPaintEvent*)
{
    const QBrush button = palette().brush(QPalette::Button);
    // A palette brush that is no plain colour, such as a gradient or texture, has no single colour
    // to shade, so the fixed grey is used. From grey 230 the gradient runs from about 235 at the
    // top to about 217 at the bottom.
    const QColor base = button.style() == Qt::SolidPattern ? button.color() : kHeaderBase;
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, base.lighter(102));
    gradient.setColorAt(1, base.darker(106));
    painter.setPen(Qt::NoPen);
    painter.fillRect(rect(), gradient);
    painter.setPen(base.lighter(130));
    painter.drawLine(0, 0, width(), 0);
    painter.setPen(base.darker(150));
    painter.drawLine(0, height() - 1, width(), height() - 1);

    QStyleOptionToolButton option;
    initStyleOption(&option);
    style()->drawItemText(&painter, rect().adjusted(kTextInsetLeft, 0, -kTextInsetRight, 0), int(m_align),
                          option.palette, isEnabled(), text(), QPalette::ButtonText);
}

CDrawerBox::CDrawerBox(QWidget* parent) : QFrame(parent), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("CDrawerBox"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignTop);
}

CDrawerBoxItem* CDrawerBox::addItem(const QString& text, QWidget* page)
{
    auto* item = new CDrawerBoxItem(text, page);
    // The alignment is copied once, so a later setTextAlignment applies only to headers added
    // after it.
    item->setAlignment(m_align);
    addItem(item);
    return item;
}

void CDrawerBox::addItem(CDrawerBoxItem* item)
{
    m_layout->addWidget(item);
    m_items.append(item);
    if (QWidget* page = item->widget()) {
        // The header is already in the list, so the size is its position plus one. If the second
        // of three headers has no page, the keys are 1 and 3.
        m_widgets.insert(int(m_items.size()), page);
        page->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        m_layout->addWidget(page);
        page->hide();
    }
    connect(item, &CDrawerBoxItem::pressed, this, qOverload<CDrawerBoxItem*>(&CDrawerBox::setCurrentItem));
}

// An unknown or null header has index -1 and so looks up key 0, which is never used, and the
// result is null.
QWidget* CDrawerBox::pageOf(CDrawerBoxItem* item) const
{
    return m_widgets.value(int(m_items.indexOf(item)) + 1);
}

void CDrawerBox::removeItem(CDrawerBoxItem* item)
{
    const int index = int(m_items.indexOf(item));
    if (item == nullptr || index < 0)
        return;
    // The page must be looked up while the header is still in the list, since its key comes from
    // the position. The page only leaves the layout; the header is deleted at the end.
    QWidget* page = pageOf(item);
    m_layout->removeWidget(item);
    if (page != nullptr)
        m_layout->removeWidget(page);
    m_items.removeAt(index);
    // Pages are keyed by their header's position, so the ones behind the removed header move up.
    QMap<int, QWidget*> pages;
    // With keys 1, 2 and 3, removing the header at index 1 drops key 2 and turns key 3 into 2.
    for (auto it = m_widgets.constBegin(); it != m_widgets.constEnd(); ++it) {
        if (it.key() != index + 1)
            pages.insert(it.key() > index + 1 ? it.key() - 1 : it.key(), it.value());
    }
    m_widgets = pages;
    if (item == m_currentitem) {
        m_currentitem = nullptr;
        m_currentWidget = nullptr;
    }
    delete item;
}

int CDrawerBox::currentIndex() const
{
    return int(m_items.indexOf(m_currentitem));
}

void CDrawerBox::setSizeConstraint(QLayout::SizeConstraint constraint)
{
    m_layout->setSizeConstraint(constraint);
}

void CDrawerBox::setItemAlignment(Qt::Alignment align)
{
    m_layout->setAlignment(align);
}

void CDrawerBox::setCurrentItem(int index)
{
    if (index >= 0) {
        // An index past the end gives a null header, which closes the open page and leaves nothing
        // current.
        setCurrentItem(m_items.value(index));
        return;
    }
    if (m_currentitem != nullptr)
        m_currentitem->setChecked(false);
}

// The changing signals carry the old header and go out before any state moves, so slots still see
// it as current; the changed signals carry the new one. Pressing the open header hides and shows
// its page again, so it stays open.
void CDrawerBox::setCurrentItem(CDrawerBoxItem* item)
{
    emit currentItemChanging(m_currentitem);
    emit currentItemChanging(currentIndex());
    if (m_currentitem != nullptr)
        m_currentitem->setChecked(false);
    if (m_currentWidget != nullptr)
        m_currentWidget->hide();
    m_currentitem = item;
    m_currentWidget = pageOf(item);
    if (m_currentitem != nullptr)
        m_currentitem->setChecked(true);
    if (m_currentWidget != nullptr)
        m_currentWidget->show();
    emit currentItemChanged(item);
    emit currentItemChanged(currentIndex());
}
