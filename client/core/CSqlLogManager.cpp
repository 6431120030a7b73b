#include "core/CSqlLogManager.h"

#include "core/ClientLog.h"
#include "ini/DamagedFileNotice.h"

#include "CDataFileCheck.h"
#include "CKorviPaths.h"
#include "FixedText.h"
#include "OlvarClient.h"
#include "core/LogTime.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <chrono>
#include <optional>

namespace {

CSqlLogManager* g_sqlLogManager = nullptr;

const QString kConnection = QStringLiteral("logs");
// The writer sleeps this long when the queue is empty, unless a new record wakes it.
// The wait for the file to open also looks at the search thread's interruption, which wakes nobody.
constexpr unsigned long kOpeningWaitMs = 200;
constexpr std::chrono::hours kPurgeInterval(24);
// At shutdown the queue is still written as it stands for this long; what is left then is coalesced.
constexpr std::chrono::milliseconds kStopDrain(2000);
// Bound on the join at shutdown; only a disk that hangs would reach it.
constexpr unsigned long kStopJoinMs = 5000;
// Coalesced kinds kept per device and channel; beyond them a table's records coalesce by sub-type only.
constexpr std::size_t kMaxCoalescedKinds = 256;
const char* const kCoalescedText =
    QT_TRANSLATE_NOOP("CSqlLogManager", "%1 records coalesced (log queue full)");
// An alarm row that stands for a flood of one source the program's event queue folded.
const char* const kFoldedText = QT_TRANSLATE_NOOP("CSqlLogManager", "×%1");

// The count a row's text gives in the pattern's place of "%1"; 1 when it is not of that pattern.
qint64 countIn(const char* source, const QString& text)
{
    const QString pattern = QCoreApplication::translate("CSqlLogManager", source);
    const qsizetype at = pattern.indexOf(QLatin1String("%1"));
    const qsizetype suffix = pattern.size() - at - 2;
    if (at < 0 || text.size() <= at + suffix || !text.startsWith(pattern.left(at)) ||
        !text.endsWith(pattern.right(suffix)))
        return 1;
    bool ok = false;
    const qint64 count = text.mid(at, text.size() - at - suffix).toLongLong(&ok);
    return ok && count > 1 ? count : 1;
}
// The log page shows this much of a description.
constexpr std::size_t kShownDescription = 64;

const char* const kCreateOperate =
    "create table operateLogInfo(id INTEGER primary key AUTOINCREMENT,time DateTime,DeviceID int,ChannelID "
    "int,LogType int,SubLogType int, DeviceName varchar(64),Info varchar(256),Status int)";
const char* const kCreateAlarm =
    "create table alarmLogInfo(id INTEGER primary key AUTOINCREMENT, time DateTime,DeviceID int,ChannelID "
    "int,LogType int,SubLogType int, DeviceName varchar(64),Info varchar(256),Status int)";
const char* const kInsertOperate =
    "INSERT INTO operateLogInfo(time,DeviceID,ChannelID,LogType,SubLogType, DeviceName,Info,Status)VALUES "
    "(:time,:DeviceID,:ChannelID,:LogType,:SubLogType, :DeviceName,:Info,:Status)";
const char* const kInsertAlarm =
    "INSERT INTO alarmLogInfo(time,DeviceID,ChannelID,LogType,SubLogType, DeviceName,Info,Status)VALUES "
    "(:time,:DeviceID,:ChannelID,:LogType,:SubLogType,:DeviceName,:Info,:Status)";

enum EColumn
{
    Col_Id,
    Col_Time,
    Col_DeviceId,
    Col_ChannelId,
    Col_LogType,
    Col_SubLogType,
    Col_DeviceName,
    Col_Info,
    Col_Status
};

QString TableOf(int type)
{
    return type == 0 ? QStringLiteral("operateLogInfo") : QStringLiteral("alarmLogInfo");
}

Olvar_LogInfo RecordOf(const QSqlQuery& row, bool withDeviceName)
{
    Olvar_LogInfo info{};
    info.nNo = row.value(Col_Id).toInt();
    info.time = LogTimeFromText(row.value(Col_Time).toString());
    info.lDevID = row.value(Col_DeviceId).toInt();
    info.nChannel = row.value(Col_ChannelId).toInt();
    info.type = row.value(Col_LogType).toInt();
    info.subType = row.value(Col_SubLogType).toInt();
    if (withDeviceName)
        CopyFixedText(info.UserName, row.value(Col_DeviceName).toString());
    CopyFixedText(info.DescrInfo, kShownDescription + 1, row.value(Col_Info).toString().toUtf8());
    info.DescrType = row.value(Col_Status).toInt();
    return info;
}

bool Matches(const QSqlQuery& row, const QDateTime& begin, const QDateTime& end, int type, int subType)
{
    const QDateTime time = row.value(Col_Time).toDateTime();
    return time >= begin && time <= end && row.value(Col_LogType).toInt() == type &&
           (subType == 0 || row.value(Col_SubLogType).toInt() == subType);
}

// Where the operator's data lives; empty when the engine names no user that can be a folder.
QString UserFolder()
{
    Olvar_UserInfo user{};
    if (Olvar_Client_GetLoginedUser(&user) != 1)
        return QString();
    const QString name = ReadFixedText(user.name);
    if (!CKorviPaths::IsSafeName(name))
        return QString();
    const QString kind = user.accountType == Account_Cloud ? QStringLiteral("/data/cloudusers/")
                                                           : QStringLiteral("/data/users/");
    return CKorviPaths::DataRoot() + kind + name;
}

} // namespace

