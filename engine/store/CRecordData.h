#pragma once

#include "CRecordUnit.h"
#include "OlvarClientRecords.h"
#include "global/CSingleton.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>
#include <mutex>

// What the engine needs to record to the PC's own drives: the desktop record settings, the record
// plan service's disk settings, the current record folder and the record plan of each live window.
class CRecordData : public RecordSettings, public CSingleton<CRecordData>
{
public:
    static void UnInstance() { Uninstance(); }

    // Record plan service only: rereads its disk keys from the user's settings file. Callers hold m_mutex.
    void getdiskInfo();
    // The schedule test of a device channel; callers hold m_mutex.
    void checkRecord(const Olvar_HevloTime* week, const QDateTime& now, int nUnused);

    // The four desktop record keys of the user's settings file.
    void ReadRecordSettings();
    // Copies the settings in and writes the four keys; false when the file could not be written.
    bool SetRecordSettings(const RecordSettings& settings);
    void GetRecordSettings(RecordSettings& out);

    // Creates the window's plan (and its row) when missing, then takes the record's values: 1.
    int SetHevlo(const HevloUnit& record);
    // 1 with the window's plan copied out; -1 when the window has none.
    int GetHevlo(int nWnd, HevloUnit& out);
    // The window's plan, created with the defaults when missing; callers hold m_mutex.
    CRecordUnit* ensureUnit(int nWnd);

    bool bInit = false;
    QString path;
    // The last disk pass: 1 a chosen drive can take a recording, 0 none can, -1 no pass yet.
    int nWritableDrive = -1;
    std::mutex m_mutex;
    std::map<int, std::unique_ptr<CRecordUnit>> m_plans;
    int32_t _Hevlo_nDiskReserveSpace = 0;
    int32_t _Hevlo_nFilePacketTime = 0;
    bool _Hevlo_bOverWrite = false;
    int32_t _Hevlo_nAlarmRecordDelayTime = 0;
    QStringList _hevloDisks;
    // The mount point each of _hevloDisks lay on when chosen, by its folder text; empty when not kept.
    QHash<QString, QString> _hevloDiskMounts;

private:
    friend class CSingleton<CRecordData>;
    CRecordData() = default;
};
