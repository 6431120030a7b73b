#pragma once

#include <QIcon>
#include <QMetaType>
#include <QString>

class QWidget;

// One function tab: an entry of a window's function table and the payload of the tab signals.
struct sTabInfo
{
    int index = 0;
    QString name;
    QIcon icon;
    bool bCanClose = false;
    // Not owned; null until the page manager has built the page.
    QWidget* widgetContent = nullptr;
};
Q_DECLARE_METATYPE(sTabInfo)