namespace {
QMutex g_troubleMutex;
std::function<void(const QString&)> g_troubleNotice;
} // namespace

CSqlLogManager* CSqlLogManager::Instance()
{
    if (!g_sqlLogManager) {
        g_sqlLogManager = new CSqlLogManager();
        g_sqlLogManager->start();
    }
    return g_sqlLogManager;
}

void CSqlLogManager::Uninstance()
{
    if (g_sqlLogManager == nullptr)
        return;
    // A writer stuck on a disk that hangs is left to the end of the process, not waited for.
    if (g_sqlLogManager->stop())
        delete g_sqlLogManager;
    g_sqlLogManager = nullptr;
}

CSqlLogManager::CSqlLogManager()
{
    qRegisterMetaType<Olvar_LogInfo>("Olvar_LogInfo");
}

CSqlLogManager::~CSqlLogManager()
{
    m_searchThread.requestInterruption();
    m_searchThread.quit();
    {
        QMutexLocker lock(&m_mutexLog);
        m_opened.wakeAll();
    }
    m_searchThread.wait();
    delete m_searchContext;
    stop();
    const QStringList names = QSqlDatabase::connectionNames();
    for (const QString& name : names) {
        if (name.startsWith(kConnection + QLatin1Char('.')))
            QSqlDatabase::removeDatabase(name);
    }
}

QString CSqlLogManager::databasePath() const
{
    return m_dbPath;
}

int CSqlLogManager::writeLog(Olvar_LogInfo info)
{
    // Records wait while the file is still opening; only a file that cannot be opened drops them.
    if (m_eOpen == EOpen::Failed)
        return -1;
    QMutexLocker lock(&m_mutexLog);
    // Once coalescing, the queue's records stay older than the coalesced ones until the writer takes both.
    if (m_logList.size() >= kQueueBound || !m_coalesced.empty()) {
        coalesce(info);
    } else {
        m_logList.append(info);
        m_queuePeak = std::max(m_queuePeak, m_logList.size());
    }
    m_wake.wakeOne();
    return 1;
}

