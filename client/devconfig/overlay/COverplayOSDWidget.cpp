/*
 * Draws a text on a white widget that the operator drags about inside a picture. setPicRect takes
 * the text and turns the picture's rectangle into limits for the widget's top left corner; the
 * mouse handlers then move it between a press and a release. The limits depend on the widget's
 * size, so it has to be sized before setPicRect is called.
 */
#include "devconfig/overlay/COverplayOSDWidget.h"

#include "ini/CMainIni.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

namespace {
constexpr int kFontScale = 22;

// The height of a window caption; X11 window managers do not report theirs, so the style's is used.
int CaptionHeight()
{
    // At least 1, because the constructor divides by it.
    return std::max(1, QApplication::style()->pixelMetric(QStyle::PM_TitleBarHeight));
}
} // namespace

// The division is in whole numbers: a GUI font size of 12 and a caption of 24 give 12 * 22 / 24 =
// 11.
COverplayOSDWidget::COverplayOSDWidget(QWidget* parent, int type)
    : QWidget(parent), m_label(new QLabel(this)), m_nType(type),
      m_nFontSize(CMainIni::currentGUIFontSize() * kFontScale / CaptionHeight())
{
    setObjectName(QStringLiteral("OverPlayOSDLabel"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(m_label);
    // paintEvent draws the text itself; a visible label would show it a second time.
    m_label->hide();
}

void COverplayOSDWidget::setPicRect(const QRect& picture, const QString& text)
{
    m_nWidth = picture.width();
    m_nHeight = picture.height();
    m_nMinWidth = picture.x();
    m_nMinHeight = picture.y();
    // The limits are for the left and top edges, so the widget's own size comes off: a picture at
    // x 10, 400 wide, with a widget 100 wide gives at most 310.
    m_nMaxWidth = picture.x() + picture.width() - width();
    m_nMaxHeight = picture.y() + picture.height() - height();
    m_strName = text;
    m_label->setText(text);
    m_curRect = geometry();
    m_curPos = pos();
    update();
}

void COverplayOSDWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    QFont font(QStringLiteral("Microsoft-YaHei"));
    font.setPointSize(std::max(1, m_nFontSize));
    painter.setFont(font);
    painter.drawText(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)), Qt::AlignLeft | Qt::AlignVCenter,
                     m_strName);
    QWidget::paintEvent(event);
}

void COverplayOSDWidget::enterEvent(QEnterEvent*)
{
    setCursor(Qt::SizeAllCursor);
}

void COverplayOSDWidget::leaveEvent(QEvent*)
{
    setCursor(Qt::ArrowCursor);
}

void COverplayOSDWidget::mousePressEvent(QMouseEvent* event)
{
    // A second button pressed during a drag must not replace the starting point.
    if (m_bPress)
        return;
    m_bPress = true;
    m_curPos = event->globalPosition().toPoint();
    m_curRect = geometry();
}

void COverplayOSDWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_bPress)
        return;
    const QPoint global = event->globalPosition().toPoint();
    const auto clamp = [](int value, int low, int high) {
        return value > high ? high : (value < low ? low : value);
    };
    // Each move is reckoned from the press, not from the last event, so a pointer that overshoots
    // the picture and comes back finds the widget under it again. Pressed at 500 with the widget
    // at 40, a pointer at 530 asks for 70.
    move(clamp(m_curRect.x() + global.x() - m_curPos.x(), m_nMinWidth, m_nMaxWidth),
         clamp(m_curRect.y() + global.y() - m_curPos.y(), m_nMinHeight, m_nMaxHeight));
}

void COverplayOSDWidget::mouseReleaseEvent(QMouseEvent*)
{
    m_bPress = false;
    m_curRect = geometry();
    m_curPos = pos();
}
