#pragma once

#include "TempHome.h"

#include "OlvarClientDefine.h"

#include <QDateTime>
#include <QString>

// A fresh data root with the engine up and "admin" logged in, so the log store opens that user's file.
class LogStoreTest : public TempHome
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString logsDb() const;
    // Rows of a table of logs.db, read through a connection of the test's own.
    int countRows(const QString& table) const;

    static Olvar_LogInfo MakeRecord(int type, int subType, const QDateTime& time,
                                    const QByteArray& text = {});
};