void CSqlLogManager::coalesce(const Olvar_LogInfo& info)
{
    CoalesceKey key{info.type, info.subType, info.lDevID, info.nChannel};
    if (m_coalesced.size() >= kMaxCoalescedKinds && m_coalesced.find(key) == m_coalesced.end())
        key = {info.type, info.subType, -1, -1};
    SCoalesced& entry = m_coalesced[key];
    entry.last = info;
    entry.last.lDevID = key[2];
    entry.last.nChannel = key[3];
    // An alarm row may already stand for a folded flood; the coalesced row counts every alarm.
    entry.count += info.type == 1 ? coalescedCount(ReadFixedText(info.DescrInfo)) : 1;
}

QString CSqlLogManager::coalescedText(qint64 count)
{
    return QCoreApplication::translate("CSqlLogManager", kCoalescedText).arg(count);
}

qint64 CSqlLogManager::coalescedCount(const QString& text)
{
    const qint64 coalesced = countIn(kCoalescedText, text);
    return coalesced > 1 ? coalesced : countIn(kFoldedText, text);
}

QString CSqlLogManager::foldedText(qint64 count)
{
    return QCoreApplication::translate("CSqlLogManager", kFoldedText).arg(count);
}

qsizetype CSqlLogManager::queuePeak() const
{
    QMutexLocker lock(&m_mutexLog);
    return m_queuePeak;
}

void CSqlLogManager::SetLogMaxSaveDays(int days)
{
    m_nSaveDay = days;
}

bool CSqlLogManager::stop()
{
    m_bExit = true;
    {
        QMutexLocker lock(&m_mutexLog);
        m_wake.wakeAll();
        m_opened.wakeAll();
    }
    if (wait(kStopJoinMs))
        return true;
    qWarning() << "log writer still writing after" << kStopJoinMs << "ms; left to the end of the process";
    return false;
}

int CSqlLogManager::initDB()
{
    const QString folder = UserFolder();
    if (folder.isEmpty())
        return -2;
    m_dbPath = folder + QStringLiteral("/logs.db");
    QString setAsideAs;
    QString refused;
    if (!CDataFileCheck::ReadyStore(m_dbPath, CDataFileCheck::LogStoreSchema(), CDataFileCheck::EEmpty::New,
                                    &setAsideAs, &refused)) {
        qWarning().noquote() << refused;
        return -2;
    }
    if (!setAsideAs.isEmpty())
        ShowDamagedFileNotice(CDataFileCheck::SetAsideNotice(m_dbPath, setAsideAs));
    _db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    _db.setDatabaseName(m_dbPath);
    if (!_db.open()) {
        qWarning() << "cannot open" << m_dbPath << _db.lastError().text();
        return -2;
    }
    CDataFileCheck::MakeOwnerOnly(m_dbPath);
    QSqlQuery query(_db);
    // Each fails harmlessly when its table exists.
    query.exec(QString::fromLatin1(kCreateOperate));
    query.exec(QString::fromLatin1(kCreateAlarm));
    return 1;
}

void CSqlLogManager::run()
{
    if (initDB() != 1) {
        QMutexLocker lock(&m_mutexLog);
        m_eOpen = EOpen::Failed;
        m_opened.wakeAll();
        m_logList.clear();
        m_coalesced.clear();
    } else {
        {
            QMutexLocker lock(&m_mutexLog);
            m_eOpen = EOpen::Open;
            m_opened.wakeAll();
        }
        using Clock = std::chrono::steady_clock;
        auto nextPurge = Clock::now();
        std::optional<Clock::time_point> drainEnd;
        bool last = false;
        while (!last) {
            if (Clock::now() >= nextPurge) {
                DeleteLogInfo();
                nextPurge = Clock::now() + kPurgeInterval;
            }
            QList<Olvar_LogInfo> records;
            std::map<CoalesceKey, SCoalesced> coalesced;
            {
                QMutexLocker lock(&m_mutexLog);
                if (m_bExit && !drainEnd)
                    drainEnd = Clock::now() + kStopDrain;
                if (drainEnd && Clock::now() >= *drainEnd) {
                    // Out of time: what is left goes in as one row per kind, with its count.
                    for (const Olvar_LogInfo& info : std::as_const(m_logList))
                        coalesce(info);
                    m_logList.clear();
                    last = true;
                }
                if (m_logList.isEmpty() && m_coalesced.empty()) {
                    if (m_bExit)
                        break;
                    // A record or the stop wakes the writer; otherwise it sleeps until the next purge.
                    m_wake.wait(&m_mutexLog, QDeadlineTimer(nextPurge));
                    continue;
                }
                records.swap(m_logList);
                coalesced.swap(m_coalesced);
            }
            write(records, coalesced);
        }
    }
    if (_db.isValid()) {
        _db.close();
        _db = QSqlDatabase();
        QSqlDatabase::removeDatabase(kConnection);
    }
}

