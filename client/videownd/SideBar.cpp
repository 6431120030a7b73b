/*
 * Draws and drives a docked bar of two toggles that open panels shared by all bars. A mouse move
 * calls expand(), and leaving starts a fade whose end, onFaded(), shrinks the bar to a strip;
 * m_bShrink then decides size, painting and hit testing. A click toggles an action, onToggled()
 * shows or hides its panel, and eventFilter() carries a panel's hiding back to the action. The
 * static counter ties the panels' life to the number of bars.
 */
#include "SideBar.h"

#include "CColorControlWidget.h"
#include "CPtzCtrlPanel.h"
#include "EdgeFade.h"

#include <QAction>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPropertyAnimation>

namespace {
constexpr int kItemHeight = 60;
constexpr int kSideBarExpandedWidth = 40;
constexpr int kIconSize = 16;
// The colour panel stands one item lower than the PTZ panel.
constexpr int kColorPanelDrop = 60;
constexpr qreal kOpacity = 0.9;
} // namespace

CPtzCtrlPanel* SideBar::m_ptzContral = nullptr;
CColorControlWidget* SideBar::m_colorContral = nullptr;
int SideBar::s_nBars = 0;

SideBar::SideBar(QWidget* parent)
    : QFrame(parent, Qt::SubWindow | Qt::FramelessWindowHint), m_animation(EdgeFade::makeFade(this))
{
    setWindowOpacity(kOpacity);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // The panels have no parent, so no widget tree would delete them; the destructor of the last
    // bar does.
    if (s_nBars++ == 0) {
        m_ptzContral = new CPtzCtrlPanel(nullptr);
        m_colorContral = new CColorControlWidget(nullptr);
        m_ptzContral->hide();
        m_colorContral->hide();
    }
    // Every bar hears a shared panel being hidden, so its own action follows.
    m_ptzContral->installEventFilter(this);
    m_colorContral->installEventFilter(this);
    // The order matters: onToggled() and eventFilter() take index 0 for the PTZ panel and index 1
    // for the colour panel.
    addAction(QStringLiteral("PTZ"));
    addAction(QStringLiteral("VideoColor"));
    connect(m_animation, &QPropertyAnimation::finished, this, &SideBar::onFaded);
}

SideBar::~SideBar()
{
    if (--s_nBars == 0) {
        delete m_ptzContral;
        delete m_colorContral;
        m_ptzContral = nullptr;
        m_colorContral = nullptr;
    }
}

void SideBar::setFader(float value)
{
    m_fader = value;
    update();
}

// Stores the host for sizeHint() and activeMove(). The bar does not move until one of the later
// calls places it.
void SideBar::setPiker(QWidget* host)
{
    raise();
    m_activer = host;
}

// With two actions the open bar is 40 by 120. The strip is 12 wide and no taller than its host, so
// a host 90 high gives 12 by 90.
QSize SideBar::sizeHint() const
{
    const int expanded = kItemHeight * int(_actions.size());
    if (!m_bShrink)
        return {kSideBarExpandedWidth, expanded};
    return {m_nShrinkWidth, m_activer != nullptr ? qMin(expanded, m_activer->height()) : expanded};
}

void SideBar::activeMove()
{
    EdgeFade::placeAtRightEdge(this, m_activer, sizeHint());
}

QAction* SideBar::addAction(const QString& text)
{
    auto* action = new QAction(text, this);
    action->setCheckable(true);
    _actions.append(action);
    connect(action, &QAction::toggled, this, [this, action](bool on) { onToggled(action, on); });
    return action;
}

QRect SideBar::actionRect(int index) const
{
    return {0, index * kItemHeight, width(), kItemHeight};
}

// A shrunken bar has no items to hit, so it yields null for any point, as does a point past the
// last item.
QAction* SideBar::actionAt(const QPoint& at) const
{
    if (m_bShrink)
        return nullptr;
    for (int i = 0; i < _actions.size(); ++i)
        if (actionRect(i).contains(at))
            return _actions[i];
    return nullptr;
}

