/*
 * Keeps the stored devices and groups on behalf of callers, and also covers local network search,
 * address changes and raw configuration access. Text arguments are checked and copied into
 * fixed-size record fields before the store sees them. When the current account is a cloud one,
 * adding by identifier, editing by number and removing by number contact the cloud first and touch
 * the local store only if that succeeds. A cloud result of zero or less is translated by
 * CAppThread::ParseCloudError and ends the call.
 */
#include "OlvarClient.h"

#include "ExportArgs.h"
#include "ExportData.h"
#include "OlvCloudClient.h"
#include "global/CWriteLogThread.h"
#include "global/DeviceFields.h"
#include "handler/CAppThread.h"
#include "handler/CConfigureHandle.h"
#include "logic/CAddressTools.h"
#include "logic/CLogicMdl.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CGlobalAppData.h"

#include <algorithm>
#include <cstring>

namespace {
// The cloud keeps no address for a device found by its serial.
constexpr char kCloudPlaceholderAddress[] = "0.0.0.0";
// The cloud account's device fields are shorter than the engine's.
constexpr std::size_t kCloudCredentialChars = 16;
// The edit call passes this value less one, so at most 19 characters of the stored serial are sent
// to the cloud.
constexpr std::size_t kCloudSerialChars = 20;

// Fills user for every kind of account, not only for a cloud one. Callers rely on this to take the
// account name and password for the cloud call that follows.
bool IsCloudUser(Olvar_UserInfo& user)
{
    user = Data()->GetCurrentUser();
    return user.accountType == Account_Cloud;
}

// Copies at most chars characters, where chars leaves out the terminator. The source may lack a
// terminator as long as chars bytes of it can be read. The capacity passed on is the smaller of N
// and chars + 1: with chars at 16, a 32-byte field gets 17 and a 16-byte field gets 16.
template <std::size_t N> void CopyCut(char (&dst)[N], const char* src, std::size_t chars)
{
    CopyFixedText(dst, std::min(N, chars + 1), QByteArray(src, static_cast<qsizetype>(strnlen(src, chars))));
}

// The common part of the three additions: limit, user name, password and name.
int PrepareDevice(Olvar_DeviceInfo& device, const char* userName, const char* password, const char* devname,
                  const char* fallbackName)
{
    // Checked before any text is copied, so a full list gives this result even if the names are
    // bad as well.
    if (Data()->GetDevCount() >= CDataCenter::kMaxDevices)
        return OLVAR_CLIENT_ERROR_NEED_REBOOT;
    // A null user name or password is allowed and leaves whatever a fresh record holds in that
    // field.
    if (userName && !CopyArgName(device.username, userName))
        return OLVAR_CLIENT_ERROR_PARAM;
    if (password && !CopyArgText(device.password, password))
        return OLVAR_CLIENT_ERROR_PARAM;
    // The fallback is used only for a null devname; an empty string counts as a given name. The
    // printable test runs on the copied field, so it judges exactly the text that would be stored.
    if (!CopyArgText(device.name, devname ? devname : fallbackName) || !IsPrintableText(device.name))
        return OLVAR_CLIENT_ERROR_PARAM;
    return 1;
}

// The fields a caller may change in a stored record, checked before anything is stored.
bool IsStorableDevice(const Olvar_DeviceInfo& device)
{
    // The address rule depends on the login type, so loginType and IP must both have their new
    // values before this is called.
    return IsPrintableText(device.name) && IsDevicePort(device.port) &&
           IsDeviceAddressFor(device.loginType, device.IP);
}
} // namespace