void CSqlLogManager::write(const QList<Olvar_LogInfo>& records,
                           const std::map<CoalesceKey, SCoalesced>& coalesced)
{
    // One commit for the whole turn is what lets the writer keep up with a flood.
    const bool inTransaction = _db.transaction();
    QSqlQuery operate(_db);
    QSqlQuery alarm(_db);
    operate.prepare(QString::fromLatin1(kInsertOperate));
    alarm.prepare(QString::fromLatin1(kInsertAlarm));
    qint64 dropped = 0;
    QString failure;
    // After a full disk (or an I/O error, a lock, no memory) SQLite has rolled the turn back itself; the
    // rest of it would only fail one by one, and a commit would write what is left as if it were all.
    bool turnLost = false;
    const auto insert = [&](const Olvar_LogInfo& info, qint64 count) {
        if (info.type != 0 && info.type != 1)
            return;
        if (turnLost) {
            ++dropped;
            return;
        }
        const bool operation = info.type == 0;
        QSqlQuery& query = operation ? operate : alarm;
        // An alarm row keeps no text but the count of a folded flood.
        const qint64 folded = operation ? 1 : coalescedCount(ReadFixedText(info.DescrInfo));
        QString text = operation    ? ReadFixedText(info.DescrInfo)
                       : folded > 1 ? foldedText(folded)
                                    : QString();
        if (count > 1)
            text = coalescedText(count);
        query.bindValue(QStringLiteral(":time"), FromLogTime(info.time));
        query.bindValue(QStringLiteral(":DeviceID"), info.lDevID);
        query.bindValue(QStringLiteral(":ChannelID"), info.nChannel);
        query.bindValue(QStringLiteral(":LogType"), info.type);
        query.bindValue(QStringLiteral(":SubLogType"), info.subType);
        query.bindValue(QStringLiteral(":DeviceName"), QVariant());
        query.bindValue(QStringLiteral(":Info"), text);
        query.bindValue(QStringLiteral(":Status"), operation ? 0 : info.DescrType);
        if (query.exec())
            return;
        ++dropped;
        failure = query.lastError().text();
        bool numeric = false;
        const int primary = query.lastError().nativeErrorCode().toInt(&numeric) & 0xff;
        // SQLITE_BUSY, NOMEM, INTERRUPT, IOERR and FULL may end the transaction.
        turnLost = !numeric || primary == 5 || primary == 7 || primary == 9 || primary == 10 || primary == 13;
    };
    for (const Olvar_LogInfo& info : records)
        insert(info, 1);
    for (const auto& [key, entry] : coalesced)
        insert(entry.last, entry.count);
    if (inTransaction) {
        if (turnLost) {
            // Harmless when SQLite has rolled it back already.
            _db.rollback();
            dropped = records.size() + qsizetype(coalesced.size());
        } else if (!_db.commit()) {
            failure = _db.lastError().text();
            dropped = records.size() + qsizetype(coalesced.size());
            _db.rollback();
        }
    } else if (dropped > 0 && failure.isEmpty()) {
        failure = _db.lastError().text();
    }
    noteTurn(dropped, failure);
}

