/*
 * Keeps the settings and the policy list of one alarm reaction. Policies are looked up by device
 * and channel, the first match in insertion order, and walked with firstPolicy and nextPolicy
 * through a cursor held in the object, so one walk runs at a time.
 */
#include "XMLAlarmType.h"

#include <algorithm>

XMLAlarmType::XMLAlarmType(int16_t type) : m_ntype(type) {}

std::vector<XMLAlarmPolicy>::iterator XMLAlarmType::find(uint32_t lDevID, int16_t nChannel)
{
    return std::find_if(m_policys.begin(), m_policys.end(), [&](const XMLAlarmPolicy& p) {
        return p.m_lDevID == lDevID && p.m_nChannel == nChannel;
    });
}

bool XMLAlarmType::isPolicyExist(uint32_t lDevID, int16_t nChannel) const
{
    XMLAlarmPolicy unused;
    return getPolicy(lDevID, nChannel, unused) == 0;
}

int XMLAlarmType::getPolicy(uint32_t lDevID, int16_t nChannel, XMLAlarmPolicy& out) const
{
    for (const XMLAlarmPolicy& policy : m_policys) {
        if (policy.m_lDevID == lDevID && policy.m_nChannel == nChannel) {
            out = policy;
            return 0;
        }
    }
    return -1;
}

// Duplicates are not checked: a second policy for the same device and channel is kept, but lookups
// reach only the first.
int XMLAlarmType::addPolicy(XMLAlarmPolicy policy)
{
    m_policys.push_back(policy);
    return 0;
}

// Overwrites the whole entry in place, device and channel included, so it may afterwards be found
// under other numbers.
int XMLAlarmType::updatePolicy(uint32_t lDevID, int16_t nChannel, const XMLAlarmPolicy& policy)
{
    const auto found = find(lDevID, nChannel);
    if (found == m_policys.end())
        return -1;
    *found = policy;
    return 0;
}

int XMLAlarmType::delPolicy(uint32_t lDevID, int16_t nChannel)
{
    const auto found = find(lDevID, nChannel);
    if (found == m_policys.end())
        return -1;
    const std::size_t index = static_cast<std::size_t>(found - m_policys.begin());
    m_policys.erase(found);
    // The cursor is the index of the next policy. With A, B, C and B just given it is 2; deleting
    // A moves C to index 1, so the cursor must drop to 1 or C would be skipped.
    if (index < m_currententry)
        --m_currententry;
    return 0;
}

void XMLAlarmType::clearPolicys()
{
    m_policys.clear();
    m_currententry = 0;
}

int XMLAlarmType::firstPolicy(XMLAlarmPolicy& out)
{
    m_currententry = 0;
    return nextPolicy(out);
}

int XMLAlarmType::nextPolicy(XMLAlarmPolicy& out)
{
    if (m_currententry >= m_policys.size())
        return -1;
    out = m_policys[m_currententry++];
    return 0;
}

int XMLAlarmType::copy(const XMLAlarmType* other)
{
    if (!other)
        return -1;
    m_ntype = other->m_ntype;
    m_nEmap = other->m_nEmap;
    m_nCapture = other->m_nCapture;
    m_nSound = other->m_nSound;
    m_nAlarmRecordEnable = other->m_nAlarmRecordEnable;
    m_nTimeBeforeAlarm = other->m_nTimeBeforeAlarm;
    m_nTimeAfterAlarm = other->m_nTimeAfterAlarm;
    m_policys = other->m_policys;
    m_currententry = 0;
    return 0;
}

XMLAlarmType* XMLAlarmType::clone() const
{
    auto* copied = new XMLAlarmType(m_ntype);
    copied->copy(this);
    return copied;
}
