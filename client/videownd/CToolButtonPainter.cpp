#include "CToolButtonPainter.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolButton>

CToolButtonPainter* CToolButtonPainter::s_instance = nullptr;

CToolButtonPainter* CToolButtonPainter::Instance()
{
    if (!s_instance)
        s_instance = new CToolButtonPainter();
    return s_instance;
}

void CToolButtonPainter::UnInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

bool CToolButtonPainter::eventFilter(QObject* watched, QEvent* event)
{
    auto* button = qobject_cast<QToolButton*>(watched);
    if (!button || event->type() != QEvent::Paint)
        return QObject::eventFilter(watched, event);
    QStylePainter painter(button);
    QStyleOptionToolButton option;
    initStyleOption(button, &option);
    painter.drawComplexControl(QStyle::CC_ToolButton, option);
    return true;
}

void CToolButtonPainter::initStyleOption(QToolButton* button, QStyleOptionToolButton* option)
{
    if (!button || !option)
        return;
    option->initFrom(button);
    option->iconSize = button->iconSize();
    option->text = button->text();
    option->icon = button->icon();
    option->arrowType = button->arrowType();
    if (button->isDown())
        option->state |= QStyle::State_Sunken | QStyle::State_AutoRaise;
    if (button->isChecked())
        option->state |= QStyle::State_On | QStyle::State_Selected;
    if (button->autoRaise())
        option->state |= QStyle::State_AutoRaise;
    if (!button->isChecked() && !button->isDown())
        option->state |= QStyle::State_Raised;
    option->subControls = QStyle::SC_ToolButton;
    option->activeSubControls = QStyle::SC_None;
    option->features = QStyleOptionToolButton::None;
    if (button->popupMode() == QToolButton::MenuButtonPopup) {
        option->subControls |= QStyle::SC_ToolButtonMenu;
        option->features |= QStyleOptionToolButton::MenuButtonPopup;
    }
    if (!button->isDown()) {
        option->state |= QStyle::State_Sunken;
        option->activeSubControls |= QStyle::SC_ToolButton;
    }
    if (option->arrowType != Qt::NoArrow)
        option->features |= QStyleOptionToolButton::Arrow;
    if (button->popupMode() == QToolButton::DelayedPopup)
        option->features |= QStyleOptionToolButton::PopupDelay;
    Qt::ToolButtonStyle style = button->toolButtonStyle();
    if (style == Qt::ToolButtonFollowStyle)
        style = Qt::ToolButtonStyle(button->style()->styleHint(QStyle::SH_ToolButtonStyle, option, button));
    if (style == Qt::ToolButtonTextBesideIcon && button->defaultAction() &&
        button->defaultAction()->priority() < QAction::NormalPriority)
        style = Qt::ToolButtonIconOnly;
    option->toolButtonStyle = style;
    if (option->icon.isNull() && option->arrowType == Qt::NoArrow) {
        if (!option->text.isEmpty())
            option->toolButtonStyle = Qt::ToolButtonTextOnly;
        else if (option->toolButtonStyle != Qt::ToolButtonTextOnly)
            option->toolButtonStyle = Qt::ToolButtonIconOnly;
    }
    option->pos = button->pos();
    option->font = button->font();
}
