/*
 * Shows the number of unprocessed alarms in a small frameless window, with a picture that moves
 * while the number is above zero. The window has two ways of being placed: docked, where an event
 * filter on the dock area and its window makes placeInDock() run again, or free, once the operator
 * has dragged it. The mouse handlers share m_pressOpens to tell a click, which asks for the alarm
 * page, from a drag. Showing and hiding goes through onSetAlarmTipWidget(), which also sends out
 * the matching menu text.
 */
#include "mainwnd/CDesktopInfoTipWidget.h"

#include "app/CFuncWidgetManager.h"
#include "kit/CStyleManager.h"
#include "kit/FunctionWidget.h"
#include "kit/RoundedMask.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMovie>

#include <utility>

namespace {
constexpr int kDesktopInfoTipWidgetCornerRadius = 27;
constexpr double kDesktopInfoTipWidgetOpacity = 0.85;
constexpr int kNumberPointSize = 28;
// Between the tip and the buttons right of its dock.
constexpr int kDockMargin = 10;
} // namespace

CDesktopInfoTipWidget::CDesktopInfoTipWidget(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_movieLabel(new QLabel(this)), m_info(new QLabel(QStringLiteral("0"), this)),
      m_movie(
          new QMovie(CStyleManager::styleDir() + QStringLiteral("/image/alarmtip.gif"), QByteArray(), this))
{
    setObjectName(QStringLiteral("DesktopInfoTipWidget"));
    resize(141, 45);
    setWindowOpacity(kDesktopInfoTipWidgetOpacity);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_movieLabel, 0, 2);
    grid->addWidget(m_info, 0, 3);
    QFont font(QStringLiteral("Arial"), kNumberPointSize);
    font.setWeight(QFont::Bold);
    m_info->setFont(font);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setObjectName(QStringLiteral("DesktopInfoLabel"));

    // Starting the movie decodes its first frame, which is the only way its size is learnt here.
    // If the picture cannot be loaded the height is 0 and the window keeps its 45 pixels.
    m_movie->start();
    const QSize frame = m_movie->currentPixmap().size();
    m_movie->stop();
    m_movieLabel->setMovie(m_movie);
    m_movieLabel->setAlignment(Qt::AlignCenter);
    m_movieLabel->setObjectName(QStringLiteral("DesktopInfoForwordMovie"));
    m_movieLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (frame.height() > 0)
        setFixedHeight(frame.height());

    setToolTip(tr("Click to see the messages"));
    // Sets the text, the colour and the stopped movie for an empty count, so the tip is consistent
    // before the first real number arrives.
    onUpdateUnprocessedInfoNum(0, 0);
    CFuncWidgetManager* pages = CFuncWidgetManager::Instance();
    connect(this, &CDesktopInfoTipWidget::setActionText, pages, &CFuncWidgetManager::onSetActionText);
    connect(pages, &CFuncWidgetManager::setAlarmTipWidget, this, &CDesktopInfoTipWidget::onSetAlarmTipWidget);
}

void CDesktopInfoTipWidget::onUpdateUnprocessedInfoNum(int, int unprocessed)
{
    // The skin's style sheet outranks a palette, so the colour goes in a style sheet; zero takes the
    // skin's text colour, which stays readable on a dark skin.
    const QColor colour = unprocessed <= 0 ? CStyleManager::color(Color_StaticText) : QColor(Qt::red);
    m_info->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    if (unprocessed <= 0) {
        m_info->setText(QStringLiteral("0"));
        m_movie->stop();
    } else {
        // start() does nothing on a running movie, so a changed number does not make the animation
        // jump back.
        m_info->setText(QStringLiteral("%1").arg(unprocessed));
        m_movie->start();
    }
}

void CDesktopInfoTipWidget::onSetAlarmTipWidget()
{
    // The switch follows _bShowThis and not isVisible(). It starts out true, so the first call
    // hides the tip. The text sent names what the next call will do.
    if (_bShowThis) {
        emit setActionText(tr("Show alarm tip"));
        hide();
        _bShowThis = false;
    } else {
        emit setActionText(tr("Hide alarm tip"));
        show();
        _bShowThis = true;
    }
}

