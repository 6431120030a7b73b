/*
 * Checks the reply parsers on hand-built buffers, without a server or a socket. MakeReply lays a
 * packet head and its text into a full-size buffer, and the tests hand that to a parser and check
 * the return value and the caller's records. Parsers that fill records also get refused input over
 * preset values, so that a partly applied reply would show. The last two tests cover the helpers
 * that split off one state entry and limit the XML depth.
 */
#include "CloudReplies.h"
#include "CloudSimFixture.h"
#include "CloudWire.h"
#include "XmlNesting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The buffer starts as zeros, and head and text together must fit in kReplyBufferSize. A negative
// extlen means the real text length, which leaves 0 free for a test that wants a head claiming no
// text.
std::vector<char> MakeReply(int32_t command, int32_t result, const std::string& text = {},
                            int32_t flag = Packet_Head_Request, int32_t extlen = -1)
{
    std::vector<char> reply(kReplyBufferSize, 0);
    // The server's result travels in the last head field, after the text length.
    const PacketHead head{flag, command, extlen < 0 ? static_cast<int32_t>(text.size()) : extlen, result};
    std::memcpy(reply.data(), &head, sizeof(head));
    std::memcpy(reply.data() + sizeof(head), text.data(), text.size());
    return reply;
}

// Values go in unescaped, so they must not contain XML markup characters.
std::string Device(const std::string& id, const std::string& alias, const std::string& login,
                   const std::string& psw)
{
    return "<Device><DeviceID>" + id + "</DeviceID><Alias>" + alias + "</Alias><LoginName>" + login +
           "</LoginName><LoginPsw>" + psw + "</LoginPsw></Device>";
}

// The text inside that many levels of elements.
std::string Nested(std::size_t levels, const std::string& inner)
{
    std::string text;
    for (std::size_t i = 0; i < levels; ++i)
        text += "<n>";
    text += inner;
    for (std::size_t i = 0; i < levels; ++i)
        text += "</n>";
    return text;
}

} // namespace

TEST(CloudReplies, CommonReplyMapsTheServersResult)
{
    // -4, 0, 2 and -100 sample the results without a mapping of their own, which give -26. -1 and
    // -9 share -21.
    const std::pair<int32_t, int> results[] = {{1, 1},    {-1, -21}, {-2, -22}, {-3, -23},  {-5, -25},
                                               {-7, -27}, {-8, -28}, {-9, -21}, {-10, -29}, {-101, -31},
                                               {-4, -26}, {0, -26},  {2, -26},  {-100, -26}};
    for (const auto& [server, expected] : results)
        EXPECT_EQ(paserRecvBuf(MakeReply(5061, server)), expected) << "server result " << server;
    for (int32_t command : {5051, 5061, 5071, 5091, 5101, 5121, 5131, 5141, 5151})
        EXPECT_EQ(paserRecvBuf(MakeReply(command, 1)), 1) << command;
    // 5111, 5031 and 5161 are replies too, but they belong to Trans_TestUpdate,
    // TransToInfo_By_UserName and ReadDevicesState, so the common parser refuses them with -6.
    for (int32_t command : {0, 5050, 5111, 5031, 5161})
        EXPECT_EQ(paserRecvBuf(MakeReply(command, 1)), -6) << command;
}

TEST(CloudReplies, DeviceListReadsEveryDevice)
{
    std::vector<UserInfo> info(OlvCloudClient_MaxDevices);
    // SN2 has no Alias and an empty LoginName, and both read as empty text. The unknown element
    // between the devices is skipped. LoginName may be empty but not absent, as the refusals below
    // show.
    const std::string xml = "<DeviceList>" + Device("SN1", "Door", "admin", "pw") +
                            "<Other/><Device><DeviceID>SN2</DeviceID><LoginName/></Device></DeviceList>";
    ASSERT_EQ(TransToInfo_By_UserName(reinterpret_cast<char*>(info.data()), MakeReply(5031, 0, xml)), 2);
    EXPECT_EQ(FieldOf(info[0]._devId), "SN1");
    EXPECT_EQ(FieldOf(info[0]._Alias), "Door");
    EXPECT_EQ(FieldOf(info[0]._loginName), "admin");
    EXPECT_EQ(FieldOf(info[0]._loginPsw), "pw");
    EXPECT_EQ(FieldOf(info[1]._devId), "SN2");
    EXPECT_EQ(FieldOf(info[1]._Alias), "");
    EXPECT_EQ(FieldOf(info[1]._loginName), "");
}

