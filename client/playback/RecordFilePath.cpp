/*
 * Names a local file by writing its path, in the local 8-bit encoding, into an otherwise zeroed
 * record.
 */
#include "playback/RecordFilePath.h"

#include <algorithm>
#include <cstring>

namespace RecordFilePath {

bool fits(const QString& path)
{
    return path.toLocal8Bit().size() < qsizetype(sizeof(Olvar_RecordInfo::sFileName));
}

Olvar_RecordInfo localRecord(const QString& path)
{
    Olvar_RecordInfo record{};
    const QByteArray bytes = path.toLocal8Bit();
    // At most field size minus one bytes are copied, so the last stays zero.
    std::memcpy(record.sFileName, bytes.constData(),
                std::min<std::size_t>(std::size_t(bytes.size()), sizeof record.sFileName - 1));
    return record;
}

} // namespace RecordFilePath
