/*
 * Keeps users in a map ordered by id, loads and saves them as XML, and gives out the ids of new
 * users from a running counter. The counter is stored in the file beside the users, so numbering
 * goes on after a reload. FirstUser and NextUser walk the map by remembering the id they stand on,
 * not a position. Users are handed out as copies.
 */
#include "XMLUserList.h"

#include "XmlFile.h"

#include <strings.h>

#include <cstring>

int XMLUserList::loadFile(const char* path)
{
    TiXmlDocument doc;
    const int loaded = XmlFile::Load(path, doc);
    if (loaded != 0)
        return loaded;
    // Reached only when the file could be loaded. The id counter is not reset by ClearUser, so a
    // file without GlobalID leaves it as it was.
    ClearUser();
    return parseXmlInside(doc);
}

int XMLUserList::saveFile(const char* path) const
{
    if (!path)
        return XmlFile::kNoPath;
    TiXmlDocument doc;
    packetXmlInside(doc);
    return XmlFile::Save(path, doc);
}

int XMLUserList::parseXmlInside(const TiXmlDocument& doc)
{
    const TiXmlElement* root = doc.FirstChildElement("Userinfo");
    if (!root)
        return XmlFile::kNoRoot;
    if (const TiXmlElement* global = root->FirstChildElement("GlobalID"))
        if (!XmlFile::ReadNumber(global, "ID", m_lUserID))
            return XmlFile::kNoNumber;
    for (const TiXmlElement* u = root->FirstChildElement("User"); u; u = u->NextSiblingElement("User")) {
        XMLUser user;
        if (!XmlFile::ReadNumber(u, "UserID", user.m_nUserID))
            return XmlFile::kNoNumber;
        if (!XmlFile::ReadText(u, "UserName", user.m_szUserName))
            return XmlFile::kNoText;
        // A repeated id replaces the user read earlier.
        m_userMap[static_cast<int32_t>(user.m_nUserID)] = user;
    }
    return 0;
}

int XMLUserList::packetXmlInside(TiXmlDocument& doc) const
{
    XmlFile::AddDeclaration(doc);
    TiXmlElement* root = XmlFile::AddChild(&doc, "Userinfo");
    XmlFile::SetNumber(XmlFile::AddChild(root, "GlobalID"), "ID", m_lUserID);
    for (const auto& [id, user] : m_userMap) {
        TiXmlElement* u = XmlFile::AddChild(root, "User");
        XmlFile::SetNumber(u, "UserID", user.m_nUserID);
        u->SetAttribute("UserName", user.m_szUserName);
    }
    return 0;
}

bool XMLUserList::IsUserExist(const char* name) const
{
    if (!name)
        return false;
    for (const auto& [id, user] : m_userMap)
        if (::strcasecmp(user.m_szUserName, name) == 0)
            return true;
    return false;
}

int XMLUserList::AddUser(XMLUser& user)
{
    user.m_szUserName[sizeof(user.m_szUserName) - 1] = '\0';
    if (IsUserExist(user.m_szUserName))
        return -1;
    // The caller's object receives the id too. On a new list the first user gets 1, which is
    // returned, and the counter moves to 2.
    user.m_nUserID = m_lUserID;
    m_userMap[static_cast<int32_t>(m_lUserID)] = user;
    return static_cast<int>(m_lUserID++);
}

int XMLUserList::DelUser(int32_t id)
{
    // Deleting the user the walk stands on ends the walk; deleting another one leaves it going.
    if (m_currentEntry == id)
        m_currentEntry.reset();
    return m_userMap.erase(id) ? 0 : -1;
}

int XMLUserList::DelUser(const char* name)
{
    if (!name)
        return -1;
    // Letter case matters here, unlike in IsUserExist. Returning at once matters as well, since
    // the erase invalidates the loop's iterator.
    for (const auto& [id, user] : m_userMap)
        if (std::strcmp(user.m_szUserName, name) == 0)
            return DelUser(id);
    return -1;
}

int XMLUserList::ClearUser()
{
    m_userMap.clear();
    m_currentEntry.reset();
    return 0;
}

int XMLUserList::FindUser(int32_t id, XMLUser& out) const
{
    const auto found = m_userMap.find(id);
    if (found == m_userMap.end())
        return -1;
    out = found->second;
    return 0;
}

int XMLUserList::FirstUser(XMLUser& out)
{
    if (m_userMap.empty()) {
        m_currentEntry.reset();
        return -1;
    }
    m_currentEntry = m_userMap.begin()->first;
    out = m_userMap.begin()->second;
    return 0;
}

int XMLUserList::NextUser(XMLUser& out, bool remove)
{
    if (!m_currentEntry)
        return -1;
    const int32_t current = *m_currentEntry;
    // Looked up before the erase, which leaves iterators to other map entries valid. With ids 1, 4
    // and 7 and the walk on 4, this finds 7 whether or not 4 is removed.
    auto next = m_userMap.upper_bound(current);
    if (remove)
        m_userMap.erase(current);
    // On the last user, remove has already erased it when -1 is returned.
    if (next == m_userMap.end()) {
        m_currentEntry.reset();
        return -1;
    }
    m_currentEntry = next->first;
    out = next->second;
    return 0;
}

int XMLUserList::copy(const XMLUserList* other)
{
    if (!other)
        return -1;
    m_userMap = other->m_userMap;
    m_lUserID = other->m_lUserID;
    m_currentEntry.reset();
    return 0;
}

XMLUserList* XMLUserList::clone() const
{
    auto* copied = new XMLUserList();
    copied->copy(this);
    return copied;
}
