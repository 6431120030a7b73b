/*
 * Brings up the engine on a temporary home and logs a user in before a test, then takes it all
 * down in reverse order. Tests build records with MakeRecord and check what reached the disk with
 * countRows, which reads logs.db directly.
 */
#include "LogStoreFixture.h"

#include "core/CSqlLogManager.h"
#include "core/LogTime.h"

#include "FixedText.h"
#include "OlvarClient.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

void IgnoreEvents(int32_t, int32_t, int32_t, int32_t, int32_t, char*, char*, uint32_t, void*) {}

const char* const kAdminPassword = "qorvu";

} // namespace

void LogStoreTest::SetUp()
{
    TempHome::SetUp();
    // A failed assertion here keeps the test body from running, but TearDown still runs.
    ASSERT_EQ(Olvar_Client_Init(nullptr, &IgnoreEvents, nullptr, OlvarClientType_Korvi), 0);
    ASSERT_EQ(Olvar_Client_UserLogin("admin", kAdminPassword, Account_Local, nullptr), 1);
}

void LogStoreTest::TearDown()
{
    CSqlLogManager::Uninstance();
    Olvar_Client_UnInit();
    TempHome::TearDown();
}

QString LogStoreTest::logsDb() const
{
    return home() + QStringLiteral("/data/users/admin/logs.db");
}

int LogStoreTest::countRows(const QString& table) const
{
    // Stays -1 when the database can't be opened or the query fails, so an empty table (0) can be
    // told apart.
    int count = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test"));
        db.setDatabaseName(logsDb());
        if (db.open()) {
            QSqlQuery query(db);
            if (query.exec(QStringLiteral("select count(*) from ") + table) && query.next())
                count = query.value(0).toInt();
        }
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection being removed, hence the inner
    // scope above.
    QSqlDatabase::removeDatabase(QStringLiteral("test"));
    return count;
}

Olvar_LogInfo LogStoreTest::MakeRecord(int type, int subType, const QDateTime& time, const QByteArray& text)
{
    Olvar_LogInfo info{};
    info.type = type;
    info.subType = subType;
    info.time = ToLogTime(time);
    info.lDevID = 3;
    info.nChannel = 1;
    info.DescrType = 1;
    CopyFixedText(info.DescrInfo, sizeof info.DescrInfo, text);
    return info;
}
