/*
 * Runs SQL on one SQLite file for several threads. The public calls take the recursive mutex, get
 * the calling thread's connection from threadConnection and run their statement on it, the bound
 * ones through run. m_connections maps a thread to the name of its connection. m_lastError is
 * shared by all threads, so a failure elsewhere can replace the caller's text; holding mutex()
 * across the call and lastError prevents that.
 */
#include "CSqlStore.h"

#include "global/CDataCenter.h"
#include "global/CGlobalAppData.h"

#include <QDebug>
#include <QSqlDatabase>
#include <QSqlError>

namespace {
QSqlDatabase openConnection(const QString& name, const QString& path)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.open();
    return db;
}

// An empty text is a text, never a missing value, whatever QString made of it.
QVariant boundValue(const QVariant& value)
{
    // The driver binds a null QString as SQL NULL, which a NOT NULL column would refuse. An
    // invalid QVariant is not a QString, so it still goes through as NULL.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QString(QLatin1String(""));
    return value;
}
} // namespace

CSqlStore::CSqlStore(const QString& connectionName, const QString& fileName)
    : m_name(connectionName), m_path(CDataCenter::Instance()->GetUserDir() + QLatin1Char('/') + fileName)
{
    std::lock_guard lock(m_mutex);
    QSqlDatabase db = openConnection(m_name, m_path);
    m_bOpen = db.isOpen();
    // Registered even when opening failed, so the destructor also removes this name from Qt's
    // list.
    m_connections[QThread::currentThread()] = m_name;
    if (!m_bOpen) {
        m_openError = db.lastError().text();
        CGlobalAppData::Instance()->sendAppMessage(m_openError);
    }
}

CSqlStore::~CSqlStore()
{
    std::lock_guard lock(m_mutex);
    // Another thread's connection cannot be touched from here; removing it closes the file.
    for (const auto& [thread, name] : m_connections) {
        if (thread == QThread::currentThread())
            QSqlDatabase::database(name, false).close();
        QSqlDatabase::removeDatabase(name);
    }
}

QSqlDatabase CSqlStore::threadConnection()
{
    QThread* thread = QThread::currentThread();
    const auto found = m_connections.find(thread);
    if (found != m_connections.end()) {
        QSqlDatabase db = QSqlDatabase::database(found->second, false);
        if (db.isValid())
            return db;
        QSqlDatabase::removeDatabase(found->second);
        m_connections.erase(found);
    }
    // The constructor took the plain name, so a store called "s" goes on with "s#1" and "s#2". The
    // counter only grows, so a closed connection's name is not used again.
    const QString name = m_name + QLatin1Char('#') + QString::number(m_nextConnection++);
    m_connections[thread] = name;
    return openConnection(name, m_path);
}

bool CSqlStore::run(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql)) {
        m_lastError = query.lastError().text();
        return false;
    }
    for (const QVariant& value : values)
        query.addBindValue(boundValue(value));
    if (!query.exec()) {
        m_lastError = query.lastError().text();
        return false;
    }
    return true;
}

bool CSqlStore::exec(const QString& sql, const QVariantList& values)
{
    std::lock_guard lock(m_mutex);
    QSqlQuery query(threadConnection());
    return run(query, sql, values);
}

bool CSqlStore::select(const QString& sql, const QVariantList& values,
                       const std::function<void(const QSqlQuery&)>& row)
{
    std::lock_guard lock(m_mutex);
    QSqlQuery query(threadConnection());
    // Has to be set before the statement runs; the rows can then be read once, in order, without
    // being cached.
    query.setForwardOnly(true);
    if (!run(query, sql, values))
        return false;
    while (query.next())
        row(query);
    return true;
}

bool CSqlStore::transaction(const std::function<bool()>& work)
{
    std::lock_guard lock(m_mutex);
    // Cleared so that a text found after the work comes from the work itself and is kept; only an
    // empty one is filled from the connection.
    m_lastError.clear();
    QSqlDatabase db = threadConnection();
    if (!db.transaction()) {
        m_lastError = db.lastError().text();
        return false;
    }
    // Statements the work runs on this thread re-enter the recursive lock and use this same
    // connection, which puts them inside the transaction. Commit is not tried when the work
    // returns false.
    if (work() && db.commit())
        return true;
    if (m_lastError.isEmpty())
        m_lastError = db.lastError().text();
    db.rollback();
    return false;
}

bool CSqlStore::execText(const QString& sql)
{
    std::lock_guard lock(m_mutex);
    QSqlQuery query(threadConnection());
    if (!query.exec(sql)) {
        m_lastError = query.lastError().text();
        return false;
    }
    return true;
}

QString CSqlStore::lastError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastError;
}

void CSqlStore::closeThreadConnection()
{
    std::lock_guard lock(m_mutex);
    const auto found = m_connections.find(QThread::currentThread());
    if (found == m_connections.end())
        return;
    {
        // The inner block destroys this handle before removeDatabase, since Qt warns about a
        // connection that is still in use.
        QSqlDatabase db = QSqlDatabase::database(found->second, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(found->second);
    m_connections.erase(found);
}