// Shows the panel to the left of the bar, its right side touching the bar's left edge: a bar at x
// = 1000 puts a 200-wide panel at 800.
void SideBar::onToggled(QAction* action, bool checked)
{
    const bool ptz = action == _actions.value(0);
    QWidget* panel = ptz ? static_cast<QWidget*>(m_ptzContral) : m_colorContral;
    if (!checked) {
        // The hide event comes back through eventFilter(), which finds this action already
        // unchecked and stops there. Other bars with the action checked uncheck theirs.
        panel->hide();
        if (_checkedAction == action)
            _checkedAction = nullptr;
        return;
    }
    _checkedAction = action;
    const QPoint corner = mapToGlobal(QPoint(0, ptz ? 0 : kColorPanelDrop));
    // Placed once shown: a panel centres itself as it shows.
    panel->show();
    panel->move(corner.x() - panel->width(), corner.y());
    update();
}

bool SideBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide) {
        QAction* action = watched == m_ptzContral ? _actions.value(0) : _actions.value(1);
        if (action != nullptr && action->isChecked())
            action->setChecked(false);
    }
    return QFrame::eventFilter(watched, event);
}

// Opens the bar fully. The animation is stopped first, or it would go on lowering m_fader and end
// in onFaded(), which shrinks the bar again.
void SideBar::expand()
{
    m_animation->stop();
    m_bVisible = true;
    m_fader = 1.0F;
    // This runs on each mouse move, so the bar is placed again only when it really was a strip.
    if (m_bShrink) {
        m_bShrink = false;
        activeMove();
    }
    update();
}

void SideBar::onFaded()
{
    // The strip's arrow shows whole again.
    m_fader = 1.0F;
    // Set before activeMove(), whose size hint depends on it.
    m_bShrink = true;
    activeMove();
    update();
}

void SideBar::mouseMoveEvent(QMouseEvent* event)
{
    expand();
    QFrame::mouseMoveEvent(event);
}

// Begins the fade from the current fader value. A floating bar does not fade and so keeps its full
// width.
void SideBar::leaveEvent(QEvent* event)
{
    // Leaving across the right edge goes off the host: the bar stays blank until it is entered again.
    if (mapFromGlobal(QCursor::pos()).x() >= width())
        m_bVisible = false;
    if (!m_bFloating)
        EdgeFade::startFade(m_animation, m_fader);
    update();
    QFrame::leaveEvent(event);
}

void SideBar::mousePressEvent(QMouseEvent* event)
{
    _pressedAction = actionAt(event->position().toPoint());
    if (_pressedAction != nullptr) {
        // Toggled on the press, before the signal, so listeners to itemPressed already see the new
        // check state.
        _pressedAction->toggle();
        emit itemPressed(_pressedAction);
    }
    QFrame::mousePressEvent(event);
}

void SideBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (QAction* action = actionAt(event->position().toPoint()))
        emit itemClicked(action);
    _pressedAction = nullptr;
    QFrame::mouseReleaseEvent(event);
}

void SideBar::paintEvent(QPaintEvent*)
{
    if (!m_bVisible)
        return;
    QPainter p(this);
    if (m_bShrink) {
        p.setOpacity(m_fader);
        EdgeFade::paintArrow(p, height());
        return;
    }
    const int alpha = int(255 * m_fader);
    p.fillRect(rect(), QColor(40, 40, 40, int(160 * m_fader)));
    QFont font(QStringLiteral("Helvetica Neue"));
    font.setPointSize(7);
    p.setFont(font);
    for (int i = 0; i < _actions.size(); ++i) {
        const QRect item = actionRect(i);
        if (_actions[i]->isChecked())
            p.fillRect(item, QColor(255, 255, 255, alpha / 4));
        p.setPen(QColor(255, 255, 255, alpha / 3));
        p.drawLine(item.bottomLeft(), item.bottomRight());
        const QIcon icon = _actions[i]->icon();
        if (!icon.isNull())
            icon.paint(&p, QRect(item.center().x() - kIconSize / 2, item.top() + 8, kIconSize, kIconSize));
        p.setPen(QColor(255, 255, 255, alpha));
        // With an icon, the text area loses its top 16 pixels, so the text is centred in the
        // remaining 44 and sits lower.
        p.drawText(item.adjusted(0, icon.isNull() ? 0 : kIconSize, 0, 0), Qt::AlignCenter | Qt::TextWordWrap,
                   _actions[i]->text());
    }
}
