/*
 * Adds a lookup by exact name to the project store and passes removals on to the host as a
 * message. The search runs under the store's mutex and returns a pointer to a record the map still
 * owns.
 */
#include "store/CViewProjectInfoManager.h"

#include "FixedText.h"
#include "store/CGlobalAppData.h"

#include <cstring>

Olvar_ViewProjectInfo* CViewProjectInfoManager::getProjectInfo(const char* name)
{
    if (!name)
        return nullptr;
    std::lock_guard lock(m_mutexProject);
    for (auto& [id, record] : m_projectsMap) {
        if (std::strcmp(record->name, name) == 0)
            return record.get();
    }
    return nullptr;
}

void CViewProjectInfoManager::onRemoved(const Olvar_ViewProjectInfo& record)
{
    // The host logs the removal from the record it is shown.
    CGlobalAppData::Instance()->sendAppMessage(Msg_VideoWindowControl,
                                               VideoWindowControlEvent_GetRemoveViewLogInfo, -1, -1, -1,
                                               reinterpret_cast<const char*>(&record), nullptr, 0);
}
