/*
 * Loads and saves one user's record as XML and keeps that user's device list, in which AddDevice
 * and UpDateDevice treat the address as the key. Loading goes through XmlFile::Load, a clearing of
 * the devices and parseXmlInside; saving builds a document with packetXmlInside and hands it to
 * XmlFile::Save. FirstDevice and NextDevice share one cursor, which changes to the list also move.
 * Devices are handed out as copies.
 */
#include "XMLUserInfo.h"

#include "XmlFile.h"

#include <algorithm>
#include <cstring>

std::vector<XMLUserDevice>::iterator XMLUserInfo::find(const char* address)
{
    // With the end returned for null, IsDeviceExist answers false and DelDevice -1 without a check
    // of their own.
    if (!address)
        return m_userDevice.end();
    return std::find_if(m_userDevice.begin(), m_userDevice.end(),
                        [&](const XMLUserDevice& d) { return std::strcmp(d.m_szIP, address) == 0; });
}

int XMLUserInfo::loadFile(const char* path)
{
    TiXmlDocument doc;
    const int loaded = XmlFile::Load(path, doc);
    if (loaded != 0)
        return loaded;
    // Cleared only after the file has loaded, so a failed Load keeps the old devices. A parse
    // error after this point does not bring them back.
    ClearDevice();
    return parseXmlInside(doc);
}

int XMLUserInfo::saveFile(const char* path) const
{
    if (!path)
        return XmlFile::kNoPath;
    TiXmlDocument doc;
    packetXmlInside(doc);
    return XmlFile::Save(path, doc);
}

int XMLUserInfo::parseXmlInside(const TiXmlDocument& doc)
{
    using XmlFile::ReadNumber;
    const TiXmlElement* root = doc.FirstChildElement("Userinfo");
    if (!root)
        return XmlFile::kNoRoot;
    const char* const texts[] = {"UserName", "PicturePath", "UserPhone", "UserPassword"};
    // The four texts are checked before a field is written, so a missing one leaves the user's own
    // fields unchanged.
    for (const char* name : texts)
        if (!root->Attribute(name))
            return XmlFile::kNoText;
    // Numbers are stored as they are read: when UserType is missing, the new UserID is already in
    // place.
    if (!ReadNumber(root, "UserID", m_lUserID) || !ReadNumber(root, "UserType", m_nUserType) ||
        !ReadNumber(root, "UserPower", m_nPower))
        return XmlFile::kNoNumber;
    XmlFile::ReadText(root, "UserName", m_szUserName);
    XmlFile::ReadText(root, "PicturePath", m_szUserPicture);
    XmlFile::ReadText(root, "UserPhone", m_szUserPhone);
    XmlFile::ReadText(root, "UserPassword", m_szUserPassWord);
    for (const TiXmlElement* d = root->FirstChildElement("UserDevice"); d;
         d = d->NextSiblingElement("UserDevice")) {
        XMLUserDevice device;
        if (!XmlFile::ReadText(d, "DeviceName", device.m_szDeviceName) ||
            !XmlFile::ReadText(d, "DeviceIP", device.m_szIP))
            return XmlFile::kNoText;
        if (!ReadNumber(d, "DeviceType", device.m_nDevType) || !ReadNumber(d, "DevicePort", device.m_nPort))
            return XmlFile::kNoNumber;
        // Devices read before a faulty one stay in the list, and repeated addresses are not
        // filtered here.
        m_userDevice.push_back(device);
    }
    return 0;
}

int XMLUserInfo::packetXmlInside(TiXmlDocument& doc) const
{
    using XmlFile::SetNumber;
    XmlFile::AddDeclaration(doc);
    TiXmlElement* root = XmlFile::AddChild(&doc, "Userinfo");
    root->SetAttribute("UserName", m_szUserName);
    root->SetAttribute("PicturePath", m_szUserPicture);
    root->SetAttribute("UserPhone", m_szUserPhone);
    root->SetAttribute("UserPassword", m_szUserPassWord);
    SetNumber(root, "UserID", m_lUserID);
    SetNumber(root, "UserType", m_nUserType);
    SetNumber(root, "UserPower", m_nPower);
    for (const XMLUserDevice& device : m_userDevice) {
        TiXmlElement* d = XmlFile::AddChild(root, "UserDevice");
        d->SetAttribute("DeviceName", device.m_szDeviceName);
        d->SetAttribute("DeviceIP", device.m_szIP);
        SetNumber(d, "DeviceType", device.m_nDevType);
        SetNumber(d, "DevicePort", device.m_nPort);
    }
    return 0;
}

bool XMLUserInfo::IsDeviceExist(const char* address) const
{
    // find only reads; the cast is needed because it returns a mutable iterator.
    return const_cast<XMLUserInfo*>(this)->find(address) != m_userDevice.end();
}

int XMLUserInfo::AddDevice(const XMLUserDevice& device)
{
    XMLUserDevice copied = device;
    // The comparison in find and later string uses need terminated arrays, so the last byte is
    // forced to zero in a copy and the caller's device is left alone.
    copied.m_szDeviceName[sizeof(copied.m_szDeviceName) - 1] = '\0';
    copied.m_szIP[sizeof(copied.m_szIP) - 1] = '\0';
    if (IsDeviceExist(copied.m_szIP))
        return -1;
    m_userDevice.push_back(copied);
    return 0;
}

int XMLUserInfo::UpDateDevice(const XMLUserDevice& device)
{
    XMLUserDevice copied = device;
    copied.m_szDeviceName[sizeof(copied.m_szDeviceName) - 1] = '\0';
    copied.m_szIP[sizeof(copied.m_szIP) - 1] = '\0';
    // The address selects the entry, so an update can change the name, port and type but not the
    // address.
    const auto found = find(copied.m_szIP);
    if (found == m_userDevice.end())
        return -1;
    *found = copied;
    return 0;
}

int XMLUserInfo::DelDevice(const char* address)
{
    const auto found = find(address);
    if (found == m_userDevice.end())
        return -1;
    m_userDevice.erase(found);
    // Erasing shifts the later devices, so the cursor goes to the end and NextDevice returns -1
    // until FirstDevice restarts it.
    m_userDeviceEntry = m_userDevice.size();
    return 0;
}

int XMLUserInfo::ClearDevice()
{
    m_userDevice.clear();
    m_userDeviceEntry = 0;
    return 0;
}

int XMLUserInfo::FirstDevice(XMLUserDevice& out)
{
    m_userDeviceEntry = 0;
    return NextDevice(out);
}

int XMLUserInfo::NextDevice(XMLUserDevice& out)
{
    // With two devices the cursor goes 0, 1, 2; at 2 the call returns -1 and leaves out unchanged.
    if (m_userDeviceEntry >= m_userDevice.size())
        return -1;
    out = m_userDevice[m_userDeviceEntry++];
    return 0;
}

int XMLUserInfo::copy(const XMLUserInfo* other)
{
    if (!other)
        return -1;
    if (other == this)
        return 0;
    *this = *other;
    m_userDeviceEntry = 0;
    return 0;
}

XMLUserInfo* XMLUserInfo::clone() const
{
    auto* copied = new XMLUserInfo();
    copied->copy(this);
    return copied;
}
