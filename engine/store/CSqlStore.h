#pragma once

#include "CDataFileCheck.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVariantList>

#include <functional>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// One SQLite file of the engine. Qt lets a connection serve only the thread that opened it, so every
// thread gets a connection of its own to the file; the first is named after the store, and the store's
// lock serialises every statement across them. A thread's connections close when the thread ends, so
// a host calling from a thread per request keeps no file open per thread it ever had. A store that is
// not open runs no statement.
class CSqlStore
{
public:
    // The column names of each table, in their order.
    using Schema = CDataFileCheck::Schema;
    // What a statement leaves for its caller alone, whatever other threads run meanwhile.
    struct SOutcome
    {
        QVariant insertId;
        QSqlError error;
    };

    // Opens "<user folder>/<fileName>"; a failure is reported (see open). Without a user folder it stays
    // closed.
    CSqlStore(const QString& connectionName, const QString& fileName, const QString& logPrefix = {});
    // Stays closed until open().
    explicit CSqlStore(const QString& connectionName);
    ~CSqlStore();
    CSqlStore(const CSqlStore&) = delete;
    CSqlStore& operator=(const CSqlStore&) = delete;

    // A failure goes to the host as an application error with the driver's text and, with a prefix, to
    // the error log after it. A damaged file (empty, no sound database, or a table of the schema with
    // other columns) is renamed aside unchanged and the host told where (see ReportSetAside); the store
    // then starts anew. The file is readable by its owner only.
    bool open(const QString& path, const QString& logPrefix = {}, const Schema& schema = {},
              CDataFileCheck::EEmpty empty = CDataFileCheck::EEmpty::New);
    bool isOpen() const;

    // Prepares the statement, binds the values in order and runs it. Every value travels bound.
    bool exec(const QString& sql, const QVariantList& values = {}, SOutcome* outcome = nullptr);
    // Runs a select and hands each row to the reader while the lock is held.
    bool select(const QString& sql, const QVariantList& values,
                const std::function<void(const QSqlQuery&)>& row);
    // All or nothing: commits when the work returns true, rolls back otherwise.
    bool transaction(const std::function<bool()>& work);
    // Statement text built from numbers only, for stores whose tables have no fixed name.
    bool execText(const QString& sql);
    QString lastError() const;

    // A thread that is about to end gives its connection back.
    void closeThreadConnection();

    // The connections' names by thread, shared with the ending threads that close theirs, which may
    // outlive the store.
    struct SConnections;

    static void ErrorLog(const QString& line);
    // The line goes to the error log, the text to the host as an application error (kind 7, event 0).
    static void ReportError(const QString& logLine, const QString& eventText);
    // Tells the host (CDataFileCheck::kSetAsideEvent) and the error log.
    static void ReportSetAside(const QString& path, const QString& setAsideAs);

private:
    // Records the calling thread's connection, to be closed when the thread ends.
    void adopt(const QString& name);
    QSqlDatabase threadConnection();
    bool run(QSqlQuery& query, const QString& sql, const QVariantList& values);
    static void failOpen(const QString& logPrefix, const QString& text);

    QString m_name;
    QString m_path;
    bool m_bOpen = false;
    QSqlError m_lastError;
    int m_nextConnection = 1;
    std::shared_ptr<SConnections> m_connections;
    mutable std::recursive_mutex m_mutex;
};
