/*
 * Support code for SQLite stores: it opens a file, compares its tables with the expected columns,
 * and sends failures to the error log and the host.
 */
#include "SqlStoreHelpers.h"

#include "global/CGlobalAppData.h"
#include "global/CWriteLogThread.h"

#include <QSqlError>
#include <QSqlQuery>

void WriteErrorLog(const QString& text)
{
    CWriteLogThread::Instance()->AddErrorLog(text);
}

void ReportStoreError(const QString& logLine, const QString& eventText)
{
    WriteErrorLog(logLine);
    const QByteArray local = eventText.toLocal8Bit();
    // The pointer is valid only while the named byte array lives, which covers the whole call.
    CGlobalAppData::Instance()->sendAppMessage(Msg_AppError, 0, 0, 0, 0, local.constData(), nullptr, 0);
}

bool SchemaFits(const QSqlDatabase& db, const std::vector<std::pair<QString, QStringList>>& tables)
{
    for (const auto& [table, columns] : tables) {
        QSqlQuery query(db);
        if (!query.prepare(QStringLiteral("select name from pragma_table_info(?)")))
            return false;
        query.addBindValue(table);
        if (!query.exec())
            return false;
        QStringList found;
        while (query.next())
            found.append(query.value(0).toString());
        // An empty list means the table does not exist, which is accepted. The comparison keeps
        // order, so a table with columns "b, a" does not fit an expected "a, b".
        if (!found.isEmpty() && found != columns)
            return false;
    }
    return true;
}

QSqlDatabase OpenStoreDatabase(const QString& connection, const QString& path, const QString& failurePrefix)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
    db.setDatabaseName(path);
    if (!db.open())
        ReportStoreError(failurePrefix + db.lastError().text(), db.lastError().text());
    return db;
}
