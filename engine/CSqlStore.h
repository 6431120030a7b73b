#pragma once

#include <QSqlQuery>
#include <QString>
#include <QThread>
#include <QVariantList>

#include <functional>
#include <map>
#include <mutex>

// One SQLite file in the user folder. Qt lets a connection serve only the thread that opened it, so
// every thread gets a connection of its own to the file; the first is named after the store, and the
// store's lock serialises every statement across them.
class CSqlStore
{
public:
    // Opens "<user folder>/<fileName>"; a failure is sent to the host as an application error.
    CSqlStore(const QString& connectionName, const QString& fileName);
    ~CSqlStore();
    CSqlStore(const CSqlStore&) = delete;
    CSqlStore& operator=(const CSqlStore&) = delete;

    bool isOpen() const { return m_bOpen; }
    QString openError() const { return m_openError; }
    QString filePath() const { return m_path; }

    // Prepares the statement, binds the values in order and runs it. Every value travels bound.
    bool exec(const QString& sql, const QVariantList& values = {});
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

    std::recursive_mutex& mutex() { return m_mutex; }

private:
    QSqlDatabase threadConnection();
    bool run(QSqlQuery& query, const QString& sql, const QVariantList& values);

    QString m_name;
    QString m_path;
    bool m_bOpen = false;
    QString m_openError;
    QString m_lastError;
    int m_nextConnection = 1;
    std::map<QThread*, QString> m_connections;
    mutable std::recursive_mutex m_mutex;
};
