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
    const int w = dialog->width();
    const int h = CMainIni::currentBoxDialogTitleHeight();
    QPainter painter(dialog);
    QLinearGradient gradient(0, 0, 0, kGradientHeight);
    gradient.setColorAt(0, CStyleManager::color(Color_BoxDialogTitleBackBegin));
    gradient.setColorAt(1, CStyleManager::color(Color_BoxDialogTitleBackEnd));
    const QRect title(QPoint(1, 1), QPoint(w - 2, h));
    painter.fillRect(title, gradient);
    painter.setOpacity(kPartOpacity);
    painter.fillRect(QRect(QPoint(1, h), QPoint(w - 2, h + 2)),
                     CStyleManager::color(Color_BoxDialogTitlePartBack));
    painter.setOpacity(1);
    QFont font = painter.font();
    font.setPointSize(CMainIni::currentBoxDialogTitleTextFontSize());
    font.setWeight(QFont::Bold);
    painter.setFont(font);
    painter.setPen(CStyleManager::color(Color_BoxDialogTitleText));
    painter.drawText(title, Qt::AlignHCenter | Qt::AlignVCenter, dialog->windowTitle());
}

bool moveByFreeSpot(QWidget* window, QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || window->childAt(event->position().toPoint()) != nullptr)
        return false;
    QWindow* handle = window->windowHandle();
    return handle != nullptr && handle->startSystemMove();
}
