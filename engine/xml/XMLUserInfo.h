#pragma once

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <vector>

struct XMLUserDevice
{
    char m_szDeviceName[256] = {};
    char m_szIP[256] = {};
    int32_t m_nPort = 0;
    int32_t m_nDevType = 0;
};

// One user's identity, contact, rights and devices. The password is only ever the stored password
// text, never the password itself.
class XMLUserInfo
{
public:
    // 0, -101 null path, -102 missing or malformed file, -201 no root, -401 missing number, -402
    // missing text.
    int loadFile(const char* path);
    int saveFile(const char* path) const;
    bool IsDeviceExist(const char* address) const;
    int AddDevice(const XMLUserDevice& device);
    int UpDateDevice(const XMLUserDevice& device);
    int DelDevice(const char* address);
    int ClearDevice();
    int FirstDevice(XMLUserDevice& out);
    int NextDevice(XMLUserDevice& out);
    int copy(const XMLUserInfo* other);
    XMLUserInfo* clone() const;

    uint32_t m_lUserID = 0;
    char m_szUserName[256] = {};
    char m_szUserPassWord[256] = {};
    char m_szUserPicture[256] = {};
    char m_szUserPhone[128] = {};
    int32_t m_nUserType = 0;
    int32_t m_nPower = 0;

protected:
    int parseXmlInside(const TiXmlDocument& doc);
    int packetXmlInside(TiXmlDocument& doc) const;

private:
    std::vector<XMLUserDevice>::iterator find(const char* address);

    std::vector<XMLUserDevice> m_userDevice;
    std::size_t m_userDeviceEntry = 0;
};
