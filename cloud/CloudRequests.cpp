/*
 * Builds the request for each command and packs it into the bytes to send. The builders set
 * command, protection level, body and reply polling in a CCloudRequest, most of them through
 * XmlRequest, and mark it invalid instead of failing when an argument is missing. The answer to
 * the server's challenge is not needed until PackRequest, which puts it between head and body.
 * IsSendable applies the same validity and size check on its own, so a request can be refused
 * before a challenge is answered.
 */
#include "CloudRequests.h"

#include "CloudConnection.h"
#include "CloudXml.h"

#include <cstring>
#include <initializer_list>
#include <string_view>
#include <utility>

namespace {

// Given apart from the array, whose size of 3 also counts the terminating zero that must not be
// sent.
constexpr std::size_t kSerialSeparatorLength = 2;
constexpr char kSerialSeparator[] = "**";

// A fixed field's text: up to its first zero, never past its end.
template <std::size_t N> std::string FieldText(const char (&field)[N])
{
    return std::string(field, ::strnlen(field, N));
}

using Fields = std::initializer_list<std::pair<const char*, const char*>>;

// Sets what every request shares; the state list then replaces the capacity and the idle polls
// with its own larger values.
CCloudRequest NewRequest(int32_t command, bool bXml = true)
{
    CCloudRequest request;
    request.command = command;
    request.level = RequestLevel(command);
    request.bXml = bXml;
    request.idlePolls = kReplyIdlePolls;
    return request;
}

// A flat XML request: the root holds one element per value; a missing value makes it invalid.
CCloudRequest XmlRequest(int32_t command, const char* rootName, Fields fields)
{
    CCloudRequest request = NewRequest(command);
    TiXmlElement root(rootName);
    for (const auto& [name, value] : fields) {
        // An empty text is a value and gets its element; a null pointer ends the build with the
        // body still empty.
        if (!value) {
            request.bValid = false;
            return request;
        }
        AddTextElement(root, name, value);
    }
    request.body = PrintXml(root);
    return request;
}

} // namespace

CCloudRequest Set_sendBuf_byUserName(const char* UserName, const char* Psw)
{
    return XmlRequest(Cmd_GetDeviceByUserName, "LoginMessage", {{"UserName", UserName}, {"Password", Psw}});
}

CCloudRequest setSendBuf_Register(const char* UserName, const char* Psw, const char* email)
{
    return XmlRequest(Cmd_UserRegister, "RegisterMessage",
                      {{"UserName", UserName}, {"Password", Psw}, {"Email", email}});
}

CCloudRequest setSendBuf_CheckUser(const char* UserName)
{
    return XmlRequest(Cmd_UserCheck, "CheckUserMessage", {{"UserName", UserName}});
}

CCloudRequest setSendBuf_PswChange(const char* UserName, const char* old_Psw, const char* new_Psw)
{
    return XmlRequest(Cmd_PswChange, "ChangePswMessage",
                      {{"UserName", UserName}, {"OldPassword", old_Psw}, {"NewPassword", new_Psw}});
}

CCloudRequest setSendBuf_PswRestore(const char* UserName, const char* new_Psw)
{
    return XmlRequest(Cmd_PswRestore, "RestorePswMessage",
                      {{"UserName", UserName}, {"NewPassword", new_Psw}});
}

CCloudRequest setSendBuf_AddDevice(const DB_DevInfo_t& info_Dev, const char* UserName, const char* Psw)
{
    // Fields holds bare pointers, so these strings are named locals that live until XmlRequest has
    // copied their texts into the XML. They are never null, so just a null UserName or Psw can
    // make this request invalid.
    const std::string mac = FieldText(info_Dev.Devmac), name = FieldText(info_Dev.Devname),
                      ip = FieldText(info_Dev.Devip), port = FieldText(info_Dev.devPort),
                      loginName = FieldText(info_Dev.loginName), loginPsw = FieldText(info_Dev.loginPsw);
    return XmlRequest(Cmd_AddDevice, "AddDeviceMessage",
                      {{"UserName", UserName},
                       {"Password", Psw},
                       {"Devmac", mac.c_str()},
                       {"Devname", name.c_str()},
                       {"Devip", ip.c_str()},
                       {"devPort", port.c_str()},
                       {"loginName", loginName.c_str()},
                       {"loginPsw", loginPsw.c_str()}});
}

CCloudRequest setSendBuf_ChangeDevInfo(const UserInfo& ChangeDevInfor, const char* UserName, const char* Psw)
{
    // The device record's _devId travels as "Devmac" and its _Alias as "Devname", the element
    // names that the add request uses too.
    const std::string mac = FieldText(ChangeDevInfor._devId), name = FieldText(ChangeDevInfor._Alias),
                      loginName = FieldText(ChangeDevInfor._loginName),
                      loginPsw = FieldText(ChangeDevInfor._loginPsw);
    return XmlRequest(Cmd_ChangeDevInfo, "ChangeDeviceMessage",
                      {{"UserName", UserName},
                       {"Password", Psw},
                       {"Devmac", mac.c_str()},
                       {"Devname", name.c_str()},
                       {"loginName", loginName.c_str()},
                       {"loginPsw", loginPsw.c_str()}});
}

