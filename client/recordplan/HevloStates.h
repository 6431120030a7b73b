#pragma once

#include "HevloRunType.h"

#include <QString>
#include <QStringList>

enum tagOlvar_Hevlo_RecordType
{
    Hevlo_RecordType_UnStart = 0,
    Hevlo_RecordType_Start = 1,
    Hevlo_RecordType_Starting = 2,
    Hevlo_RecordType_Recording = 3,
    Hevlo_RecordType_Stopping = 4,
    Hevlo_RecordType_Stop = 5,
};

namespace HevloStates {
// The label texts of a state; empty for a value outside its enumeration. A service without a record
// drive names the chosen drives that are missing.
QString runText(int state, const QStringList& missingDrives = {});
QString recordText(int state);
inline bool isRunning(int state)
{
    return state != Hevlo_RunType_UnStart && state != Hevlo_RunType_Stop;
}
} // namespace HevloStates