void CDesktopInfoTipWidget::dockTo(QWidget* area)
{
    // m_dock clears itself when the area is destroyed, so a dock that is gone is skipped here. The
    // old filters come off first, or the former window would go on sending its events here.
    if (m_dock != nullptr) {
        m_dock->removeEventFilter(this);
        m_dock->window()->removeEventFilter(this);
    }
    m_dock = area;
    if (area == nullptr)
        return;
    area->installEventFilter(this);
    // The area's position is relative to its parent, so it gets no move event when the whole
    // window moves. That is why the window is watched too.
    area->window()->installEventFilter(this);
    placeInDock();
}

int CDesktopInfoTipWidget::dockedWidth() const
{
    return width() + 2 * kDockMargin;
}

void CDesktopInfoTipWidget::stayAbove(QWidget* window)
{
    // A window manager keeps a window's own tool window above it, also in the layer of a window that
    // fills the screen, and stacks the window's later dialogs above both; an always-on-top window is
    // stacked in a layer of its own, below the first and above the others.
    const bool shown = isVisible();
    // setParent() hides the widget, so the visibility is read before it and restored after it.
    // Starting from windowFlags() keeps the frameless flag.
    setParent(window, (windowFlags() | Qt::Tool) & ~Qt::WindowStaysOnTopHint);
    if (shown)
        show();
}

// Needs a dock; both callers make sure of it. QRect::right() is left + width - 1, hence the + 1.
// An area 161 wide at x = 1000 puts a tip 141 wide at 1160 + 1 - 10 - 141 = 1010, which leaves 10
// pixels on either side.
void CDesktopInfoTipWidget::placeInDock()
{
    const QRect area(m_dock->mapToGlobal(QPoint(0, 0)), m_dock->size());
    move(area.right() + 1 - kDockMargin - width(), area.top() + (area.height() - height()) / 2);
}

bool CDesktopInfoTipWidget::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Move || type == QEvent::Resize || type == QEvent::Show) && m_dock != nullptr &&
        (watched == m_dock || watched == m_dock->window()))
        placeInDock();
    // The events are only observed and go on to the dock and its window.
    return QWidget::eventFilter(watched, event);
}

void CDesktopInfoTipWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Where the pointer holds the tip, so that a drag moves the tip without a jump to its
        // corner.
        m_pressOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
        m_pressOpens = true;
        event->accept();
    } else if (event->button() == Qt::RightButton) {
        if (_menuTool == nullptr) {
            _menuTool = new QMenu(this);
            connect(_menuTool->addAction(tr("Hide")), &QAction::triggered, this,
                    &CDesktopInfoTipWidget::onSetAlarmTipWidget);
        }
        _menuTool->popup(event->globalPosition().toPoint());
    }
}

void CDesktopInfoTipWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        // The operator's place for the tip outranks the dock.
        dockTo(nullptr);
        // The release that ends this drag must not count as a click.
        m_pressOpens = false;
        move(event->globalPosition().toPoint() - m_pressOffset);
        event->accept();
    }
}

void CDesktopInfoTipWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // The flag is read and cleared in one step, but only for the left button: releasing another
    // button leaves a pending left click alone.
    if (event->button() != Qt::LeftButton || !std::exchange(m_pressOpens, false))
        return;
    event->accept();
    emit showFunction(Widget_AlarmInfo);
}

void CDesktopInfoTipWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        m_pressOpens = false;
        emit showFunction(Widget_AlarmInfo);
    }
}

void CDesktopInfoTipWidget::resizeEvent(QResizeEvent* event)
{
    // The mask is made for one size, so it is renewed on each resize.
    setMask(roundedMask(size(), kDesktopInfoTipWidgetCornerRadius));
    QWidget::resizeEvent(event);
}
