/*
 * Turns raw reply bytes into result codes and caller records. Each reader works from the head, the
 * text behind it, or both; the text is a view into the reply buffer, so that buffer must outlive
 * it. Common replies need only the result in the head, the device list and the update answer go
 * through XML, and the state replies are cut at "**". The XML readers fill local records first and
 * copy them out last, so a malformed answer leaves the caller's records as they were.
 */
#include "CloudReplies.h"

#include "CloudErrors.h"
#include "CloudWire.h"
#include "CloudXml.h"
#include "FixedText.h"

#include <QByteArray>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// In a device list 1 is a refusal, while MapServerResult reads 1 as accepted, so the two sets of
// codes must stay apart.
constexpr int32_t kListNoUser = 1;
constexpr int32_t kListWrongPassword = 2;
constexpr int32_t kListNoDevices = 3;
constexpr std::string_view kStateSeparator = "**";
// An entry of the state list: its serial, the separator, the state and one separator character.
constexpr std::size_t kStateEntryExtra = 4;

// Replies whose answer is just the result in the head; 5051, for example, answers
// Cmd_UserRegister, 5050 plus kReplyCommandStep.
constexpr std::array kCommonReplies = {5051, 5061, 5071, 5091, 5101, 5121, 5131, 5141, 5151};

PacketHead Head(const std::vector<char>& reply)
{
    PacketHead head{};
    // A reply shorter than 16 bytes gives an all-zero head, which paserRecvBuf rejects by its
    // command and ReadDevicesState by its flag.
    if (reply.size() >= sizeof(head))
        std::memcpy(&head, reply.data(), sizeof(head));
    return head;
}

std::string_view Text(const std::vector<char>& reply)
{
    if (reply.size() <= sizeof(PacketHead))
        return {};
    const char* text = reply.data() + sizeof(PacketHead);
    // The scan is bounded by the bytes behind the head, so the text needs no terminating zero of
    // its own.
    return std::string_view(text, ::strnlen(text, reply.size() - sizeof(PacketHead)));
}

bool ParseXml(const std::vector<char>& reply, TiXmlDocument& doc)
{
    return ParseXml(std::string(Text(reply)), doc);
}

int ToInt(const char* text)
{
    return static_cast<int>(std::strtol(text, nullptr, 10));
}

// Copies a text whole into its field; false when it does not fit.
template <std::size_t N> bool CopyWhole(char (&field)[N], const char* text)
{
    const QByteArray bytes(text);
    if (!FitsFixedText(N, bytes))
        return false;
    CopyFixedText(field, N, bytes);
    return true;
}

} // namespace

int paserRecvBuf(const std::vector<char>& reply)
{
    const PacketHead head = Head(reply);
    if (std::find(kCommonReplies.begin(), kCommonReplies.end(), head.command) == kCommonReplies.end())
        return Cloud_Error_UnknownReply;
    return MapServerResult(head.reserve);
}

int TransToInfo_By_UserName(char* info, const std::vector<char>& reply)
{
    switch (Head(reply).reserve) {
    case kListNoUser:
        return Cloud_Error_Refused_NoUser;
    case kListWrongPassword:
        return Cloud_Error_Refused_Password;
    case kListNoDevices:
        return 0;
    default:
        break;
    }
    TiXmlDocument doc;
    if (!ParseXml(reply, doc))
        return Cloud_Error_Malformed;
    std::vector<UserInfo> devices;
    // Devices past the hundredth are ignored, because the caller's buffer has room for no more.
    for (const TiXmlElement* device = doc.RootElement()->FirstChildElement("Device");
         device && devices.size() < OlvCloudClient_MaxDevices;
         device = device->NextSiblingElement("Device")) {
        // The element must exist but may be empty; the other three fields may be missing and then
        // read as empty texts.
        if (!device->FirstChildElement("LoginName"))
            return Cloud_Error_Malformed;
        UserInfo record{};
        if (!CopyWhole(record._devId, ChildText(device, "DeviceID")) ||
            !CopyWhole(record._Alias, ChildText(device, "Alias")) ||
            !CopyWhole(record._loginName, ChildText(device, "LoginName")) ||
            !CopyWhole(record._loginPsw, ChildText(device, "LoginPsw")))
            return Cloud_Error_Malformed;
        devices.push_back(record);
    }
    // An empty vector may hand out a null pointer, which memcpy must not get even for zero bytes.
    if (!devices.empty())
        std::memcpy(info, devices.data(), devices.size() * sizeof(UserInfo));
    return static_cast<int>(devices.size());
}

