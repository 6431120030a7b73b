/*
 * Switches the strip between a narrow arrow and a wide grey panel. A mouse move stops any running
 * fade and expands it, leaving starts the fade if it is docked, and the end of the fade shrinks it
 * again. The animation drives the fader property, and each step repaints with that opacity.
 */
#include "CFancyTabBar.h"

#include "EdgeFade.h"

#include <QPainter>
#include <QPropertyAnimation>

namespace {
constexpr int kExpandedWidth = 80;
constexpr int kHeight = 200;
constexpr int kGrey = 100;
constexpr int kFillAlpha = 80;
} // namespace

CFancyTabBar::CFancyTabBar(QWidget* parent)
    : QFrame(parent, Qt::FramelessWindowHint), m_animation(EdgeFade::makeFade(this))
{
    // Without tracking, Qt sends move events only while a button is held, and hovering would not
    // expand the strip.
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
    resize(m_nShrinkWidth, kHeight);
    connect(m_animation, &QPropertyAnimation::finished, this, &CFancyTabBar::onFaded);
}

void CFancyTabBar::setFader(float value)
{
    m_fader = value;
    update();
}

void CFancyTabBar::setParent(QWidget* host)
{
    m_activer = host;
    if (!m_bFloating) {
        QFrame::setParent(host, Qt::FramelessWindowHint);
        return;
    }
    QFrame::setParent(nullptr, Qt::Window | Qt::FramelessWindowHint);
    if (host != nullptr)
        move(host->mapToGlobal(host->rect().topRight()));
}

void CFancyTabBar::mouseMoveEvent(QMouseEvent* event)
{
    m_animation->stop();
    m_fader = 1.0F;
    m_bShrink = false;
    EdgeFade::placeAtRightEdge(this, m_activer, QSize(kExpandedWidth, kHeight));
    update();
    emit mouseEnter();
    QFrame::mouseMoveEvent(event);
}

void CFancyTabBar::leaveEvent(QEvent* event)
{
    if (!m_bFloating)
        EdgeFade::startFade(m_animation, m_fader);
    QFrame::leaveEvent(event);
}

void CFancyTabBar::onFaded()
{
    // Opacity returns to full because the same value paints the arrow, which would otherwise stay
    // faded out.
    m_fader = 1.0F;
    m_bShrink = true;
    EdgeFade::placeAtRightEdge(this, m_activer, QSize(m_nShrinkWidth, kHeight));
    update();
}

void CFancyTabBar::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setOpacity(m_fader);
    if (m_bShrink) {
        EdgeFade::paintArrow(p, height());
        return;
    }
    p.fillRect(rect(), QColor(kGrey, kGrey, kGrey, int(kFillAlpha * m_fader)));
}