void CSqlLogManager::noteTurn(qint64 dropped, const QString& failure)
{
    // One warning when records start to be lost and one when they are kept again, however many meanwhile.
    if (dropped > 0 && m_nDroppedSinceFailure < 0) {
        m_nDroppedSinceFailure = dropped;
        const QString text =
            tr("The log cannot be written (%1); new log records are lost until it can.").arg(failure);
        qWarning().noquote() << m_dbPath << text;
        std::function<void(const QString&)> notice;
        {
            QMutexLocker lock(&g_troubleMutex);
            notice = g_troubleNotice;
        }
        if (notice)
            notice(text);
    } else if (dropped > 0) {
        m_nDroppedSinceFailure += dropped;
    } else if (m_nDroppedSinceFailure >= 0) {
        const QString text =
            tr("The log is written again; %1 log records were lost.").arg(m_nDroppedSinceFailure);
        m_nDroppedSinceFailure = -1;
        qCInfo(lcClientApp).noquote() << m_dbPath << text;
    }
}

void CSqlLogManager::SetTroubleNotice(std::function<void(const QString&)> notice)
{
    QMutexLocker lock(&g_troubleMutex);
    g_troubleNotice = std::move(notice);
}

QSqlDatabase CSqlLogManager::connection()
{
    if (QThread::currentThread() == this)
        return _db;
    const QString name = kConnection + QLatin1Char('.') +
                         QString::number(reinterpret_cast<quintptr>(QThread::currentThreadId()));
    if (QSqlDatabase::contains(name))
        return QSqlDatabase::database(name);
    if (m_eOpen != EOpen::Open)
        return QSqlDatabase();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(m_dbPath);
    db.open();
    return db;
}

void CSqlLogManager::turnPage(int type, int mode)
{
    const auto clearPages = [this] {
        std::fill(std::begin(nLogBeginNum), std::end(nLogBeginNum), 0);
        std::fill(std::begin(nLogEndNum), std::end(nLogEndNum), 0);
    };
    if (type != nLastType) {
        nLastType = type;
        nNowPage = 0;
        clearPages();
        return;
    }
    if (mode == SearchLogType_Search) {
        nNowPage = 0;
        clearPages();
    } else if (mode == SearchLogType_Next) {
        // Past the last tracked page the paging goes on from that page's end.
        if (nNowPage + 1 < kMaxPages) {
            ++nNowPage;
            nLogBeginNum[nNowPage] = nLogBeginNum[nNowPage - 1];
            nLogEndNum[nNowPage] = nLogEndNum[nNowPage - 1];
        }
    } else if (mode == SearchLogType_Previous && nNowPage > 0) {
        nLogBeginNum[nNowPage] = 0;
        nLogEndNum[nNowPage] = 0;
        --nNowPage;
    }
}

bool CSqlLogManager::waitUntilOpen()
{
    QMutexLocker lock(&m_mutexLog);
    while (m_eOpen == EOpen::Opening && !m_bExit && !m_searchThread.isInterruptionRequested())
        m_opened.wait(&m_mutexLog, kOpeningWaitMs);
    return m_eOpen == EOpen::Open;
}

void CSqlLogManager::searchLogInfo(int pageSize, const QDateTime& begin, const QDateTime& end, int type,
                                   int subType, int, int mode)
{
    if (m_searchContext == nullptr) {
        m_searchContext = new QObject;
        m_searchContext->moveToThread(&m_searchThread);
        m_searchThread.setObjectName(QStringLiteral("log search"));
        m_searchThread.start();
    }
    QMetaObject::invokeMethod(
        m_searchContext,
        [=, this] {
            // A search asked for right after the log-in finds the file the writer is still opening.
            waitUntilOpen();
            queryLogInfo(pageSize, begin, end, type, subType, -1, mode);
        },
        Qt::QueuedConnection);
}

