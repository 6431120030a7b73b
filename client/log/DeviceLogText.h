#pragma once

#include <QString>

// What the device log tab shows of one entry: the category (Type column), the sub-type and the
// remark (Remark column). Texts are translated in the context of the device log tab.
struct DeviceLogText
{
    QString category;
    QString subType;
    QString remark;
};

// The engine has reduced the device's entry to a category, a sub-type within it and its data.
DeviceLogText DeviceLogTexts(int category, int subType, const QString& data);
