/*
 * Builds and paints a bar laid out for 300 by 52 pixels and passes its button clicks on as its own
 * signals. The buttons are children of the bar, created in the constructor but placed only when a
 * resize event arrives. The background uses the same absolute coordinates, so a change to the
 * size, the button positions or the path has to be carried through to the others.
 */
#include "tvwall/CDecoderFuncBar.h"

#include "kit/CStyleManager.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {
QToolButton* decoderFuncBarBarButton(QWidget* parent, const char* icon)
{
    auto* button = new QToolButton(parent);
    button->setFixedSize(42, 42);
    button->setIcon(QIcon(CStyleManager::styleDir() + QLatin1String(icon)));
    button->setIconSize(QSize(42, 42));
    button->setObjectName(QStringLiteral("NormalFunctionToolButton"));
    return button;
}
} // namespace

CDecoderFuncBar::CDecoderFuncBar(QWidget* parent)
    : QFrame(parent), m_btnPreProgramSave(decoderFuncBarBarButton(this, "/icon/PreProgramSave.png")),
      m_btnPreProgramResave(decoderFuncBarBarButton(this, "/icon/PreProgramResave.png")),
      m_btnAddTourPlan(decoderFuncBarBarButton(this, "/icon/AddTourPlan.png"))
{
    resize(300, 52);
    connect(m_btnPreProgramSave, &QToolButton::clicked, this, &CDecoderFuncBar::savePreProgram);
    connect(m_btnPreProgramResave, &QToolButton::clicked, this, &CDecoderFuncBar::saveAsPreProgram);
    connect(m_btnAddTourPlan, &QToolButton::clicked, this, &CDecoderFuncBar::addTourPlan);
}

QSize CDecoderFuncBar::minimumSizeHint() const
{
    return QSize(300, 52);
}

void CDecoderFuncBar::resizeEvent(QResizeEvent* event)
{
    // Each button is 42 wide and starts 79 after the one before, leaving gaps of 37. The row ends
    // at 208 + 42 = 250, so 50 pixels stay free on both sides of a 300-pixel bar.
    m_btnPreProgramSave->move(50, 0);
    m_btnPreProgramResave->move(129, 0);
    m_btnAddTourPlan->move(208, 0);
    QFrame::resizeEvent(event);
}

void CDecoderFuncBar::paintEvent(QPaintEvent*)
{
    QPainterPath path(QPointF(265, 25));
    // The outline runs counter-clockwise from the upper right, and arcTo draws a line to the start
    // of its arc. The result is wider at the bottom (20 to 280) than at the top.
    path.arcTo(QRectF(245, 20.5, 20, 10), 0, 90);
    path.lineTo(45, 21);
    path.arcTo(QRectF(35, 20, 20, 10), 90, 90);
    path.lineTo(20, 45);
    path.arcTo(QRectF(20, 40, 10, 10), 180, 90);
    path.lineTo(275, 50);
    path.arcTo(QRectF(270, 40, 10, 10), 270, 90);
    path.closeSubpath();
    QLinearGradient fill(0, 0, 0, 52);
    fill.setColorAt(0, QColor(42, 68, 63));
    fill.setColorAt(1, QColor(25, 25, 25));
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(fill);
    painter.setPen(QPen(Qt::red, 2));
    painter.drawPath(path);
}
