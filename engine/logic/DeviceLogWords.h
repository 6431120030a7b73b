#pragma once

#include "OlvarClientDefine.h"

#include <QByteArray>

// Turns a device log entry's event word and text into the log group (subType), the item number
// (DescrType) and the readable UserName and DescrInfo of the record; other fields stay as they are.
void getLogTypeData(const QByteArray& word, const QByteArray& text, Olvar_LogInfo& out);
