/*
 * Binds the shared project store to Olvar_ProjectInfo as a singleton, turning the result of an
 * append into plain success or failure.
 */
#pragma once

#include "global/CSingleton.h"
#include "store/CProjectStore.h"

// The logged-in operator's tour projects in "tour.db".
class CTourInfoManager : public CProjectStore<Olvar_ProjectInfo>, public CSingleton<CTourInfoManager>
{
public:
    bool appendProject(Olvar_ProjectInfo* record) { return appendRecord(record) > 0; }

private:
    friend class CSingleton<CTourInfoManager>;
    CTourInfoManager() = default;
};
