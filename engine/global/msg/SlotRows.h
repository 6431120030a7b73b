#pragma once

#include "FixedText.h"
#include "global/InnerMsg.h"

#include <QByteArray>
#include <QPoint>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <tuple>
#include <type_traits>

// A message struct lists its slots once, as rows of (field, slot) in `kSlots`; KORVI_SLOT_CODEC makes its
// fromInner and toInner from them, so adding a value is one field and one row. A number or flag travels
// in a number slot, a window handle or pointer in a pointer slot, a text, point or record in a text slot.

// How a text travels in its 256 bytes.
enum class TextSlot
{
    Cut,          // cut to fit with its terminating zero, never inside a character
    Bytes,        // at most 255 bytes, cut there even inside a character, the rest of the slot cleared
    WholeOrEmpty, // a text that does not fit travels empty, where one cut to fit would say something else
};

// A text slot's bytes up to its first zero or its end, and the same cut to fit with its terminating
// zero, never inside a character.
inline QByteArray ReadTextSlot(const char (&slot)[256])
{
    return QByteArray(slot, qstrnlen(slot, sizeof slot));
}
inline void WriteTextSlot(char (&slot)[256], const QByteArray& text)
{
    CopyFixedText(slot, sizeof slot, text);
}

inline QByteArray ReadByteTextSlot(const char (&slot)[256])
{
    return QByteArray(slot, qstrnlen(slot, sizeof slot - 1));
}
inline void WriteByteTextSlot(char (&slot)[256], const QByteArray& text)
{
    std::memset(slot, 0, sizeof slot);
    std::memcpy(slot, text.constData(), std::min(std::size_t(text.size()), sizeof slot - 1));
}

inline void WriteTextSlotOrEmpty(char (&slot)[256], const QByteArray& text)
{
    std::memset(slot, 0, sizeof slot);
    if (FitsFixedText(sizeof slot, text))
        std::memcpy(slot, text.constData(), std::size_t(text.size()));
}

namespace slotrows {

using Text = char[256];

template <typename F, typename S, TextSlot K> F Read(const S& slot)
{
    if constexpr (std::is_same_v<S, void*>) {
        if constexpr (std::is_pointer_v<F>)
            return static_cast<F>(slot);
        else
            return reinterpret_cast<F>(slot);
    } else if constexpr (std::is_same_v<S, Text>) {
        if constexpr (std::is_same_v<F, QByteArray>) {
            return K == TextSlot::Bytes ? ReadByteTextSlot(slot) : ReadTextSlot(slot);
        } else if constexpr (std::is_same_v<F, QPoint>) {
            int32_t xy[2];
            std::memcpy(xy, slot, sizeof xy);
            return QPoint(xy[0], xy[1]);
        } else {
            static_assert(std::is_trivially_copyable_v<F> && sizeof(F) <= sizeof(Text));
            F value{};
            std::memcpy(static_cast<void*>(&value), slot, sizeof value);
            return value;
        }
    } else if constexpr (std::is_same_v<F, bool>) {
        return slot != 0;
    } else {
        return static_cast<F>(slot);
    }
}

template <typename F, typename S, TextSlot K> void Write(S& slot, const F& value)
{
    if constexpr (std::is_same_v<S, void*>) {
        if constexpr (std::is_pointer_v<F>)
            slot = const_cast<void*>(static_cast<const void*>(value));
        else
            slot = reinterpret_cast<void*>(value);
    } else if constexpr (std::is_same_v<S, Text>) {
        if constexpr (std::is_same_v<F, QByteArray>) {
            if constexpr (K == TextSlot::Bytes)
                WriteByteTextSlot(slot, value);
            else if constexpr (K == TextSlot::WholeOrEmpty)
                WriteTextSlotOrEmpty(slot, value);
            else
                WriteTextSlot(slot, value);
        } else if constexpr (std::is_same_v<F, QPoint>) {
            const int32_t xy[2] = {value.x(), value.y()};
            std::memset(slot, 0, sizeof slot);
            std::memcpy(slot, xy, sizeof xy);
        } else {
            std::memset(slot, 0, sizeof slot);
            std::memcpy(slot, static_cast<const void*>(&value), sizeof value);
        }
    } else {
        slot = static_cast<S>(value);
    }
}

// A field and the slot it travels in.
template <typename M, typename F, typename S, TextSlot K> struct Row
{
    F M::*field;
    S Inner_Msg::*slot;

    template <typename T> void get(const Inner_Msg& msg, T& out) const
    {
        out.*field = Read<F, S, K>(msg.*slot);
    }
    template <typename T> void put(const T& in, Inner_Msg& msg) const
    {
        Write<F, S, K>(msg.*slot, in.*field);
    }
};

// A number kept in a text slot at its offset in bytes.
template <typename M, typename F, std::size_t At> struct TextPlaceRow
{
    F M::*field;
    Text Inner_Msg::*slot;

    template <typename T> void get(const Inner_Msg& msg, T& out) const
    {
        std::memcpy(&(out.*field), (msg.*slot) + At, sizeof(F));
    }
    template <typename T> void put(const T& in, Inner_Msg& msg) const
    {
        std::memcpy((msg.*slot) + At, &(in.*field), sizeof(F));
    }
};

} // namespace slotrows

template <typename M, typename F, typename S>
constexpr slotrows::Row<M, F, S, TextSlot::Cut> InSlot(F M::*field, S Inner_Msg::*slot)
{
    return {field, slot};
}
template <TextSlot K, typename M>
constexpr slotrows::Row<M, QByteArray, slotrows::Text, K> TextInSlot(QByteArray M::*field,
                                                                     slotrows::Text Inner_Msg::*slot)
{
    return {field, slot};
}
template <std::size_t At, typename M, typename F>
constexpr slotrows::TextPlaceRow<M, F, At> InTextPlace(F M::*field, slotrows::Text Inner_Msg::*slot)
{
    static_assert(std::is_arithmetic_v<F> && At + sizeof(F) <= sizeof(slotrows::Text));
    return {field, slot};
}

template <typename T> T ReadSlots(const Inner_Msg& msg)
{
    T fields{};
    std::apply([&](const auto&... row) { (row.get(msg, fields), ...); }, T::kSlots);
    return fields;
}

template <typename T> void WriteSlots(const T& fields, Inner_Msg& msg)
{
    std::apply([&](const auto&... row) { (row.put(fields, msg), ...); }, T::kSlots);
}

// The codec of a struct that lists its slots in kSlots.
#define KORVI_SLOT_CODEC(TMsg)                                                                               \
    static TMsg fromInner(const Inner_Msg& msg)                                                              \
    {                                                                                                        \
        return ReadSlots<TMsg>(msg);                                                                         \
    }                                                                                                        \
    void toInner(Inner_Msg& msg) const                                                                       \
    {                                                                                                        \
        WriteSlots(*this, msg);                                                                              \
    }
