/*
 * Draws one tab as a checkable button with a close button laid over its corner, and turns a long
 * enough mouse drag of the current closable tab into a Qt drag. Closing and tearing off both emit
 * closed for the tab bar to act on; a tear-off then emits dropWidget with the tab's data.
 */
#include "mainwnd/CMainTab.h"

#include "ini/CMainIni.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kMainTabCloseSize = 20;
const QSize kDragPreview(320, 180);
constexpr int kIconPreview = 50;
} // namespace

CMainTab::CMainTab(QWidget* parent)
    : QWidget(parent), btn(new QToolButton(this)), btnClose(new QToolButton(this))
{
    setObjectName(QStringLiteral("MainTab"));
    setCursor(Qt::PointingHandCursor);
    setAcceptDrops(false);
    btn->setObjectName(QStringLiteral("MainTapButton"));
    btn->setCheckable(true);
    btn->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    btn->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    btnClose->setObjectName(QStringLiteral("TabCloseButton"));
    btnClose->setFixedSize(kMainTabCloseSize, kMainTabCloseSize);
    btnClose->hide();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(btn);
    connect(btnClose, &QToolButton::clicked, this, &CMainTab::onClosed);
    connect(btn, &QToolButton::clicked, this, &CMainTab::clicked);
}

QString CMainTab::mimeType()
{
    return QStringLiteral("Type");
}

void CMainTab::setTabInfo(const sTabInfo& info)
{
    btn->setText(info.name);
    btn->setIcon(info.icon);
    const int iconSize = CMainIni::currentMainTabBarFunctionButtonIconSize();
    btn->setIconSize(QSize(iconSize, iconSize));
    btnClose->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    m_tabInfo = info;
}

void CMainTab::setChecked(bool checked)
{
    btn->setChecked(checked);
}

void CMainTab::onClosed()
{
    emit closed(btn);
}

void CMainTab::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_dragStartPosition = event->position().toPoint();
    QWidget::mousePressEvent(event);
}

void CMainTab::mouseMoveEvent(QMouseEvent* event)
{
    // A fixed or unselected tab cannot be dragged and leaves the move to its parent.
    if (!(event->buttons() & Qt::LeftButton) || !m_tabInfo.bCanClose || !btn->isChecked()) {
        event->ignore();
        return;
    }
    // The distance is the sum of both axes: with a start distance of 10, a move of 6 right and 5
    // down is enough.
    if ((event->position().toPoint() - m_dragStartPosition).manhattanLength() <
        QApplication::startDragDistance())
        return;
    auto* mime = new QMimeData;
    // CMainTabBar::dropEvent finds the tab through the drag's source, so the bytes only give the
    // format some content.
    mime->setData(mimeType(), QByteArrayLiteral("123456"));
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    if (m_tabInfo.widgetContent != nullptr)
        drag->setPixmap(m_tabInfo.widgetContent->grab().scaled(kDragPreview, Qt::IgnoreAspectRatio,
                                                               Qt::FastTransformation));
    else
        drag->setPixmap(m_tabInfo.icon.pixmap(kIconPreview, kIconPreview));
    // exec returns after the release. IgnoreAction means nothing took the drop, so the tab is torn
    // off; the tab's own bar answers LinkAction, which leaves it in place.
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    if (action == Qt::MoveAction || action == Qt::IgnoreAction) {
        const sTabInfo info = m_tabInfo;
        // closed comes first: the bar drops the tab and asks for its page to be reset before
        // dropWidget offers that page elsewhere.
        emit closed(btn);
        emit dropWidget(info, 0);
    }
    QWidget::mouseMoveEvent(event);
}

void CMainTab::enterEvent(QEnterEvent* event)
{
    if (m_tabInfo.bCanClose)
        btnClose->show();
    QWidget::enterEvent(event);
}

void CMainTab::leaveEvent(QEvent* event)
{
    if (m_tabInfo.bCanClose)
        btnClose->hide();
    QWidget::leaveEvent(event);
}

void CMainTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The close button is outside the layout, so it is placed by hand: in a 100 pixel tab it
    // starts at 80. It is raised because the main button covers the tab.
    btnClose->move(width() - kMainTabCloseSize, -1);
    btnClose->raise();
}