// On entry *nCount is the room in pDevList, at least 1, and on return it is the count left by the
// handler. The return value stays 0 after a search, so the number found has to be read from
// *nCount.
OLVAR_API int Olvar_Client_SearchDevice(Olvar_LanDeviceInfo* pDevList, int* nCount, bool bAll, int timeout,
                                        int nSearchType)
{
    if (!pDevList || !nCount || *nCount < 1 || timeout < 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    int32_t count = *nCount;
    CConfigureHandle::Instance()->searchDevice(pDevList, &count, bAll, true, timeout, nSearchType);
    *nCount = count;
    return 0;
}

OLVAR_API int Olvar_Client_ExportDevicesDB(QString strPath)
{
    return Data()->ExportDevicesDB(strPath);
}

OLVAR_API int Olvar_Client_ImportDevicesDB(QString strPath)
{
    return Data()->ImportDevicesDB(strPath);
}

// *nRetNum carries the room in pGroupList on entry and the number of groups copied on return. The
// same number is the return value, so 0 means that no group was copied.
OLVAR_API int Olvar_Client_GetGroupList(Olvar_DeviceGroupInfo* pGroupList, int* nRetNum)
{
    if (!pGroupList || !nRetNum || *nRetNum < 1)
        return OLVAR_CLIENT_ERROR_PARAM;
    *nRetNum = Data()->CopyGroupList(pGroupList, *nRetNum);
    return *nRetNum;
}

OLVAR_API int Olvar_Client_AddGroup(const char* name)
{
    // Zeroed so that the fields other than the name hold no leftover stack data when the group is
    // handed to the store.
    Olvar_DeviceGroupInfo group{};
    if (!CopyArgName(group.name, name) || !IsPrintableText(group.name))
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->AddGroupInfo(&group);
}

OLVAR_API int Olvar_Client_EditGroup(int, const char*)
{
    return 0;
}

OLVAR_API int Olvar_Client_RemoveGroup(int lGroupID)
{
    return Data()->DelGroupInfo(lGroupID) ? 1 : 0;
}

OLVAR_API int Olvar_Client_RemoveGroupByName(const char*)
{
    return 0;
}

OLVAR_API int Olvar_Client_GetGroupInfo(int lGroupID, Olvar_DeviceGroupInfo* group)
{
    if (!group)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->CopyGroupInfo(lGroupID, *group) ? 1 : 0;
}

// Follows the same in-and-out count as Olvar_Client_GetGroupList, but also logs a refused call.
OLVAR_API int Olvar_Client_GetLocalDeviceList(int lGroupID, Olvar_DeviceInfo* pDevList, int* nRetNum)
{
    if (!pDevList || !nRetNum || *nRetNum < 1) {
        CWriteLogThread::Instance()->AddErrorLog(
            QStringLiteral("Olvar_Client_GetLocalDeviceList failed, invalid param"));
        return OLVAR_CLIENT_ERROR_PARAM;
    }
    *nRetNum = Data()->CopyDeviceList(lGroupID, pDevList, *nRetNum);
    return *nRetNum;
}

OLVAR_API int Olvar_Client_GetCloudDeviceList(void*, void*)
{
    return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
}

// An unknown number gives OLVAR_CLIENT_ERROR_NOT_EXIST here, while the two lookups by identifier
// below return 0.
OLVAR_API int Olvar_Client_GetDeviceInfo(int lDevID, Olvar_DeviceInfo* pDevInfo)
{
    if (!pDevInfo)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->CopyDevcInfo(lDevID, *pDevInfo) ? 1 : OLVAR_CLIENT_ERROR_NOT_EXIST;
}

OLVAR_API int Olvar_Client_GetDeviceByID(const char* szID, Olvar_DeviceInfo* pDevInfo)
{
    QByteArray id;
    // The limit is the sum of two fields because an identifier can join a serial and a second part
    // with an underscore, in the form that Olvar_Client_AddDeviceByID splits.
    if (!pDevInfo ||
        !ReadArgText(szID, sizeof(Olvar_DeviceInfo::cloudSn) + sizeof(Olvar_DeviceInfo::mac), id))
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->CopyDevcInfobyID(QString::fromUtf8(id), *pDevInfo) ? 1 : 0;
}

OLVAR_API int Olvar_Client_GetDeviceByCloudID(const char* szID, Olvar_DeviceInfo* pDevInfo)
{
    QByteArray id;
    if (!pDevInfo || !ReadArgText(szID, sizeof(Olvar_DeviceInfo::cloudSn), id))
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->CopyDevcInfobyCloudID(QString::fromUtf8(id), *pDevInfo) ? 1 : 0;
}

OLVAR_API int Olvar_Client_GetFirstDevice(Olvar_DeviceInfo* pDevInfo, int)
{
    if (!pDevInfo)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->CopyFirstDevInfo(*pDevInfo) ? 1 : 0;
}

OLVAR_API int Olvar_Client_GetNextDevice(Olvar_DeviceInfo* pDevInfo, int)
{
    if (!pDevInfo)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->CopyNextDevInfo(*pDevInfo) ? 1 : 0;
}

OLVAR_API int Olvar_Client_AddDeviceByIP(const char* szIP, int port, const char* userName,
                                         const char* password, int nVendor, const char* devname, int lGroupID)
{
    Olvar_DeviceInfo device;
    // The address is copied first and then tested in the record's own field, so the tested text
    // and the stored text cannot differ.
    if (!CopyArgText(device.IP, szIP) || !IsDeviceAddress(device.IP) || !IsDevicePort(port) ||
        !IsOfferedVendor(nVendor))
        return OLVAR_CLIENT_ERROR_PARAM;
    // Without a devname, the address text becomes the device name.
    if (const int prepared = PrepareDevice(device, userName, password, devname, szIP); prepared != 1)
        return prepared;
    // A colon occurs in IPv6 text but not in dotted IPv4 text, so it is enough to tell the two
    // apart once the address has been accepted.
    device.loginType = std::strchr(device.IP, ':') ? DeviceLoginType_IPV6 : DeviceLoginType_Addr;
    device.port = port;
    device.vendorType = nVendor;
    device.lGroupID = lGroupID;
    Olvar_LanDeviceInfo lan;
    // If the local search already knows a device at this address, its hardware address and serial
    // are stored too. Otherwise the device is still added, only without them.
    if (Data()->FindLocalDeviceByIP(QString::fromUtf8(device.IP), &lan) == 1) {
        CopyFixedText(device.mac, ReadFixedText(lan.mac));
        CopyFixedText(device.cloudSn, ReadFixedText(lan.cloudSn));
    }
    return Data()->AddDevInfo(&device);
}

OLVAR_API int Olvar_Client_AddDeviceByID(const char* szID, const char* userName, const char* password,
                                         int nVendor, const char* devname, int lGroupID)
{
    QByteArray id;
    if (!ReadArgText(szID, sizeof(Olvar_DeviceInfo::cloudSn) + sizeof(Olvar_DeviceInfo::mac), id) ||
        !IsOfferedVendor(nVendor))
        return OLVAR_CLIENT_ERROR_PARAM;
    // The first underscore is the divider, so later ones belong to the second part. For "AB12_77"
    // the position is 4, the serial is "AB12" and the rest is "77".
    const qsizetype underscore = id.indexOf('_');
    // The first test covers both a missing underscore (-1) and an empty serial (0). The second
    // keeps the serial shorter than its field so that a terminator fits, and the third refuses an
    // identifier such as "AB12_" with nothing after the divider.
    if (underscore <= 0 || underscore >= qsizetype(sizeof(Olvar_DeviceInfo::cloudSn)) ||
        underscore == id.size() - 1)
        return OLVAR_CLIENT_ERROR_PARAM;
    const QByteArray serial = id.left(underscore);
    const QByteArray rest = id.mid(underscore + 1);
    // Tested even though the second part is stored only for a device found locally, so a malformed
    // identifier is refused before the cloud hears of it.
    if (!FitsFixedText(sizeof(Olvar_DeviceInfo::mac), rest))
        return OLVAR_CLIENT_ERROR_PARAM;

    Olvar_DeviceInfo device;
    // The fallback name is the whole identifier, underscore included, and it must fit the name
    // field like a given name.
    if (const int prepared = PrepareDevice(device, userName, password, devname, id.constData());
        prepared != 1)
        return prepared;
    CopyFixedText(device.cloudSn, sizeof(device.cloudSn), serial);
    // Starting assumption for a device that is not seen on the local network; the lookup further
    // down may replace it.
    device.loginType = DeviceLoginType_CloudSN;
    device.lGroupID = lGroupID;

    Olvar_UserInfo account;
    // The cloud entry is made before the local one, so a refusal by the cloud leaves the local
    // list as it was.
    if (IsCloudUser(account)) {
        DB_DevInfo_t cloud{};
        CopyFixedText(cloud.Devmac, sizeof(cloud.Devmac), serial);
        // With no devname the cloud shows only the serial, while the local record is named after
        // the full identifier.
        if (devname && *devname)
            CopyCut(cloud.Devname, device.name, sizeof(device.name));
        else
            CopyFixedText(cloud.Devname, sizeof(cloud.Devname), serial);
        CopyFixedText(cloud.Devip, sizeof(cloud.Devip), QByteArray(kCloudPlaceholderAddress));
        CopyCut(cloud.loginName, device.username, kCloudCredentialChars);
        // This is still the default port of a fresh record, because the port found on the local
        // network is filled in only after the cloud step.
        CopyFixedText(cloud.devPort, sizeof(cloud.devPort), QByteArray::number(device.port));
        CopyCut(cloud.loginPsw, device.password, kCloudCredentialChars);
        const int result = OlvCloudClient_AddDevice(cloud, account.name, account.password);
        // Zero counts as a failure along with negative values.
        if (result <= 0)
            return CAppThread::ParseCloudError(result);
    }

    Olvar_LanDeviceInfo lan;
    // The lookup uses the full identifier and not just the serial. A hit supplies a real address
    // and port and switches the login type from serial to automatic; a miss leaves the record as a
    // serial-only device.
    if (Data()->FindLocalDevice(QString::fromUtf8(id), &lan) == 1) {
        CopyFixedText(device.IP, ReadFixedText(lan.IP));
        device.port = lan.TCPPort;
        device.vendorType = nVendor;
        // The hardware address comes from the identifier the caller gave, not from the search
        // result.
        CopyFixedText(device.mac, sizeof(device.mac), rest);
        device.loginType = DeviceLoginType_Auto;
    }
    return Data()->AddDevInfo(&device);
}

// The UUID shares the cloudSn field with cloud serials, so loginType is what tells the two apart
// later. The vendor argument is ignored and the cloud is not contacted.
OLVAR_API int Olvar_Client_AddDeviceByUUID(const char* szUUID, const char* userName, const char* password,
                                           int, const char* devname, int lGroupID)
{
    Olvar_DeviceInfo device;
    if (!CopyArgText(device.cloudSn, szUUID))
        return OLVAR_CLIENT_ERROR_PARAM;
    if (const int prepared = PrepareDevice(device, userName, password, devname, szUUID); prepared != 1)
        return prepared;
    device.loginType = DeviceLoginType_UUID;
    device.lGroupID = lGroupID;
    return Data()->AddDevInfo(&device);
}

OLVAR_API int Olvar_Client_EditDevice(int lDevID, const Olvar_DeviceInfo* newDevInfo)
{
    if (!newDevInfo || !IsArgNameField(newDevInfo->name) || !IsArgNameField(newDevInfo->username))
        return OLVAR_CLIENT_ERROR_PARAM;
    Olvar_DeviceInfo stored;
    if (!Data()->CopyDevcInfo(lDevID, stored))
        return OLVAR_CLIENT_ERROR_NOT_EXIST;
    // Starting from the stored record keeps fields such as ID, mac, vendorType and loginHandle,
    // which the caller cannot change through this function even if newDevInfo holds other values.
    Olvar_DeviceInfo device = stored;
    // The caller's fields may fill their arrays without a terminator. Reading at most one
    // character less than the field keeps the read inside it and leaves room for the terminator.
    CopyCut(device.username, newDevInfo->username, sizeof(device.username) - 1);
    CopyCut(device.password, newDevInfo->password, sizeof(device.password) - 1);
    CopyCut(device.name, newDevInfo->name, sizeof(device.name) - 1);
    CopyCut(device.IP, newDevInfo->IP, sizeof(device.IP) - 1);
    CopyCut(device.cloudSn, newDevInfo->cloudSn, sizeof(device.cloudSn) - 1);
    device.loginType = newDevInfo->loginType;
    device.lGroupID = newDevInfo->lGroupID;
    device.port = newDevInfo->port;
    // Runs on the merged record, after every change and before the cloud is contacted, so a bad
    // port or address alters nothing anywhere.
    if (!IsStorableDevice(device))
        return OLVAR_CLIENT_ERROR_PARAM;

    Olvar_UserInfo account;
    // Devices added by UUID were never sent to the cloud by this code, so they are edited only
    // locally.
    if (IsCloudUser(account) && device.loginType != DeviceLoginType_UUID) {
        // Under a cloud account the caller's group is dropped and the device is stored with group
        // 0.
        device.lGroupID = 0;
        UserInfo cloud{};
        // The cloud is given the serial from before the edit, so that the entry it already holds
        // is addressed even when the caller supplies a new serial.
        CopyCut(cloud._devId, stored.cloudSn, kCloudSerialChars - 1);
        CopyCut(cloud._Alias, device.name, sizeof(device.name) - 1);
        CopyCut(cloud._loginName, device.username, kCloudCredentialChars - 1);
        CopyCut(cloud._loginPsw, device.password, kCloudCredentialChars - 1);
        const int result = OlvCloudClient_ChangeDevInfo(&cloud, account.name, account.password);
        if (result <= 0)
            return CAppThread::ParseCloudError(result);
    }
    return Data()->EditDevInfo(lDevID, &device);
}

// Changes only the user name, password and name of the device found by its identifier. The unnamed
// last argument is ignored.
OLVAR_API int Olvar_Client_EditDeviceByID(const char* szID, const char* userName, const char* password,
                                          const char* devname, int)
{
    QByteArray id;
    QByteArray name;
    if (!ReadArgText(szID, sizeof(Olvar_DeviceInfo::cloudSn) + sizeof(Olvar_DeviceInfo::mac), id) ||
        !ReadArgText(devname, sizeof(Olvar_DeviceInfo::name), name) || !IsPrintableText(name))
        return OLVAR_CLIENT_ERROR_PARAM;
    Olvar_DeviceInfo device;
    if (!Data()->CopyDevcInfobyID(QString::fromUtf8(id), device))
        return OLVAR_CLIENT_ERROR_NOT_EXIST;
    // The texts go into a local copy, so a refusal at this point leaves the stored device
    // unchanged.
    if (!CopyArgName(device.username, userName) || !CopyArgText(device.password, password))
        return OLVAR_CLIENT_ERROR_PARAM;
    CopyFixedText(device.name, sizeof(device.name), name);
    const int result = Data()->EditDevInfo(device.ID, &device);
    // The store's 0 is reported as 1 and other results pass through unchanged.
    // Olvar_Client_EditDevice returns the store's result as it is, so the two must not be read the
    // same way.
    return result == 0 ? 1 : result;
}

OLVAR_API int Olvar_Client_RemoveDevice(int lDevID)
{
    Olvar_UserInfo account;
    if (IsCloudUser(account)) {
        Olvar_DeviceInfo device;
        // The record is needed because the cloud knows the device by serial and not by the local
        // number. It has to be read before the local removal below.
        if (!Data()->CopyDevcInfo(lDevID, device))
            return OLVAR_CLIENT_ERROR_NOT_EXIST;
        // Sized like the record's field; one character less is copied so that the terminator fits.
        char serial[sizeof(device.cloudSn)];
        CopyCut(serial, device.cloudSn, sizeof(serial) - 1);
        const int result = OlvCloudClient_DeleteDevice(serial, account.name, account.password);
        if (result <= 0)
            return CAppThread::ParseCloudError(result);
    }
    return Data()->RemoveDevice(lDevID);
}

OLVAR_API int Olvar_Client_RemoveDeviceByID(const char* szID)
{
    QByteArray id;
    if (!ReadArgText(szID, sizeof(Olvar_DeviceInfo::cloudSn) + sizeof(Olvar_DeviceInfo::mac), id))
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->RemoveDeviceByID(QString::fromUtf8(id)) ? 1 : 0;
}

OLVAR_API int Olvar_Client_RemoveAllDevice()
{
    Data()->RemoveAllDevice();
    return 1;
}

OLVAR_API int Olvar_Client_GetLanDeviceInfo(QString szID, Olvar_LanDeviceInfo* lanDeviceInfo)
{
    if (!lanDeviceInfo)
        return OLVAR_CLIENT_ERROR_PARAM;
    return Data()->FindLocalDevice(szID, lanDeviceInfo) == 1 ? 1 : 0;
}

OLVAR_API int Olvar_Client_SetAutoModifyIP(bool bAutoModifyIP)
{
    Data()->m_bAutoModifyIP = bAutoModifyIP;
    return 1;
}

OLVAR_API int Olvar_Client_EnableAutoModDeviceIP(bool bEnable)
{
    // The shared logic object can be null, and the 0 then tells the caller that the setting was
    // not applied.
    CLogicMdl* logic = CLogicMdl::Shared();
    if (!logic)
        return 0;
    logic->EnableAutoModDevIP(bEnable);
    return 1;
}

OLVAR_API int Olvar_Client_GetAutoGetAddress(int lDeviceID, Olvar_LanDeviceInfo* ipAddressInfo)
{
    if (!ipAddressInfo)
        return OLVAR_CLIENT_ERROR_PARAM;
    return CConfigureHandle::Instance()->getAutoGetAddressInfo(lDeviceID, ipAddressInfo);
}

OLVAR_API int Olvar_Client_ModifyDeviceIP(int lDeviceID, tagOlvar_AddrConfig* addrInfo)
{
    if (!addrInfo)
        return OLVAR_CLIENT_ERROR_PARAM;
    return CConfigureHandle::Instance()->modifyDeviceIP(lDeviceID, addrInfo);
}

OLVAR_API int Olvar_Client_ModifyIPWithoutLogin(const char* szID, const char* sIP, int port,
                                                const char* subMask, const char* gateway,
                                                const char* sUserName, const char* sPassword)
{
    QByteArray id;
    QByteArray address;
    // The identifier, address and port are all checked before the lookup, so the found record is
    // changed only with an address that parses.
    if (!ReadArgText(szID, sizeof(Olvar_DeviceInfo::cloudSn) + sizeof(Olvar_DeviceInfo::mac), id) ||
        !ReadArgText(sIP, sizeof(Olvar_LanDeviceInfo::IP), address) ||
        !CAddressTools::Parse(QString::fromLatin1(address)) || !IsDevicePort(port))
        return OLVAR_CLIENT_ERROR_PARAM;
    tagOlvar_AddrConfig config{};
    const QString key = QString::fromUtf8(id);
    // The search result is loaded as the base and the caller's values are written over it, so
    // fields not replaced below keep what the device reported. A result of zero or less goes back
    // as it is.
    const int found = Data()->FindLocalDevice(key, &config.lanDevInfo);
    if (found <= 0)
        return found;
    if (!CopyArgText(config.lanDevInfo.IP, sIP) || !CopyArgText(config.lanDevInfo.submask, subMask) ||
        !CopyArgText(config.lanDevInfo.gateway, gateway) || !CopyArgText(config.UserName, sUserName) ||
        !CopyArgText(config.Password, sPassword))
        return OLVAR_CLIENT_ERROR_PARAM;
    config.lanDevInfo.TCPPort = port;
    config.nPasswordType = 1;
    // Without an active network interface LocalMac stays as initialised and the request is still
    // sent.
    if (const std::optional<SLocalNetwork> net = CAddressTools::FirstUpInterface())
        CopyFixedText(config.LocalMac, net->mac);
    // The stored device is remapped only after this succeeds. Doing it earlier would point the
    // stored record at an address the device had not taken.
    const int result = CConfigureHandle::Instance()->modifyIPWithoutLogin(&config);
    // The device moved, but a stored device of that identifier that could not follow is a failure.
    if (result > 0 && Data()->MapLocalDevice(key, config.lanDevInfo) < 0)
        return -1;
    return result;
}

OLVAR_API int Olvar_Client_TestIP(const char*)
{
    return 0;
}

namespace {
// The connector and login handle of the n-th device, or the export's error.
int RawConfigTarget(int index, ISocketInterFace*& connector, Olvar_DeviceInfo& device)
{
    // The connector and device are ready for use only when this function returns 1.
    if (!Data()->CopyDevcInfoByIndex(index, device))
        return OLVAR_CLIENT_ERROR_NOT_EXIST;
    // The connector is picked by device type and vendor. A pair without one gives 0, which callers
    // pass on as their own result.
    connector = ISocketInterFace::CreateObject(device.devcType, device.vendorType);
    if (!connector)
        return 0;
    // A handle of zero or less means there is no login, and the connector calls need a handle.
    if (device.loginHandle <= 0)
        return OLVAR_CLIENT_ERROR_OFFLINE;
    return 1;
}
} // namespace

// Despite its name, nVWndNo is used as the position of a device in the store, not as a window
// number.
OLVAR_API int Olvar_Client_DevGetConfig(int nVWndNo, int cfgType, char* pCfgBuf, int bufSize)
{
    if (!pCfgBuf || bufSize < 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    ISocketInterFace* connector = nullptr;
    Olvar_DeviceInfo device;
    if (const int target = RawConfigTarget(nVWndNo, connector, device); target != 1)
        return target;
    // Required by the connector call but not passed back, so the caller sees only the call's
    // result and not the byte count.
    uint32_t returned = 0;
    return connector->GetDevConfig(device.loginHandle, device.ID, cfgType, 0, pCfgBuf, uint32_t(bufSize),
                                   returned, 0);
}

OLVAR_API int Olvar_Client_DevSetConfig(int nVWndNo, int cfgType, char* pCfgBuf, int bufSize)
{
    // A null buffer is accepted together with size 0, which allows a command without data. The
    // read call above always needs a buffer.
    if ((!pCfgBuf && bufSize != 0) || bufSize < 0)
        return OLVAR_CLIENT_ERROR_PARAM;
    ISocketInterFace* connector = nullptr;
    Olvar_DeviceInfo device;
    if (const int target = RawConfigTarget(nVWndNo, connector, device); target != 1)
        return target;
    return connector->SetDevConfig(device.loginHandle, device.ID, cfgType, 0, pCfgBuf, uint32_t(bufSize), 0);
}
