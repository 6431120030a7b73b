#pragma once

#include "XMLAlarmType.h"

#include <map>
#include <memory>

// One alarm source (a device channel) with at most one reaction per alarm type.
class XMLAlarmSource
{
public:
    XMLAlarmSource(uint32_t lDevID, int16_t nChannel, int16_t nChannelType);

    void setSourceInfo(uint32_t lDevID, int16_t nChannel, int16_t nChannelType);
    uint32_t getDevID() const { return m_lDevID; }
    int16_t getChannel() const { return m_nChannel; }
    int16_t getChannelType() const { return m_nChannelType; }
    bool isTypeExist(int16_t type) const { return m_mapAlarmType.count(type) != 0; }
    XMLAlarmType* getAlarmType(int16_t type) const;
    // A new type with defaults, replacing one of the same type.
    XMLAlarmType* addAlarmType(int16_t type);
    int delAlarmType(int16_t type);
    void clearAlarmType() { m_mapAlarmType.clear(); }
    int copy(const XMLAlarmSource* other);
    XMLAlarmSource* clone() const;

private:
    uint32_t m_lDevID;
    int16_t m_nChannel;
    int16_t m_nChannelType;
    std::map<int16_t, std::unique_ptr<XMLAlarmType>> m_mapAlarmType;
};
