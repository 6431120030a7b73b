/*
 * The bar draws its title, lays out three buttons and turns mouse drags into moves of the parent
 * window. Button clicks, double clicks and drags of an enlarged window call onMinimal, onMaxNormal
 * or onClose, which CDialogTitle defines for dialogs. Enlarging there goes through toggleMaximum,
 * which keeps m_bMaximum, the saved geometry and the button in step. A second bar given to
 * setFollowTitle is told during a drag to move its window to the right edge of this one.
 */
#include "kit/CTitleBar.h"

#include "ini/CMainIni.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QToolButton>
#include <QWindow>

CTitleBar::CTitleBar(QWidget* parent)
    : QFrame(parent), m_parentWidget(parent), m_btnMinimal(new QToolButton(this)),
      m_btnMaxNormal(new QToolButton(this)), m_btnClose(new QToolButton(this))
{
    const struct
    {
        QToolButton* button;
        const char* name;
        const char* tip;
    } buttons[] = {{m_btnMinimal, "SysMin", QT_TR_NOOP("Min")},
                   {m_btnMaxNormal, "SysMax", QT_TR_NOOP("Max")},
                   {m_btnClose, "SysClose", QT_TR_NOOP("Close")}};
    for (const auto& b : buttons) {
        b.button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        b.button->setObjectName(QLatin1String(b.name));
        b.button->setToolTip(tr(b.tip));
        // The system frame brings its own buttons.
        if (CMainIni::isHasFrame())
            b.button->hide();
    }
    connect(m_btnMinimal, &QToolButton::clicked, this, [this] { onMinimal(); });
    connect(m_btnMaxNormal, &QToolButton::clicked, this, [this](bool checked) { onMaxNormal(checked); });
    connect(m_btnClose, &QToolButton::clicked, this, [this] { onClose(); });
}

void CTitleBar::initUI(const QString& skinPath)
{
    setObjectName(QStringLiteral("DlgTitleBar"));
    m_btnMinimal->setFixedSize(m_btnSize);
    m_btnMaxNormal->setFixedSize(m_btnSize);
    m_btnClose->setFixedSize(m_btnSize);
    m_btnMinimal->setIcon(QIcon(skinPath + QStringLiteral("/buttons/sys_min.png")));
    m_btnMaxNormal->setIcon(QIcon(skinPath + QStringLiteral("/buttons/sys_max.png")));
    m_btnClose->setIcon(QIcon(skinPath + QStringLiteral("/buttons/sys_cls.png")));
    m_btnMaxNormal->setCheckable(true);
}

void CTitleBar::setTitle(const QString& title)
{
    m_titleMessage = title;
    if (m_parentWidget != nullptr)
        m_parentWidget->setWindowTitle(title);
    update();
}

void CTitleBar::setSimpleEnable(bool simple)
{
    m_bSimple = simple;
    // With a system frame the button stays hidden, whatever the caller asks.
    m_btnMinimal->setVisible(!simple && !CMainIni::isHasFrame());
}

void CTitleBar::setFollowTitle(CTitleBar* follower)
{
    if (follower == nullptr)
        return;
    m_FollowTitle = follower;
    m_bfollow = true;
}

void CTitleBar::moveWidget(int x, int y)
{
    // Called on the follower by the bar being dragged; the flag tested is the follower's own.
    if (m_bfollow && m_parentWidget != nullptr)
        m_parentWidget->move(x, y);
}

