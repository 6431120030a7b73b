/*
 * Runs SQL on one SQLite file from several threads. Qt ties a connection to the thread that opened
 * it, so each thread gets its own, noted both in the store's m_connections, by thread, and in the
 * thread's t_connections, by name. That way either the store or the thread can end first and still
 * clean up. open checks the file and then sets m_bOpen, without which exec, select, transaction
 * and execText fail at once. m_mutex makes a store's calls run one at a time and is taken before
 * the mutex inside m_connections.
 */
#include "store/CSqlStore.h"

#include "global/CWriteLogThread.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <QSqlDatabase>

#include <atomic>
#include <map>
#include <vector>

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
    // A null QString would bind as SQL NULL and fail a NOT NULL column such as Name in Projects.
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QString(QLatin1String(""));
    return value;
}

// Two stores of one file live side by side while a dropped one finishes its last call, so every store
// names its connections apart.
QString instanceName(const QString& connectionName)
{
    // The counter is shared by all names: a tour store made first becomes tour@0, and a view store
    // after it view@1.
    static std::atomic<int> s_nextInstance{0};
    return connectionName + QLatin1Char('@') + QString::number(s_nextInstance++);
}

void closeConnection(const QString& name)
{
    {
        // The false keeps Qt from opening the connection on lookup. The inner scope ends this
        // handle before removeDatabase, since Qt warns about a connection that is still in use.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

QSqlError notOpen()
{
    return QSqlError(QStringLiteral("the store is not open"), QString(), QSqlError::ConnectionError);
}
} // namespace

// The store owns this through a shared pointer and the threads only watch it, so a thread that
// ends after the store finds nothing to lock.
struct CSqlStore::SConnections
{
    std::mutex mutex;
    std::map<QThread*, QString> names;

    void forget(QThread* thread, const QString& name)
    {
        std::lock_guard lock(mutex);
        // The name is compared as well, so that an entry by then replaced with a newer connection
        // stays.
        const auto found = names.find(thread);
        if (found != names.end() && found->second == name)
            names.erase(found);
    }
};

namespace {
// The connections this thread opened, closed when it ends: C++ runs these destructors before Qt lets
// go of the thread's data, so the connections are still this thread's to close.
class CThreadConnections
{
public:
    using Connections = std::weak_ptr<CSqlStore::SConnections>;

    ~CThreadConnections()
    {
        for (const SHeld& held : m_held) {
            // When the store is already gone, its destructor has removed the connection, and
            // closeConnection finds nothing left to close.
            if (const auto connections = held.connections.lock())
                connections->forget(held.thread, held.name);
            closeConnection(held.name);
        }
    }

    void hold(const Connections& connections, const QString& name)
    {
        m_held.push_back({connections, QThread::currentThread(), name});
    }

    void release(const QString& name)
    {
        std::erase_if(m_held, [&](const SHeld& held) { return held.name == name; });
    }

private:
    struct SHeld
    {
        Connections connections;
        QThread* thread;
        QString name;
    };
    std::vector<SHeld> m_held;
};

thread_local CThreadConnections t_connections;
} // namespace

CSqlStore::CSqlStore(const QString& connectionName, const QString& fileName, const QString& logPrefix)
    : m_name(instanceName(connectionName)), m_connections(std::make_shared<SConnections>())
{
    const QString folder = CDataCenter::Instance()->GetUserDir();
    // Before any login there is no user folder, and the file must not land in the root folder.
    if (folder.isEmpty()) {
        // m_bOpen stays false, so callers can test isOpen, and later calls fail with an error.
        ErrorLog(QStringLiteral("database %1 not opened, no user is logged in").arg(fileName));
        return;
    }
    open(folder + QLatin1Char('/') + fileName, logPrefix);
}

CSqlStore::CSqlStore(const QString& connectionName)
    : m_name(instanceName(connectionName)), m_connections(std::make_shared<SConnections>())
{}

CSqlStore::~CSqlStore()
{
    std::lock_guard lock(m_mutex);
    std::lock_guard names(m_connections->mutex);
    // Another thread's connection cannot be touched from here; removing it closes the file.
    for (const auto& [thread, name] : m_connections->names) {
        if (thread == QThread::currentThread()) {
            // The temporary handle ends with this statement, before the removal below.
            QSqlDatabase::database(name, false).close();
            t_connections.release(name);
        }
        QSqlDatabase::removeDatabase(name);
    }
    m_connections->names.clear();
}

void CSqlStore::ErrorLog(const QString& line)
{
    CWriteLogThread::Instance()->AddErrorLog(line);
}

void CSqlStore::ReportError(const QString& logLine, const QString& eventText)
{
    if (!logLine.isEmpty())
        ErrorLog(logLine);
    // Must outlive the call, which gets only a pointer to its bytes.
    const QByteArray local = eventText.toLocal8Bit();
    CGlobalAppData::Instance()->sendAppMessage(Msg_AppError, 0, 0, 0, 0, local.constData(), nullptr, 0);
}

void CSqlStore::ReportSetAside(const QString& path, const QString& setAsideAs)
{
    ErrorLog(QStringLiteral("%1 is damaged, set aside as %2").arg(path, setAsideAs));
    const QByteArray local = CDataFileCheck::SetAsideNotice(path, setAsideAs).toLocal8Bit();
    CGlobalAppData::Instance()->sendAppMessage(Msg_AppError, CDataFileCheck::kSetAsideEvent, 0, 0, 0,
                                               local.constData(), nullptr, 0);
}

void CSqlStore::failOpen(const QString& logPrefix, const QString& text)
{
    ReportError(logPrefix.isEmpty() ? QString() : logPrefix + text, text);
}

bool CSqlStore::open(const QString& path, const QString& logPrefix, const Schema& schema,
                     CDataFileCheck::EEmpty empty)
{
    std::lock_guard lock(m_mutex);
    m_path = path;
    QString setAsideAs;
    QString refused;
    // Comes before a connection exists, since a damaged file may be set aside under another name.
    if (!CDataFileCheck::ReadyStore(m_path, schema, empty, &setAsideAs, &refused)) {
        failOpen(logPrefix, refused);
        m_lastError = QSqlError(QString(), refused, QSqlError::ConnectionError);
        return false;
    }
    if (!setAsideAs.isEmpty())
        ReportSetAside(m_path, setAsideAs);
    QSqlDatabase db = openConnection(m_name, m_path);
    // Noted before the result is checked, so a connection that failed to open is also removed at
    // the end.
    adopt(m_name);
    if (!db.isOpen()) {
        failOpen(logPrefix, db.lastError().text());
        m_lastError = db.lastError();
        return false;
    }
    CDataFileCheck::MakeOwnerOnly(m_path);
    m_bOpen = true;
    return true;
}

bool CSqlStore::isOpen() const
{
    std::lock_guard lock(m_mutex);
    return m_bOpen;
}

void CSqlStore::adopt(const QString& name)
{
    {
        std::lock_guard lock(m_connections->mutex);
        m_connections->names[QThread::currentThread()] = name;
    }
    t_connections.hold(m_connections, name);
}

// The callers hold m_mutex, which also guards m_nextConnection. The thread that called open works
// on m_name itself; another thread gets m_name with # and a running number at its first call.
QSqlDatabase CSqlStore::threadConnection()
{
    QString held;
    {
        std::lock_guard lock(m_connections->mutex);
        const auto found = m_connections->names.find(QThread::currentThread());
        if (found != m_connections->names.end())
            held = found->second;
    }
    if (!held.isEmpty()) {
        QSqlDatabase db = QSqlDatabase::database(held, false);
        if (db.isValid())
            return db;
        // Qt no longer knows the name, so it is dropped; adopt below overwrites its entry in
        // m_connections.
        t_connections.release(held);
        QSqlDatabase::removeDatabase(held);
    }
    const QString name = m_name + QLatin1Char('#') + QString::number(m_nextConnection++);
    adopt(name);
    return openConnection(name, m_path);
}

// Binds the values to the question marks in order. m_lastError is written on failure only, so a
// success leaves an earlier error in place.
bool CSqlStore::run(QSqlQuery& query, const QString& sql, const QVariantList& values)
{
    if (!query.prepare(sql)) {
        m_lastError = query.lastError();
        return false;
    }
    for (const QVariant& value : values)
        query.addBindValue(boundValue(value));
    if (!query.exec()) {
        m_lastError = query.lastError();
        return false;
    }
    return true;
}

bool CSqlStore::exec(const QString& sql, const QVariantList& values, SOutcome* outcome)
{
    std::lock_guard lock(m_mutex);
    if (!m_bOpen) {
        m_lastError = notOpen();
        if (outcome)
            outcome->error = m_lastError;
        return false;
    }
    QSqlQuery query(threadConnection());
    const bool done = run(query, sql, values);
    // Copied out while the lock is held, because another thread's call may change m_lastError
    // before the caller could ask for it.
    if (outcome) {
        outcome->insertId = done ? query.lastInsertId() : QVariant();
        outcome->error = done ? QSqlError() : m_lastError;
    }
    return done;
}

bool CSqlStore::select(const QString& sql, const QVariantList& values,
                       const std::function<void(const QSqlQuery&)>& row)
{
    std::lock_guard lock(m_mutex);
    if (!m_bOpen) {
        m_lastError = notOpen();
        return false;
    }
    QSqlQuery query(threadConnection());
    query.setForwardOnly(true);
    if (!run(query, sql, values))
        return false;
    // The callback runs with m_mutex held and the query still active. A result without rows still
    // returns true.
    while (query.next())
        row(query);
    return true;
}

// The exec calls inside work lock m_mutex again, so it must be a mutex the same thread can take
// twice. Transactions do not nest: SQLite refuses a BEGIN inside another, and the inner call
// returns false.
bool CSqlStore::transaction(const std::function<bool()>& work)
{
    std::lock_guard lock(m_mutex);
    if (!m_bOpen) {
        m_lastError = notOpen();
        return false;
    }
    // With the old error gone, one that is valid after work came from its own statements and is
    // kept. Otherwise the connection's error is read, before the rollback can replace it.
    m_lastError = QSqlError();
    QSqlDatabase db = threadConnection();
    if (!db.transaction()) {
        m_lastError = db.lastError();
        return false;
    }
    if (work() && db.commit())
        return true;
    if (!m_lastError.isValid())
        m_lastError = db.lastError();
    db.rollback();
    return false;
}

bool CSqlStore::execText(const QString& sql)
{
    std::lock_guard lock(m_mutex);
    if (!m_bOpen) {
        m_lastError = notOpen();
        return false;
    }
    QSqlQuery query(threadConnection());
    // Runs the text as it stands, without bound values. A failure goes into m_lastError and the
    // result, not into the log.
    if (!query.exec(sql)) {
        m_lastError = query.lastError();
        return false;
    }
    return true;
}

QString CSqlStore::lastError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastError.text();
}

void CSqlStore::closeThreadConnection()
{
    std::lock_guard lock(m_mutex);
    QString name;
    {
        std::lock_guard names(m_connections->mutex);
        const auto found = m_connections->names.find(QThread::currentThread());
        if (found == m_connections->names.end())
            return;
        name = found->second;
        m_connections->names.erase(found);
    }
    // Taken off the thread's list too, so that its end does not close the name a second time. The
    // store stays open, and this thread's next call gets a fresh connection under a new name.
    t_connections.release(name);
    closeConnection(name);
}
