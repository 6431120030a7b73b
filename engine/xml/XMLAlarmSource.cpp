/*
 * Holds the numbers that identify a source and owns its reactions in a map by alarm type; copy and
 * clone duplicate the reactions instead of sharing them, and the caller owns what clone returns.
 */
#include "XMLAlarmSource.h"

XMLAlarmSource::XMLAlarmSource(uint32_t lDevID, int16_t nChannel, int16_t nChannelType)
    : m_lDevID(lDevID), m_nChannel(nChannel), m_nChannelType(nChannelType)
{}

// Changes the numbers only: an XMLAlarmLink that holds this source keeps it under the key built
// when it was added.
void XMLAlarmSource::setSourceInfo(uint32_t lDevID, int16_t nChannel, int16_t nChannelType)
{
    m_lDevID = lDevID;
    m_nChannel = nChannel;
    m_nChannelType = nChannelType;
}

XMLAlarmType* XMLAlarmSource::getAlarmType(int16_t type) const
{
    const auto found = m_mapAlarmType.find(type);
    return found == m_mapAlarmType.end() ? nullptr : found->second.get();
}

XMLAlarmType* XMLAlarmSource::addAlarmType(int16_t type)
{
    // A reaction already stored for the type is destroyed here, so earlier pointers to it end.
    auto& slot = m_mapAlarmType[type];
    slot = std::make_unique<XMLAlarmType>(type);
    return slot.get();
}

int XMLAlarmSource::delAlarmType(int16_t type)
{
    return m_mapAlarmType.erase(type) ? 0 : -1;
}

int XMLAlarmSource::copy(const XMLAlarmSource* other)
{
    if (!other)
        return -1;
    m_mapAlarmType.clear();
    setSourceInfo(other->m_lDevID, other->m_nChannel, other->m_nChannelType);
    for (const auto& [type, alarmType] : other->m_mapAlarmType)
        m_mapAlarmType[type].reset(alarmType->clone());
    return 0;
}

XMLAlarmSource* XMLAlarmSource::clone() const
{
    auto* copied = new XMLAlarmSource(m_lDevID, m_nChannel, m_nChannelType);
    copied->copy(this);
    return copied;
}