// The window is enlarged by geometry, not by Qt's maximised state, so the place to return to is
// kept here. The context names the class under which the tips are translated.
void CTitleBar::toggleMaximum(const QString& skinPath, const char* context)
{
    if (m_parentWidget == nullptr)
        return;
    if (m_bMaximum) {
        m_parentWidget->setGeometry(m_normalGeometry);
        m_btnMaxNormal->setIcon(QIcon(skinPath + QStringLiteral("/buttons/sys_max.png")));
        m_btnMaxNormal->setToolTip(QCoreApplication::translate(context, "Max"));
    } else {
        QScreen* screen = m_parentWidget->screen();
        // Saved before the window is resized, or restoring would give the enlarged size.
        m_normalGeometry = m_parentWidget->geometry();
        if (screen != nullptr)
            m_parentWidget->setGeometry(screen->availableGeometry());
        m_btnMaxNormal->setIcon(QIcon(skinPath + QStringLiteral("/buttons/sys_normal.png")));
        m_btnMaxNormal->setToolTip(QCoreApplication::translate(context, "Normal"));
    }
    m_bMaximum = !m_bMaximum;
    // A double click or a drag gets here without the button being clicked, so its check is set to
    // match; setChecked does not emit clicked and so cannot call back.
    m_btnMaxNormal->setChecked(m_bMaximum);
}

void CTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bShouldMove = true;
    if (m_parentWidget != nullptr)
        m_formerMainPos = m_parentWidget->pos();
    m_formerMousePos = event->globalPosition().toPoint();
}

void CTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bShouldMove)
        return;
    // An enlarged window goes back to its normal geometry first and is then moved by hand.
    if (m_bMaximum) {
        onMaxNormal(true);
    } else if (m_FollowTitle == nullptr && m_parentWidget != nullptr && m_parentWidget->isWindow() &&
               m_parentWidget->windowHandle() != nullptr &&
               m_parentWidget->windowHandle()->startSystemMove()) {
        // The window system moves the window, which also works where a program may not place its
        // windows (Wayland); a docked follower needs the moves one by one.
        m_bShouldMove = false;
        return;
    }
    // Measured from the press, not from the last move, so no error adds up: a window at 100,50
    // pressed at 500,300 with the mouse now at 520,310 goes to 120,60.
    if (m_parentWidget != nullptr)
        m_parentWidget->move(m_formerMainPos + (event->globalPosition().toPoint() - m_formerMousePos));
    if (m_FollowTitle != nullptr && m_parentWidget != nullptr) {
        const QRect moved = m_parentWidget->geometry();
        // QRect::right() is left + width - 1, so a window at 100 and 400 wide ends at 499 and the
        // follower starts at 500.
        m_FollowTitle->moveWidget(moved.right() + 1, moved.top());
    }
}

void CTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_bShouldMove = false;
    QFrame::mouseReleaseEvent(event);
}

void CTitleBar::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && !m_bSimple)
        onMaxNormal(!m_bMaximum);
}

void CTitleBar::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    QFont font = painter.font();
    font.setPointSize(12);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(m_textColor);
    painter.drawText(rect(), int(m_textAlignment), m_titleMessage);
}

void CTitleBar::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const int cw = m_btnClose->width();
    const int y = (height() - m_btnClose->height()) / 2;
    // Placed from the right with one width for all three: in a bar 400 wide with buttons 30 wide
    // they start at 365, 333 and 301.
    const int closeX = width() - cw - 5;
    const int maxX = closeX - cw - 2;
    m_btnClose->move(closeX, y);
    m_btnMaxNormal->move(maxX, y);
    m_btnMinimal->move(maxX - cw - 2, y);
}

CDialogTitle::CDialogTitle(QWidget* parent) : CTitleBar(parent)
{
    m_btnMinimal->hide();
}

void CDialogTitle::initUI(const QString& skinPath)
{
    // Kept because onMaxNormal loads the icon again at each toggle.
    m_skinPath = skinPath;
    CTitleBar::initUI(skinPath);
    setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
}

void CDialogTitle::onMinimal()
{
    if (m_parentWidget != nullptr)
        m_parentWidget->showMinimized();
}

// The argument is ignored, as m_bMaximum alone decides the direction.
void CDialogTitle::onMaxNormal(bool)
{
    toggleMaximum(m_skinPath, "CDialogTitle");
}

void CDialogTitle::onClose()
{
    // The dialog is only hidden here, not closed or deleted; what follows is up to the receivers
    // of closed().
    if (m_parentWidget != nullptr)
        m_parentWidget->hide();
    emit closed();
}
