#pragma once

#include "global/CSingleton.h"
#include "store/CProjectStore.h"

// The logged-in operator's view projects in "view.db".
class CViewProjectInfoManager : public CProjectStore<Olvar_ViewProjectInfo>,
                                public CSingleton<CViewProjectInfoManager>
{
public:
    // The new project's id, or -1.
    int appendProject(Olvar_ViewProjectInfo* record) { return appendRecord(record); }
    using CProjectStore::getProjectInfo;
    // The first project in ascending id whose name is exactly the text.
    Olvar_ViewProjectInfo* getProjectInfo(const char* name);

protected:
    void onRemoved(const Olvar_ViewProjectInfo& record) override;

private:
    friend class CSingleton<CViewProjectInfoManager>;
    CViewProjectInfoManager() = default;
};
