#pragma once

#include "XMLAlarmDefine.h"

#include <cstddef>
#include <vector>

// The reaction to one alarm type of a source, with its linkage policies in insertion order.
struct XMLAlarmType
{
public:
    explicit XMLAlarmType(int16_t type);

    int16_t getType() const { return m_ntype; }
    bool isPolicyExist(uint32_t lDevID, int16_t nChannel) const;
    // 0 with the first matching policy copied out; -1 when none.
    int getPolicy(uint32_t lDevID, int16_t nChannel, XMLAlarmPolicy& out) const;
    int addPolicy(XMLAlarmPolicy policy);
    int updatePolicy(uint32_t lDevID, int16_t nChannel, const XMLAlarmPolicy& policy);
    int delPolicy(uint32_t lDevID, int16_t nChannel);
    void clearPolicys();
    int firstPolicy(XMLAlarmPolicy& out);
    int nextPolicy(XMLAlarmPolicy& out);
    bool isEmpty() const { return m_policys.empty(); }
    int copy(const XMLAlarmType* other);
    XMLAlarmType* clone() const;

    int16_t m_ntype;
    int16_t m_nEmap = 0;
    int16_t m_nCapture = 0;
    int16_t m_nSound = 0;
    int16_t m_nAlarmRecordEnable = 0;
    int16_t m_nTimeBeforeAlarm = 10;
    int16_t m_nTimeAfterAlarm = 60;

private:
    std::vector<XMLAlarmPolicy>::iterator find(uint32_t lDevID, int16_t nChannel);

    std::vector<XMLAlarmPolicy> m_policys;
    std::size_t m_currententry = 0;
};