TEST(CloudReplies, DeviceListStopsAtOneHundred)
{
    std::string xml = "<DeviceList>";
    for (int i = 0; i < 120; ++i)
        xml += Device("SN" + std::to_string(i), "d", "u", "p");
    xml += "</DeviceList>";
    // One record more than the list may fill: record 100 holds a guard that an overrun would
    // replace. Of SN0 to SN119, SN99 is the last one kept.
    std::vector<UserInfo> info(OlvCloudClient_MaxDevices + 1);
    std::strcpy(info[100]._devId, "guard");
    EXPECT_EQ(TransToInfo_By_UserName(reinterpret_cast<char*>(info.data()), MakeReply(5031, 0, xml)), 100);
    EXPECT_EQ(FieldOf(info[99]._devId), "SN99");
    EXPECT_EQ(FieldOf(info[100]._devId), "guard");
}

// A refused list must leave the records alone even when its first device is valid, so nothing may
// reach the caller before the whole list has been checked.
TEST(CloudReplies, DeviceListRefusalsAndMalformedRepliesWriteNothing)
{
    const std::string good = "<L>" + Device("SN1", "a", "b", "c") + "</L>";
    struct Case
    {
        const char* name;
        std::vector<char> reply;
        int expected;
    };
    // Server results 1, 2 and 3 decide the outcome even with good XML behind them. A serial of 19
    // characters fits its field and 20 do not; for a password the limit is 15. Elements may nest
    // 16 deep: 13 wrappers plus L, Device and its fields make 16, which parses but has no Device
    // right under the root and gives 0, while 14 wrappers make 17 and give -1.
    const Case cases[] = {
        {"no such account", MakeReply(5031, 1, good), -21},
        {"wrong password", MakeReply(5031, 2, good), -22},
        {"no devices, even with XML after", MakeReply(5031, 3, good), 0},
        {"no root element", MakeReply(5031, 0, "just text"), -1},
        {"empty text", MakeReply(5031, 0), -1},
        {"broken XML", MakeReply(5031, 0, "<L><Device>"), -1},
        {"device without LoginName",
         MakeReply(5031, 0,
                   "<L>" + Device("SN1", "a", "b", "c") + "<Device><DeviceID>SN2</DeviceID></Device></L>"),
         -1},
        {"serial longer than its field",
         MakeReply(5031, 0, "<L>" + Device(std::string(20, 'S'), "a", "b", "c") + "</L>"), -1},
        {"password longer than its field",
         MakeReply(5031, 0, "<L>" + Device("SN", "a", "b", std::string(16, 'p')) + "</L>"), -1},
        {"nested far too deep", MakeReply(5031, 0, Nested(14000, Device("SN1", "a", "b", "c"))), -1},
        {"sixteen levels, no device at the root",
         MakeReply(5031, 0, Nested(13, "<L>" + Device("SN1", "a", "b", "c") + "</L>")), 0},
        {"devices one level too deep",
         MakeReply(5031, 0, Nested(14, "<L>" + Device("SN1", "a", "b", "c") + "</L>")), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<UserInfo> info(OlvCloudClient_MaxDevices);
        std::strcpy(info[0]._devId, "untouched");
        EXPECT_EQ(TransToInfo_By_UserName(reinterpret_cast<char*>(info.data()), c.reply), c.expected);
        EXPECT_EQ(FieldOf(info[0]._devId), "untouched");
    }

    // Texts that fill their fields exactly are kept whole.
    std::vector<UserInfo> info(OlvCloudClient_MaxDevices);
    const std::string full =
        "<L>" +
        Device(std::string(19, 'S'), std::string(127, 'A'), std::string(15, 'n'), std::string(15, 'p')) +
        "</L>";
    ASSERT_EQ(TransToInfo_By_UserName(reinterpret_cast<char*>(info.data()), MakeReply(5031, 0, full)), 1);
    EXPECT_EQ(FieldOf(info[0]._devId), std::string(19, 'S'));
    EXPECT_EQ(FieldOf(info[0]._Alias), std::string(127, 'A'));
}

namespace {

// The pictures go in as ready XML beside Movari, not inside it.
std::string UpdateXml(const std::string& sign, const std::string& tip, const std::string& pics,
                      const std::string& version = "2.0.0")
{
    return "<UpdateMessage><Movari><AppSignUpdate>" + sign + "</AppSignUpdate><AppVision>" + version +
           "</AppVision><AppDownPath>http://127.0.0.1/k.deb</AppDownPath><MovariTip>" + tip +
           "</MovariTip></Movari>" + pics + "</UpdateMessage>";
}

std::string Pic(const std::string& name, int sign, const std::string& time, const std::string& path)
{
    return "<Pic><PicName>" + name + "</PicName><PicSignUpdate>" + std::to_string(sign) +
           "</PicSignUpdate><PicTime>" + time + "</PicTime><PicDownPath>" + path + "</PicDownPath></Pic>";
}

// Starting values that no reply in these tests sends, so a field left alone can be told from one
// that was written. SignUpdate starts at 7 because the replies carry 0 or 1.
struct UpdateRecords
{
    Movari movari{};
    PicUpdate pics[2]{};
    UpdateRecords()
    {
        std::strcpy(movari.APPVision, "1.0.0");
        std::strcpy(movari.APPDownloadPath, "old path");
        movari.SignUpdate = 7;
        std::strcpy(pics[0].PicName, "1");
        std::strcpy(pics[1].PicName, "keep");
    }
};

} // namespace

TEST(CloudReplies, UpdateAnswerWithANewerVersion)
{
    UpdateRecords r;
    const std::string pics = "<PicUpdate PicCount=\"5\">" +
                             Pic("logo", 1, "2024-01-01-10", "http://127.0.0.1/l.png") +
                             Pic("bg", 0, "2024", "x") + Pic("third", 1, "t", "p") + "</PicUpdate>";
    ASSERT_EQ(
        Trans_TestUpdate(&r.movari, r.pics, 2, MakeReply(5111, 1, UpdateXml("1", "Faster;Safer", pics))), 0);
    EXPECT_EQ(r.movari.SignUpdate, 1);
    EXPECT_EQ(FieldOf(r.movari.APPVision), "2.0.0");
    EXPECT_EQ(FieldOf(r.movari.APPDownloadPath), "http://127.0.0.1/k.deb");
    // The ';' in the tip arrives as a line break.
    EXPECT_EQ(FieldOf(r.movari.MovariTip), "Faster\nSafer");
    // "PicCount" says 5, the caller has room for 2: exactly 2 are filled.
    EXPECT_EQ(r.pics[0].SignUpdate, 1);
    EXPECT_EQ(FieldOf(r.pics[0].PicName), "logo");
    EXPECT_EQ(FieldOf(r.pics[0].PicTime), "2024-01-01-10");
    EXPECT_EQ(FieldOf(r.pics[0].PicDownloadPath), "http://127.0.0.1/l.png");
    EXPECT_EQ(r.pics[1].SignUpdate, 0);
    EXPECT_EQ(FieldOf(r.pics[1].PicName), "bg");
    // With sign 0 the picture's name is still written, but the time "2024" that was sent is not.
    EXPECT_EQ(FieldOf(r.pics[1].PicTime), "");
}

// Return value and SignUpdate together tell the outcomes apart: 0 with sign 0 is no newer version,
// 0 with sign 7 is a reply to another command, and -1 with sign 7 is a refused answer. Text too
// long for its field refuses the whole answer and is not cut to fit.
TEST(CloudReplies, UpdateAnswersThatChangeNothingOrAreRefused)
{
    struct Case
    {
        const char* name;
        std::vector<char> reply;
        int expected;
        int32_t sign;
    };
    const std::string tooLongTip(1024, 't');
    const Case cases[] = {
        {"no newer version", MakeReply(5111, 1, UpdateXml("0", "ignored", "")), 0, 0},
        {"not an update answer", MakeReply(5061, 1, UpdateXml("1", "x", "")), 0, 7},
        {"no XML", MakeReply(5111, 1, "garbage"), -1, 7},
        {"another root",
         MakeReply(5111, 1, "<Other><Movari><AppSignUpdate>1</AppSignUpdate></Movari></Other>"), -1, 7},
        {"no sign", MakeReply(5111, 1, "<UpdateMessage><Movari/></UpdateMessage>"), -1, 7},
        {"tip longer than its field", MakeReply(5111, 1, UpdateXml("1", tooLongTip, "")), -1, 7},
        {"version longer than its field", MakeReply(5111, 1, UpdateXml("1", "t", "", std::string(32, 'v'))),
         -1, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UpdateRecords r;
        EXPECT_EQ(Trans_TestUpdate(&r.movari, r.pics, 2, c.reply), c.expected);
        EXPECT_EQ(r.movari.SignUpdate, c.sign);
        EXPECT_EQ(FieldOf(r.movari.APPVision), "1.0.0");
        EXPECT_EQ(FieldOf(r.movari.APPDownloadPath), "old path");
        EXPECT_EQ(FieldOf(r.pics[1].PicName), "keep");
    }
}

TEST(CloudReplies, StateText)
{
    // The character after the first "**" decides: '0' gives 0, another one such as 'x' gives 1. In
    // "a*b**0**1" the single star is no separator and the second "**" does not count, hence 0.
    // Without "**", or with nothing after it, the result is -1.
    const std::pair<std::string, int> cases[] = {{"SN1**1", 1},    {"SN1**0", 0}, {"SN1**x", 1},
                                                 {"a*b**0**1", 0}, {"SN1*1", -1}, {"", -1},
                                                 {"SN1**", -1}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(ReadDeviceState(MakeReply(0, 0, text)), expected) << text;
}

TEST(CloudReplies, StateList)
{
    const char* serials[] = {"A1", "B22", "C333"};
    char result[3];
    std::memset(result, 0xFF, sizeof(result));
    // Unknown serials change nothing; "C333" is not named and keeps 0xFF.
    const std::string text = "B22**0,ZZ**1;A1**1,";
    ASSERT_EQ(ReadDevicesState(MakeReply(5161, 0, text, Packet_Head_Request_Old), serials, 3, result), 0);
    // States are stored as the characters '0' and '1', at the index the serial has in the request,
    // whatever the order in the reply.
    EXPECT_EQ(result[0], '1');
    EXPECT_EQ(result[1], '0');
    EXPECT_EQ(static_cast<unsigned char>(result[2]), 0xFF);

    // At most as many entries as serials asked for are read.
    char one[1] = {static_cast<char>(0xFF)};
    // With one serial only the first entry, B22, is read, so A1, third in the text, keeps its
    // 0xFF.
    const char* last[] = {"A1"};
    ASSERT_EQ(ReadDevicesState(MakeReply(5161, 0, text, Packet_Head_Request_Old), last, 1, one), 0);
    EXPECT_EQ(static_cast<unsigned char>(one[0]), 0xFF);

    // This reply must carry the old head flag, and extlen must cover its text: with 0 there the
    // entries do not count.
    EXPECT_EQ(ReadDevicesState(MakeReply(5161, 0, text, Packet_Head_Request), serials, 3, result), -1);
    EXPECT_EQ(ReadDevicesState(MakeReply(5161, 0, text, Packet_Head_Request_Old, 0), serials, 3, result), -1);
}

TEST(CloudReplies, FirstStateEntry)
{
    std::string_view serial;
    char state = 0;
    // The return value is the number of characters used, separator included: 3 for the serial, 2
    // for the stars, 1 for the state and 1 for the comma make 7. 0 means there is no complete
    // entry.
    EXPECT_EQ(GetFirstDevState("SN9**1,rest", serial, state), 7u);
    EXPECT_EQ(serial, "SN9");
    EXPECT_EQ(state, '1');
    // An entry cut after its state character still ends inside the text.
    EXPECT_EQ(GetFirstDevState("SN9**0", serial, state), 6u);
    EXPECT_EQ(state, '0');
    EXPECT_EQ(GetFirstDevState("SN9**", serial, state), 0u);
    EXPECT_EQ(GetFirstDevState("SN9", serial, state), 0u);
}

// Each depth is exact: it must pass, and one less must fail. An element that closes itself still
// counts its own level, a '>' or '/' inside a quoted attribute does not end or close the tag,
// declarations and comments add nothing, and stray closing tags do not push the count below zero.
TEST(CloudReplies, NestingGuardCountsOnlyElementsThatOpen)
{
    const struct
    {
        const char* text;
        std::size_t depth;
    } cases[] = {
        {"", 0},
        {"plain text", 0},
        {"<a/>", 1},
        {"<a><b/><c x='>'/></a>", 2},
        {"<?xml version=\"1.0\"?><!-- note --><a><b>t</b><b>u</b></a>", 2},
        {"<a><b><c>x</c></b></a>", 3},
        {"<a x=\"/\"><b>", 2},
        {"</a></a><a><b>", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_TRUE(IsXmlNestingWithin(c.text, c.depth));
        // At depth 0 the subtraction would wrap round to the largest size_t.
        if (c.depth > 0) {
            EXPECT_FALSE(IsXmlNestingWithin(c.text, c.depth - 1));
        }
    }
}
