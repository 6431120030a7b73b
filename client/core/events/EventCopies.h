#pragma once

#include "core/CEngineEvent.h"

#include <QByteArray>

#include <cstring>
#include <optional>

namespace EventCopies {

// The copy of what the event's data pointed at, or none when the engine sent a null pointer.
inline std::optional<QByteArray> Sent(const CEngineEvent& e)
{
    return e.hasData() ? std::optional<QByteArray>(e.copy) : std::nullopt;
}

// Fills record from an event's copy of it; a copy of another size (none sent, a short one) leaves the
// record as it was and says so.
template <class TRecord> bool CopyRecord(const QByteArray& copy, TRecord& record)
{
    if (copy.size() != static_cast<qsizetype>(sizeof(TRecord)))
        return false;
    std::memcpy(&record, copy.constData(), sizeof(TRecord));
    return true;
}

} // namespace EventCopies
