#pragma once

#include <tinyxml.h>

#include <cstdint>
#include <map>
#include <optional>

struct XMLUser
{
    char m_szUserName[256] = {};
    uint32_t m_nUserID = 0;
};

// The users by id and name, with the id the next added user gets.
class XMLUserList
{
public:
    // 0, -101 null path, -102 missing or malformed file (the list stays), -201 no root, -401 missing
    // number, -402 missing text.
    int loadFile(const char* path);
    int saveFile(const char* path) const;
    // Names compare without regard to letter case.
    bool IsUserExist(const char* name) const;
    // The new user's id, or -1 when the name is taken.
    int AddUser(XMLUser& user);
    int UpDateUser(const XMLUser&) { return 0; }
    int DelUser(int32_t id);
    int DelUser(const char* name);
    int ClearUser();
    int FindUser(int32_t id, XMLUser& out) const;
    int FirstUser(XMLUser& out);
    // With remove, the entry the walk stood on is removed before moving on.
    int NextUser(XMLUser& out, bool remove);
    int copy(const XMLUserList* other);
    XMLUserList* clone() const;

protected:
    int parseXmlInside(const TiXmlDocument& doc);
    int packetXmlInside(TiXmlDocument& doc) const;

private:
    std::map<int32_t, XMLUser> m_userMap;
    std::optional<int32_t> m_currentEntry;
    uint32_t m_lUserID = 1;
};
