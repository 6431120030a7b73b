#pragma once

#include "core/CEngineEvent.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// Table checks of the program's event codecs: an event with a distinct value in every slot, and each
// field compared with the slot it must come from, so a field read from another slot fails.
namespace EventSlots {

enum class Slot
{
    Event,
    Device,
    A,
    B,
    C,
    Data,
    Data2,
    Copy,
    Copy2
};

// An event of this kind and event code with a distinct value in every other slot. The copy holds
// copySize bytes where a record travels in it, a text otherwise.
CEngineEvent Distinct(int32_t kind, int32_t event, std::size_t copySize = 0);
// The event with one slot zeroed (a copy emptied).
CEngineEvent Cleared(CEngineEvent e, Slot slot);

template <class T> QByteArray Value(const T& value)
{
    if constexpr (std::is_pointer_v<T>)
        return QByteArray::number(static_cast<qlonglong>(reinterpret_cast<intptr_t>(value)));
    else
        return QByteArray::number(static_cast<qlonglong>(value));
}
inline QByteArray Value(const QByteArray& value)
{
    return value;
}
inline QByteArray Value(const std::optional<QByteArray>& value)
{
    return value.value_or("(none)");
}
template <class TRecord> QByteArray Bytes(const TRecord& record)
{
    return QByteArray(reinterpret_cast<const char*>(&record), static_cast<qsizetype>(sizeof(record)));
}

struct Field
{
    const char* name;
    QByteArray value;
    Slot slot;
};
// Each field holds the value of its slot in e.
void ExpectFields(const CEngineEvent& e, const std::vector<Field>& fields);

struct Flag
{
    const char* name;
    Slot slot;
    std::function<bool(const CEngineEvent&)> read;
};
// Each flag is set on e and clear once its own slot alone is zeroed.
void ExpectFlags(const CEngineEvent& e, const std::vector<Flag>& flags);

} // namespace EventSlots
