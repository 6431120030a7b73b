/*
 * Shows a dimmed dialog with a separate box window centred over it. The box is a child of the
 * dialog but has the window flag, so it has its own opacity, is placed in screen coordinates and
 * must be shown explicitly. The dialog handles its placing, showing and rounded outline, while the
 * box paints its own title.
 */
#include "kit/CFancyDialog.h"

#include "kit/CStyleManager.h"
#include "kit/RoundedMask.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

namespace {
constexpr QSize kSize(400, 300);
constexpr int kFancyDialogCornerRadius = 15;
constexpr int kFancyTitleHeight = 38;
constexpr int kFancyDialogMargin = 6;
constexpr qreal kShadeOpacity = 0.5;
} // namespace

CWindow::CWindow(QWidget* parent) : QFrame(parent, Qt::Window | Qt::FramelessWindowHint) {}

void CWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), CStyleManager::color(Color_BoxDialogBack));
    QLinearGradient title(0, 0, 0, kFancyTitleHeight);
    title.setColorAt(0, CStyleManager::color(Color_BoxDialogTitleBackBegin));
    title.setColorAt(1, CStyleManager::color(Color_BoxDialogTitleBackEnd));
    painter.fillRect(QRect(0, 0, width(), kFancyTitleHeight), title);
    painter.setPen(CStyleManager::color(Color_BoxDialogTitleText));
    painter.drawText(QRect(12, 0, width() - 24, kFancyTitleHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     windowTitle());
}

CFancyDialog::CFancyDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_box(new CWindow(this))
{
    setWindowOpacity(kShadeOpacity);
    resize(kSize);
    // The top margin equals the painted title's height, which keeps a layout in the box clear of
    // it.
    m_box->setContentsMargins(kFancyDialogMargin, kFancyTitleHeight, kFancyDialogMargin, kFancyDialogMargin);
    m_box->setMinimumSize(kSize);
    m_box->installEventFilter(this);
}

bool CFancyDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The mask is made for one size, so every resize needs a new one.
    if (watched == m_box && event->type() == QEvent::Resize)
        m_box->setMask(roundedMask(m_box->size(), kFancyDialogCornerRadius));
    return QDialog::eventFilter(watched, event);
}

void CFancyDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::darkGray);
}

void CFancyDialog::resizeEvent(QResizeEvent* event)
{
    // The dialog's position is added because the box uses screen coordinates. A 1000 by 700 shade
    // at (100, 50) puts a 400 by 300 box at (400, 250).
    m_box->move(pos() + QPoint((width() - m_box->width()) / 2, (height() - m_box->height()) / 2));
    QDialog::resizeEvent(event);
}

void CFancyDialog::showEvent(QShowEvent* event)
{
    m_box->show();
    QDialog::showEvent(event);
}