int Trans_TestUpdate(Movari* movarir, PicUpdate* PicUpdaters, int PicUpdateCount,
                     const std::vector<char>& reply)
{
    if (Head(reply).command != Cmd_TestUpdate + kReplyCommandStep)
        return Cloud_OK;
    TiXmlDocument doc;
    if (!ParseXml(reply, doc) || std::strcmp(doc.RootElement()->Value(), "UpdateMessage") != 0)
        return Cloud_Error_Malformed;
    const TiXmlElement* app = doc.RootElement()->FirstChildElement("Movari");
    if (!app || !app->FirstChildElement("AppSignUpdate"))
        return Cloud_Error_Malformed;

    // Starting from the caller's record keeps its version, path and tip when the answer reports no
    // application update.
    Movari answer = *movarir;
    if (ToInt(ChildText(app, "AppSignUpdate")) != 0) {
        std::string tip = ChildText(app, "MovariTip");
        std::replace(tip.begin(), tip.end(), ';', '\n');
        answer.SignUpdate = 1;
        if (!CopyWhole(answer.APPVision, ChildText(app, "AppVision")) ||
            !CopyWhole(answer.APPDownloadPath, ChildText(app, "AppDownPath")) ||
            !CopyWhole(answer.MovariTip, tip.c_str()))
            return Cloud_Error_Malformed;
    } else {
        answer.SignUpdate = 0;
    }

    // A working copy of the caller's pictures; a negative count is taken as zero so that the range
    // stays valid.
    std::vector<PicUpdate> pictures(PicUpdaters, PicUpdaters + std::max(PicUpdateCount, 0));
    if (const TiXmlElement* list = doc.RootElement()->FirstChildElement("PicUpdate")) {
        const TiXmlAttribute* count = list->FirstAttribute();
        // The smaller of the server's count and the caller's, so a reply that claims 10 pictures
        // for an array of 4 fills at most 4.
        const int bound = std::min(count ? ToInt(count->Value()) : 0, PicUpdateCount);
        const TiXmlElement* pic = list->FirstChildElement("Pic");
        for (int i = 0; i < bound && pic; ++i, pic = pic->NextSiblingElement("Pic")) {
            PicUpdate& record = pictures[static_cast<std::size_t>(i)];
            if (!CopyWhole(record.PicName, ChildText(pic, "PicName")))
                return Cloud_Error_Malformed;
            // Without an update the picture keeps its former time and path, since those are read
            // only when the flag is 1.
            record.SignUpdate = ToInt(ChildText(pic, "PicSignUpdate")) != 0 ? 1 : 0;
            if (record.SignUpdate && (!CopyWhole(record.PicTime, ChildText(pic, "PicTime")) ||
                                      !CopyWhole(record.PicDownloadPath, ChildText(pic, "PicDownPath"))))
                return Cloud_Error_Malformed;
        }
    }
    *movarir = answer;
    std::copy(pictures.begin(), pictures.end(), PicUpdaters);
    return Cloud_OK;
}

int ReadDeviceState(const std::vector<char>& reply)
{
    const std::string_view text = Text(reply);
    const std::size_t at = text.find(kStateSeparator);
    // One character must follow the separator: "AB**" has size 4 and the separator at 2, so 2 + 2
    // reaches the end and is malformed.
    if (at == std::string_view::npos || at + kStateSeparator.size() >= text.size())
        return Cloud_Error_Malformed;
    return text[at + kStateSeparator.size()] == '0' ? 0 : 1;
}

// In "S1**1;S2**0" the first call gives serial "S1", state '1' and length 2 + 4 = 6, so the next
// entry starts at "S2".
std::size_t GetFirstDevState(std::string_view entry, std::string_view& serial, char& state)
{
    const std::size_t separator = entry.find(kStateSeparator);
    if (separator == std::string_view::npos || separator + kStateSeparator.size() >= entry.size())
        return 0;
    serial = entry.substr(0, entry.find('*'));
    state = entry[separator + kStateSeparator.size()];
    // The last entry may lack its trailing separator: "S2**0" is 5 long, and the limit keeps the
    // caller's remove_prefix inside the text.
    return std::min(serial.size() + kStateEntryExtra, entry.size());
}

int ReadDevicesState(const std::vector<char>& reply, const char* const* pDevID, int nCount, char* pResult)
{
    const PacketHead head = Head(reply);
    if (head.HeadFlag != Packet_Head_Request_Old || head.extlen <= 0)
        return Cloud_Error_Malformed;
    std::string_view text = Text(reply);
    // At most nCount entries are read, and a shorter list ends the loop early; serials the list
    // does not name keep what pResult held.
    for (int read = 0; read < nCount; ++read) {
        std::string_view serial;
        char state = 0;
        const std::size_t length = GetFirstDevState(text, serial, state);
        if (length == 0)
            break;
        for (int i = 0; i < nCount; ++i) {
            if (serial == pDevID[i]) {
                pResult[i] = state;
                break;
            }
        }
        text.remove_prefix(length);
    }
    return Cloud_OK;
}
