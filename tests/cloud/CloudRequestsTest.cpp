/*
 * Pins the requests byte for byte as they are packed: a 16-byte head, the 28-byte handshake answer
 * and then the body. The builder functions turn their arguments into a CCloudRequest, and
 * PackRequest joins it with the answer into one string. The tests use the same fixed answer
 * throughout, so whole messages can be compared, with numbers in little-endian order. The last
 * tests cover the size limits and the arguments that are refused.
 */
#include "CloudRequests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The fields differ from each other, so a swapped field or byte order shows: 0x01020304 must
// appear as 04 03 02 01, and 1232, which is 0x04D0, as D0 04.
ENCRYPT_PACKET Answer()
{
    ENCRYPT_PACKET answer{};
    answer.nHeadFlag = Packet_Head_Encrypt;
    answer.nRequestID = 0x01020304;
    answer.nContent = -5;
    std::memcpy(answer.sContent, "AbCdEfGh", 8);
    answer.shEncryptType = 7;
    answer.shEncryptLevel = 1232;
    answer.nReserve = 42;
    return answer;
}

// Copied out because the string's bytes need not be aligned for PacketHead. The message must hold
// at least a whole head.
PacketHead HeadOf(const std::string& message)
{
    PacketHead head{};
    std::memcpy(&head, message.data(), sizeof(head));
    return head;
}

std::string Pack(const CCloudRequest& request)
{
    std::string message;
    EXPECT_TRUE(PackRequest(request, Answer(), message));
    return message;
}

// strncpy fills the rest of the field with zeros, but a text of N or more characters leaves no
// terminator.
template <std::size_t N> void Fill(char (&field)[N], const char* text)
{
    std::strncpy(field, text, N);
}

} // namespace

TEST(CloudRequests, LoginMessageBytesExactly)
{
    const std::string message = Pack(Set_sendBuf_byUserName("alice", "pw1"));
    const char head[] = "\x66\x00\x00\x00"  // 102
                        "\xa6\x13\x00\x00"  // 5030
                        "\x5b\x00\x00\x00"  // 83 + 5 + 3
                        "\x00\x00\x00\x00"; // reserve
    // The literal is split before AbCdEfGh because a hex escape takes in every hex digit after it,
    // and A to f would be read as such. The fields add up to 4 + 4 + 4 + 8 + 2 + 2 + 4 = 28 bytes.
    const char answer[] = "\x67\x00\x00\x00\x04\x03\x02\x01\xfb\xff\xff\xff"
                          "AbCdEfGh"
                          "\x07\x00\xd0\x04\x2a\x00\x00\x00";
    const std::string xml = "<LoginMessage>\n    <UserName>alice</UserName>\n    <Password>pw1</Password>\n"
                            "</LoginMessage>\n";
    EXPECT_EQ(xml.size(), 83u + 5 + 3);
    // The lengths are given because both arrays contain zero bytes, at which a plain conversion
    // would stop.
    EXPECT_EQ(message, std::string(head, 16) + std::string(answer, 28) + xml);
}

