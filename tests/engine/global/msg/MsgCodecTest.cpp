/*
 * Checks with a small probe struct that MakeInnerRequest sets the operation and request type, and
 * lets toInner add the fields.
 */
#include "global/msg/MsgCodec.h"
#include "global/LogicOperate.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct SProbeMsg
{
    static constexpr int32_t kOperate = LOT_Open_Video;
    int32_t value = 0;
    void toInner(Inner_Msg& msg) const { msg.nParam2 = value; }
};

TEST(MsgCodecTest, ARequestIsZeroedBesidesItsOperationTypeAndFields)
{
    const Inner_Msg msg = MakeInnerRequest(SProbeMsg{41});
    EXPECT_EQ(msg.nOperate, LOT_Open_Video);
    EXPECT_EQ(msg.nMsgType, LMT_Request);
    EXPECT_EQ(msg.nParam2, 41);
    // Copying the three checked members into a zeroed message leaves any other non-zero byte to
    // fail the comparison.
    Inner_Msg zero{};
    zero.nOperate = msg.nOperate;
    zero.nMsgType = msg.nMsgType;
    zero.nParam2 = msg.nParam2;
    EXPECT_EQ(std::memcmp(&zero, &msg, sizeof msg), 0);
}

} // namespace