void CSqlLogManager::queryLogInfo(int pageSize, const QDateTime& begin, const QDateTime& end, int type,
                                  int subType, int, int mode)
{
    turnPage(type, mode);
    nLastSubType = subType;
    const int filter = type == 1 && subType != 0 ? subType - 1 : subType;

    int delivered = 0;
    QSqlDatabase db = connection();
    if (db.isOpen()) {
        // SQLite filters and stops at the page's end; times compare as the text they are stored in.
        QString sql = QStringLiteral("select * from ") + TableOf(type) +
                      QStringLiteral(" where LogType = :type and time >= :begin and time <= :end");
        if (filter != 0)
            sql += QStringLiteral(" and SubLogType = :sub");
        if (mode == SearchLogType_Next)
            sql += QStringLiteral(" and id > :from");
        else if (mode == SearchLogType_Previous)
            sql += QStringLiteral(" and id >= :from");
        sql += QStringLiteral(" order by id limit :limit");
        QSqlQuery query(db);
        query.setForwardOnly(true);
        query.prepare(sql);
        query.bindValue(QStringLiteral(":type"), type);
        query.bindValue(QStringLiteral(":begin"), FromLogTime(ToLogTime(begin)));
        query.bindValue(QStringLiteral(":end"), FromLogTime(ToLogTime(end)));
        if (filter != 0)
            query.bindValue(QStringLiteral(":sub"), filter);
        if (mode == SearchLogType_Next)
            query.bindValue(QStringLiteral(":from"), nLogEndNum[nNowPage]);
        else if (mode == SearchLogType_Previous)
            query.bindValue(QStringLiteral(":from"), nLogBeginNum[nNowPage]);
        query.bindValue(QStringLiteral(":limit"), std::max(pageSize, 0));
        if (query.exec()) {
            while (query.next()) {
                const int number = query.value(Col_Id).toInt();
                if (delivered == 0)
                    nLogBeginNum[nNowPage] = number;
                nLogEndNum[nNowPage] = number;
                ++delivered;
                emit queryLogInfoResult(RecordOf(query, false));
            }
        } else {
            qWarning() << "log search failed:" << query.lastError().text();
        }
    }
    // Without a filter the log page judges a full page from the span of record numbers.
    emit getQueryLogInfoNumResult(nNowPage, subType != 0 ? delivered : pageSize, nLogBeginNum[nNowPage],
                                  nLogEndNum[nNowPage]);
}

void CSqlLogManager::BackupLogInfo(const QDateTime& begin, const QDateTime& end, int type, int subType, int)
{
    const int filter = type == 1 && subType != 0 ? subType - 1 : subType;
    QSqlDatabase db = connection();
    if (db.isOpen()) {
        QSqlQuery query(db);
        if (query.exec(QStringLiteral("select * from ") + TableOf(type) + QLatin1Char(' '))) {
            emit emitCreateExcel();
            int number = 0;
            while (query.next()) {
                if (Matches(query, begin, end, type, filter))
                    emit emitGetBackupLogInfo(RecordOf(query, subType != 0), ++number);
            }
        }
    }
    emit emitCloseExcel();
}

void CSqlLogManager::DeleteLogInfo()
{
    QSqlDatabase db = connection();
    if (!db.isOpen())
        return;
    purgeTable(db, QStringLiteral("operateLogInfo"));
    purgeTable(db, QStringLiteral("alarmLogInfo"));
}

void CSqlLogManager::purgeTable(QSqlDatabase& db, const QString& table)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("select time from ") + table + QStringLiteral(" order by id")))
        return;
    QDateTime first;
    QDateTime last;
    if (query.first()) {
        first = query.value(0).toDateTime();
        if (query.last())
            last = query.value(0).toDateTime();
    }
    if (!first.isValid() || !last.isValid())
        return;
    const int saveDays = m_nSaveDay;
    const qint64 days = first.date().daysTo(last.date());
    if (days <= saveDays)
        return;
    QSqlQuery remove(db);
    remove.prepare(QStringLiteral("DELETE FROM ") + table + QStringLiteral(" WHERE time < :time"));
    remove.bindValue(QStringLiteral(":time"), first.addDays(days - saveDays));
    const bool removed = remove.exec();
    qCDebug(lcClientApp) << "delete operate log result = " << removed;
}