TEST(CloudRequests, EveryXmlRequestHasItsCommandLevelAndBody)
{
    DB_DevInfo_t device{};
    // A field filled to its end has no terminating zero: its text must stop at the field's end.
    std::memset(device.Devmac, 'M', sizeof(device.Devmac));
    Fill(device.Devname, "Front door");
    Fill(device.Devip, "192.0.2.1");
    Fill(device.devPort, "25001");
    Fill(device.loginName, "admin");
    Fill(device.loginPsw, "");
    UserInfo changed{};
    Fill(changed._devId, "SN42");
    Fill(changed._Alias, "Yard");
    Fill(changed._loginName, "op");
    // The ampersand checks that text from a record is escaped, just like text from plain
    // arguments.
    Fill(changed._loginPsw, "s&cret");
    Movari version{};
    Fill(version.APPVision, "1.2.3");
    PicUpdate picture{};
    Fill(picture.PicName, "1");
    Fill(picture.PicTime, "2015-06-23-15");
    const std::string mac(32, 'M');

    struct Case
    {
        const char* name;
        CCloudRequest request;
        int32_t command;
        Encrypt_Level level;
        std::string xml;
    };
    // An empty password is still written as an opening and a closing tag, while a picture list
    // without pictures closes itself with PicCount 0.
    const Case cases[] = {
        {"register", setSendBuf_Register("bob", "p<w>", ""), 5050, Encrypt_Level_4,
         "<RegisterMessage>\n    <UserName>bob</UserName>\n    <Password>p&lt;w&gt;</Password>\n"
         "    <Email></Email>\n</RegisterMessage>\n"},
        {"check", setSendBuf_CheckUser("bob"), 5130, Encrypt_Level_1,
         "<CheckUserMessage>\n    <UserName>bob</UserName>\n</CheckUserMessage>\n"},
        {"change password", setSendBuf_PswChange("bob", "old", "new\""), 5060, Encrypt_Level_3,
         "<ChangePswMessage>\n    <UserName>bob</UserName>\n    <OldPassword>old</OldPassword>\n"
         "    <NewPassword>new&quot;</NewPassword>\n</ChangePswMessage>\n"},
        {"restore password", setSendBuf_PswRestore("bob", "fresh"), 5120, Encrypt_Level_5,
         "<RestorePswMessage>\n    <UserName>bob</UserName>\n    <NewPassword>fresh</NewPassword>\n"
         "</RestorePswMessage>\n"},
        {"add device", setSendBuf_AddDevice(device, "bob", "pw"), 5070, Encrypt_Level_2,
         "<AddDeviceMessage>\n    <UserName>bob</UserName>\n    <Password>pw</Password>\n    <Devmac>" + mac +
             "</Devmac>\n    <Devname>Front door</Devname>\n    <Devip>192.0.2.1</Devip>\n"
             "    <devPort>25001</devPort>\n    <loginName>admin</loginName>\n    <loginPsw></loginPsw>\n"
             "</AddDeviceMessage>\n"},
        {"change device", setSendBuf_ChangeDevInfo(changed, "bob", "pw"), 5090, Encrypt_Level_3,
         "<ChangeDeviceMessage>\n    <UserName>bob</UserName>\n    <Password>pw</Password>\n"
         "    <Devmac>SN42</Devmac>\n    <Devname>Yard</Devname>\n    <loginName>op</loginName>\n"
         "    <loginPsw>s&amp;cret</loginPsw>\n</ChangeDeviceMessage>\n"},
        {"delete device", setSendBuf_Delete_Dev("SN42", "bob", "pw"), 5100, Encrypt_Level_3,
         "<DeleteDeviceMessage>\n    <UserName>bob</UserName>\n    <Password>pw</Password>\n"
         "    <Devmac>SN42</Devmac>\n</DeleteDeviceMessage>\n"},
        {"copy device", setSendBuf_Copy_DevInfo("SN42", "bob", "carol", "Shared"), 5140, Encrypt_Level_2,
         "<CopyDevInfoMessage>\n    <SrcUser>bob</SrcUser>\n    <DestUser>carol</DestUser>\n"
         "    <Devmac>SN42</Devmac>\n    <DevName>Shared</DevName>\n</CopyDevInfoMessage>\n"},
        {"update with a picture", setSendBuf_TestUpdate(version, &picture, 1), 5110, Encrypt_Level_1,
         "<UpdateMessage>\n    <Movari>\n        <AppVision>1.2.3</AppVision>\n    </Movari>\n"
         "    <PicUpdate PicCount=\"1\">\n        <Pic>\n            <PicName>1</PicName>\n"
         "            <PicTime>2015-06-23-15</PicTime>\n        </Pic>\n    "
         "</PicUpdate>\n</UpdateMessage>\n"},
        {"update without pictures", setSendBuf_TestUpdate(version, nullptr, 0), 5110, Encrypt_Level_1,
         "<UpdateMessage>\n    <Movari>\n        <AppVision>1.2.3</AppVision>\n    </Movari>\n"
         "    <PicUpdate PicCount=\"0\" />\n</UpdateMessage>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The level is kept beside the body and is not packed: the message carries the answer
        // unchanged, whatever the level.
        EXPECT_EQ(c.request.level, c.level);
        const std::string message = Pack(c.request);
        const PacketHead head = HeadOf(message);
        EXPECT_EQ(head.HeadFlag, 102);
        EXPECT_EQ(head.command, c.command);
        // extlen counts the XML only, not the 44 bytes of head and answer before it.
        EXPECT_EQ(head.extlen, static_cast<int32_t>(c.xml.size()));
        EXPECT_EQ(head.reserve, 0);
        const ENCRYPT_PACKET answer = Answer();
        EXPECT_EQ(message.substr(16, 28), std::string(reinterpret_cast<const char*>(&answer), 28));
        EXPECT_EQ(message.substr(44), c.xml);
    }
}

// The body is the bare serial, not XML, and extlen stays 0 though 5 characters follow: 16 + 28 + 5
// = 49.
TEST(CloudRequests, DeviceStateCarriesOnlyTheSerial)
{
    const std::string message = Pack(setSendBuf_DeviceState("SN123"));
    EXPECT_EQ(message.size(), 49u);
    EXPECT_EQ(HeadOf(message).command, 5020);
    EXPECT_EQ(HeadOf(message).extlen, 0);
    EXPECT_EQ(message.substr(44), "SN123");
}

TEST(CloudRequests, StateListBodyAndItsBound)
{
    const char* two[] = {"ab", "cde"};
    const std::string message = Pack(Set_SendBuf_GetDeviceState(two, 2));
    // 44 bytes of head and answer, a 4-byte count, then 4 for "ab**" and 5 for "cde**" make 57.
    EXPECT_EQ(message.size(), 57u);
    EXPECT_EQ(HeadOf(message).command, 5160);
    EXPECT_EQ(HeadOf(message).extlen, 0);
    EXPECT_EQ(message.substr(44), std::string("\x02\x00\x00\x00"
                                              "ab**cde**",
                                              13));

    // 48 bytes of head, answer and count, then a serial, "**" and one spare byte: 8141 fits exactly.
    const std::string fits(8141, 'a');
    const std::string tooLong(8142, 'b');
    const char* fitting[] = {fits.c_str()};
    // 48 + 8141 + 2 = 8191, so with the spare byte the limit is 8192.
    EXPECT_EQ(Pack(Set_SendBuf_GetDeviceState(fitting, 1)).size(), 8191u);

    // Adding stops at the first serial that does not fit, though a later one would; the count stays.
    const char* first = "first";
    const char* mixed[] = {first, tooLong.c_str(), "x"};
    const std::string cut = Pack(Set_SendBuf_GetDeviceState(mixed, 3));
    // The count says 3 although one serial follows: 4 bytes of count and 7 of text.
    EXPECT_EQ(cut.substr(44), std::string("\x03\x00\x00\x00"
                                          "first**",
                                          11));
}

TEST(CloudRequests, MissingOrOversizeArgumentsAreRefused)
{
    std::string message;
    EXPECT_FALSE(PackRequest(Set_sendBuf_byUserName(nullptr, "pw"), Answer(), message));
    EXPECT_FALSE(PackRequest(setSendBuf_DeviceState(nullptr), Answer(), message));
    // A null picture list is refused here because the count is 2; with count 0 it is accepted, as
    // the update without pictures shows.
    EXPECT_FALSE(PackRequest(setSendBuf_TestUpdate(Movari{}, nullptr, 2), Answer(), message));
    const char* withNull[] = {"a", nullptr};
    // A null serial refuses the whole request, where one that is too long only ends the list.
    EXPECT_FALSE(PackRequest(Set_SendBuf_GetDeviceState(withNull, 2), Answer(), message));

    // 980 bytes of text fit behind the head and the answer; one more does not.
    const std::string empty = setSendBuf_CheckUser("").body;
    // The body is measured with no name in it, so that the name fills exactly what is left of the
    // 980: 16 + 28 + 980 = 1024.
    const std::string fits(980 - empty.size(), 'u');
    EXPECT_TRUE(PackRequest(setSendBuf_CheckUser(fits.c_str()), Answer(), message));
    EXPECT_EQ(message.size(), 1024u);
    const std::string over = fits + "u";
    // IsSendable needs no handshake answer to find this out, and PackRequest must agree with it.
    EXPECT_FALSE(IsSendable(setSendBuf_CheckUser(over.c_str())));
    EXPECT_FALSE(PackRequest(setSendBuf_CheckUser(over.c_str()), Answer(), message));
}