CCloudRequest setSendBuf_Delete_Dev(const char* Delete_DevMac, const char* UserName, const char* Psw)
{
    return XmlRequest(Cmd_DeleteDevice, "DeleteDeviceMessage",
                      {{"UserName", UserName}, {"Password", Psw}, {"Devmac", Delete_DevMac}});
}

CCloudRequest setSendBuf_Copy_DevInfo(const char* DevID, const char* SrcUser, const char* DestUser,
                                      const char* DevName)
{
    // The parameters start with the device, but the elements start with the two users; match them
    // by name, not by position.
    return XmlRequest(
        Cmd_CopyDeviceInfo, "CopyDevInfoMessage",
        {{"SrcUser", SrcUser}, {"DestUser", DestUser}, {"Devmac", DevID}, {"DevName", DevName}});
}

CCloudRequest setSendBuf_TestUpdate(const Movari& movarir, const PicUpdate* PicUpdaters, int PicUpdateCount)
{
    CCloudRequest request = NewRequest(Cmd_TestUpdate);
    // A count of zero is valid even with a null array and asks about the application alone.
    if (PicUpdateCount < 0 || (PicUpdateCount > 0 && !PicUpdaters)) {
        request.bValid = false;
        return request;
    }
    TiXmlElement root("UpdateMessage");
    // LinkEndChild hands each new element to its parent, so the root on the stack frees the whole
    // tree when it goes out of scope.
    auto* movari = new TiXmlElement("Movari");
    AddTextElement(*movari, "AppVision", FieldText(movarir.APPVision));
    root.LinkEndChild(movari);
    auto* pictures = new TiXmlElement("PicUpdate");
    pictures->SetAttribute("PicCount", PicUpdateCount);
    for (int i = 0; i < PicUpdateCount; ++i) {
        auto* picture = new TiXmlElement("Pic");
        AddTextElement(*picture, "PicName", FieldText(PicUpdaters[i].PicName));
        AddTextElement(*picture, "PicTime", FieldText(PicUpdaters[i].PicTime));
        pictures->LinkEndChild(picture);
    }
    root.LinkEndChild(pictures);
    request.body = PrintXml(root);
    return request;
}

CCloudRequest setSendBuf_DeviceState(const char* pInfo)
{
    // The body is the caller's text as it stands, not XML, so PackRequest leaves the head's extlen
    // at 0.
    CCloudRequest request = NewRequest(Cmd_GetDeviceState, false);
    request.bValid = pInfo != nullptr;
    if (pInfo)
        request.body = pInfo;
    return request;
}

CCloudRequest Set_SendBuf_GetDeviceState(const char* const* pDevID, int nCount)
{
    CCloudRequest request = NewRequest(Cmd_GetDevicesState, false);
    request.capacity = kStateListBufferSize;
    request.idlePolls = kStateListIdlePolls;
    if (nCount < 0 || (nCount > 0 && !pDevID)) {
        request.bValid = false;
        return request;
    }
    // The body opens with the count as four raw bytes, little-endian as in memory; the serials
    // follow, each ended by "**".
    const int32_t count = nCount;
    request.body.assign(reinterpret_cast<const char*>(&count), sizeof(count));
    for (int i = 0; i < nCount; ++i) {
        // A null serial makes the whole request invalid, but just when the loop reaches it before
        // the buffer is full.
        if (!pDevID[i]) {
            request.bValid = false;
            return request;
        }
        // With 20-character serials each takes 22 bytes after the 44 of head and answer and the 4
        // of the count, so 370 fit in 8192. The first serial that does not fit ends the list, even
        // if a later one is shorter.
        const std::string_view serial(pDevID[i]);
        // The whole message with this serial, its separator and one spare byte must fit.
        if (kRequestBodyOffset + request.body.size() + serial.size() + kSerialSeparatorLength + 1 >
            request.capacity)
            break;
        request.body.append(serial);
        request.body.append(kSerialSeparator, kSerialSeparatorLength);
    }
    return request;
}

bool IsSendable(const CCloudRequest& request)
{
    // An ordinary request has 1024 - 44 = 980 bytes for its body, and a body of exactly 980 still
    // fits.
    return request.bValid && kRequestBodyOffset + request.body.size() <= request.capacity;
}

bool PackRequest(const CCloudRequest& request, const ENCRYPT_PACKET& answer, std::string& message)
{
    // On refusal the message keeps its former contents, so the caller must look at the result
    // before sending it.
    if (!IsSendable(request))
        return false;
    PacketHead head{};
    head.HeadFlag = Packet_Head_Request;
    head.command = request.command;
    // For XML this is the body's length in bytes, without the head and the answer.
    head.extlen = request.bXml ? static_cast<int32_t>(request.body.size()) : 0;
    message.assign(reinterpret_cast<const char*>(&head), sizeof(head));
    message.append(reinterpret_cast<const char*>(&answer), sizeof(answer));
    message.append(request.body);
    return true;
}
