#include "store/CSqlStore.h"

#include "global/CWriteLogThread.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <QSqlDatabase>

#include <atomic>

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
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
        return QString(QLatin1String(""));
    return value;
}

// Two stores of one file live side by side while a dropped one finishes its last call, so every store
// names its connections apart.
QString instanceName(const QString& connectionName)
{
    static std::atomic<int> s_nextInstance{0};
    return connectionName + QLatin1Char('@') + QString::number(s_nextInstance++);
}

QSqlError notOpen()
{
    return QSqlError(QStringLiteral("the store is not open"), QString(), QSqlError::ConnectionError);
}
} // namespace

CSqlStore::CSqlStore(const QString& connectionName, const QString& fileName, const QString& logPrefix)
    : m_name(instanceName(connectionName))
{
    const QString folder = CDataCenter::Instance()->GetUserDir();
    // Before any login there is no user folder, and the file must not land in the root folder.
    if (folder.isEmpty()) {
        ErrorLog(QStringLiteral("database %1 not opened, no user is logged in").arg(fileName));
        return;
    }
    open(folder + QLatin1Char('/') + fileName, logPrefix);
}

CSqlStore::CSqlStore(const QString& connectionName) : m_name(instanceName(connectionName)) {}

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

void CSqlStore::ErrorLog(const QString& line)
{
    CWriteLogThread::Instance()->AddErrorLog(line);
}

void CSqlStore::ReportError(const QString& logLine, const QString& eventText)
{
    if (!logLine.isEmpty())
        ErrorLog(logLine);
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
    if (!CDataFileCheck::ReadyStore(m_path, schema, empty, &setAsideAs)) {
        failOpen(logPrefix, QStringLiteral("%1 is damaged and could not be set aside").arg(m_path));
        return false;
    }
    if (!setAsideAs.isEmpty())
        ReportSetAside(m_path, setAsideAs);
    QSqlDatabase db = openConnection(m_name, m_path);
    m_connections[QThread::currentThread()] = m_name;
    if (!db.isOpen()) {
        failOpen(logPrefix, db.lastError().text());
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
    const QString name = m_name + QLatin1Char('#') + QString::number(m_nextConnection++);
    m_connections[thread] = name;
    return openConnection(name, m_path);
}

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
    while (query.next())
        row(query);
    return true;
}

bool CSqlStore::transaction(const std::function<bool()>& work)
{
    std::lock_guard lock(m_mutex);
    if (!m_bOpen) {
        m_lastError = notOpen();
        return false;
    }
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
    const auto found = m_connections.find(QThread::currentThread());
    if (found == m_connections.end())
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(found->second, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(found->second);
    m_connections.erase(found);
}
