#pragma once

#include "FixedText.h"
#include "global/InnerMsg.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>

// A message family's structs name the bus's numbered slots once: each struct's fromInner reads and
// toInner writes exactly the slots its operation uses, so no other code reads a slot by number.
// toInner writes the struct's own slots into a message the caller owns and leaves every other
// slot as it was, so an answer can be filled into the request it answers.

// A zeroed request carrying the struct's fields, for a struct bound to one operation (kOperate).
template <typename TMsg> Inner_Msg MakeInnerRequest(const TMsg& fields)
{
    Inner_Msg msg{};
    msg.nOperate = TMsg::kOperate;
    msg.nMsgType = LMT_Request;
    fields.toInner(msg);
    return msg;
}

// The same as a notify, for an operation the bus carries without an answer.
template <typename TMsg> Inner_Msg MakeInnerNotify(const TMsg& fields)
{
    Inner_Msg msg = MakeInnerRequest(fields);
    msg.nMsgType = LMT_Notify;
    return msg;
}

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

// The playback family's texts are bytes: at most 255 of them before the terminating zero, read and
// cut there even inside a character.
inline QByteArray ReadByteTextSlot(const char (&slot)[256])
{
    return QByteArray(slot, qstrnlen(slot, sizeof slot - 1));
}
inline void WriteByteTextSlot(char (&slot)[256], const QByteArray& text)
{
    std::memset(slot, 0, sizeof slot);
    std::memcpy(slot, text.constData(), std::min(std::size_t(text.size()), sizeof slot - 1));
}

// A text that does not fit with its terminating zero travels empty, where one cut to fit would say
// something else.
inline void WriteTextSlotOrEmpty(char (&slot)[256], const QByteArray& text)
{
    std::memset(slot, 0, sizeof slot);
    if (FitsFixedText(sizeof slot, text))
        std::memcpy(slot, text.constData(), std::size_t(text.size()));
}
