#pragma once

#include "XMLAlarmSource.h"

#include <tinyxml.h>

#include <map>
#include <memory>
#include <optional>
#include <string>

// The alarm linkage of "alarmlink.xml": per source and alarm type the reaction and its policies, and
// one global setting per alarm type. Holds no lock; its owner guards it.
class XMLAlarmLink
{
public:
    // 0, -101 null path, -102 missing or malformed file, -201 no root, -401 missing attribute.
    int loadFile(const char* path);
    int saveFile(const char* path) const;
    int parseXmlInside(const TiXmlDocument& doc);
    int packetXmlInside(TiXmlDocument& doc) const;

    bool isSourceExist(uint32_t lDevID, int16_t nChannel, int16_t nChannelType) const;
    XMLAlarmSource* getSource(uint32_t lDevID, int16_t nChannel, int16_t nChannelType) const;
    XMLAlarmSource* addSource(uint32_t lDevID, int16_t nChannel, int16_t nChannelType);
    void addSource(XMLAlarmSource* source);
    int delSource(uint32_t lDevID, int16_t nChannel, int16_t nChannelType);
    void clearSources();
    // Sources in key text order ("%1:%2:%3"), so device 10 comes before device 9.
    XMLAlarmSource* getFirstSource();
    XMLAlarmSource* getNextSource();

    XMLAlarmGlobal* addAlarmGlobal(int16_t type);
    XMLAlarmGlobal* getAlarmGlobal(int16_t type) const;
    int DelAlarmGlobal(int16_t type);
    void clearGlobalSet() { m_globalset.clear(); }

    int copy(const XMLAlarmLink* other);
    XMLAlarmLink* clone() const;

private:
    static std::string key(uint32_t lDevID, int16_t nChannel, int16_t nChannelType);

    std::map<std::string, std::unique_ptr<XMLAlarmSource>> m_sources;
    std::map<int32_t, std::unique_ptr<XMLAlarmGlobal>> m_globalset;
    std::optional<std::string> m_sourceIter;
};
