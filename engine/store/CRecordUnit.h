#pragma once

#include "OlvarClientRecords.h"

#include <QDateTime>

#include <mutex>

// The record plan of one live window and its schedule test.
class CRecordUnit : public HevloUnit
{
public:
    // Records all day, every day, once switched on.
    CRecordUnit();

    // Takes every field of the record and writes the window's plan row through.
    void updateRecord(const HevloUnit* record);
    // Day of the week 1 Monday to 7 Sunday.
    bool selectRecord(int nDayOfWeek) const;
    // Starts or stops the window's recording for this moment; the caller holds the record data's lock.
    void checkRecord(const QDateTime& now);
    HevloUnit unit() const;

    mutable std::mutex m_mutex;
};
