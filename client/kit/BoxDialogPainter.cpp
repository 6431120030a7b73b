/*
 * Paints a dialog's title bar, with colours and sizes from the current style or from the caller,
 * and lets a frameless spot drag the window.
 */
#include "kit/BoxDialogPainter.h"

#include "ini/CMainIni.h"
#include "kit/CStyleManager.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>
#include <QWindow>

namespace {
constexpr int kGradientHeight = 65;
constexpr double kPartOpacity = 0.6;
} // namespace

void paintBoxDialogTitle(QWidget* dialog)
{
    paintBoxDialogTitle(dialog, {CStyleManager::color(Color_BoxDialogTitleBackBegin),
                                 CStyleManager::color(Color_BoxDialogTitleBackEnd),
                                 CStyleManager::color(Color_BoxDialogTitlePartBack),
                                 CStyleManager::color(Color_BoxDialogTitleText),
                                 CMainIni::currentBoxDialogTitleHeight(),
                                 CMainIni::currentBoxDialogTitleTextFontSize()});
}

// Call it from the dialog's paintEvent, since it opens its own painter on the widget.
void paintBoxDialogTitle(QWidget* dialog, const BoxTitleStyle& style)
{
    const int w = dialog->width();
    const int h = style.height;
    QPainter painter(dialog);
    // The blend spans 65 pixels whatever the title height, so a 30 pixel title stops before
    // halfway.
    QLinearGradient gradient(0, 0, 0, kGradientHeight);
    gradient.setColorAt(0, style.begin);
    gradient.setColorAt(1, style.end);
    // Both corners are inclusive: a width of 400 fills x 1 to 398.
    const QRect title(QPoint(1, 1), QPoint(w - 2, h));
    painter.fillRect(title, gradient);
    painter.setOpacity(kPartOpacity);
    // Three rows, h to h + 2; the first overlaps the title's last row.
    painter.fillRect(QRect(QPoint(1, h), QPoint(w - 2, h + 2)), style.part);
    painter.setOpacity(1);
    QFont font = painter.font();
    font.setPointSize(style.fontSize);
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(style.text);
    painter.drawText(title, Qt::AlignHCenter | Qt::AlignVCenter, dialog->windowTitle());
}

bool moveByFreeSpot(QWidget* window, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || window->childAt(event->position().toPoint()) != nullptr)
        return false;
    // Null until the native window exists, and for a child widget without one.
    QWindow* handle = window->windowHandle();
    return handle != nullptr && handle->startSystemMove();
}
