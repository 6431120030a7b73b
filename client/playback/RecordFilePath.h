#pragma once

#include "OlvarClientDefine.h"

#include <QString>

// A local record file named by its path in a record's fixed file name field.
namespace RecordFilePath {

// Whether the path fits the field with its terminating zero; a cut path would name another file.
bool fits(const QString& path);
// A local record of that file; the path must fit.
Olvar_RecordInfo localRecord(const QString& path);

} // namespace RecordFilePath
