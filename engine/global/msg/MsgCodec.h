#pragma once

#include "global/InnerMsg.h"
#include "global/msg/SlotRows.h"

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
