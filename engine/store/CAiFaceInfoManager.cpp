/*
 * Turns detected faces into SQL text and writes them to a database with one table per day. Callers
 * hand a face to insertAifaceInfoToList(), which queues a copy and wakes the worker; run() takes
 * the faces off the front and passes each to insertAiFaceInfo(). The mutex guards the queue and
 * the exit flag, while the database work runs outside it. The column lists and the value lists are
 * built separately and must keep the same order.
 */
#include "store/CAiFaceInfoManager.h"

#include "global/EngineLog.h"

#include <QStringList>

#include <cmath>

namespace {
// The order here is the contract with faceValues(): rectangle, its score, thirteen integers, the
// X/Y pairs of both point arrays, then the final score. A column added or moved here needs the
// same change there, or values land under the wrong names.
QStringList faceColumns()
{
    QStringList columns;
    for (const char* name : {"CV_Rect_left", "CV_Rect_top", "CV_Rect_right", "CV_Rect_bottom"})
        columns << QLatin1String(name) + QStringLiteral(" INTEGER NOT NULL");
    columns << QStringLiteral("CV_Rect_score FLOAT NOT NULL");
    for (const char* name :
         {"points_count", "yaw", "pitch", "roll", "eye_dist", "FaceID", "CV_Attribute_glasses",
          "CV_Attribute_male", "CV_Attribute_smiling", "CV_Attribute_hat", "CV_Attribute_age",
          "CV_Attribute_glasses_count", "CV_Attribute_male_count"})
        columns << QLatin1String(name) + QStringLiteral(" INTEGER NOT NULL");
    for (int n = 1; n <= kFaceKeyPoints; ++n)
        columns << QStringLiteral("CV_Pointf_points_array_X_%1 FLOAT NOT NULL").arg(n)
                << QStringLiteral("CV_Pointf_points_array_Y_%1 FLOAT NOT NULL").arg(n);
    for (int n = 1; n <= kFaceLandmarks; ++n)
        columns << QStringLiteral("CV_Pointf_points_wholearray_X_%1 FLOAT NOT NULL").arg(n)
                << QStringLiteral("CV_Pointf_points_wholearray_Y_%1 FLOAT NOT NULL").arg(n);
    columns << QStringLiteral("score FLOAT NOT NULL");
    return columns;
}

QStringList featureColumns()
{
    QStringList columns;
    for (int n = 1; n <= kFeatureIdLen; ++n)
        columns << QStringLiteral("FeatureID_%1 FLOAT NOT NULL").arg(n);
    return columns;
}

// Cuts each definition at its first space, so "yaw INTEGER NOT NULL" gives "yaw". One list thus
// serves both CREATE and INSERT.
QStringList names(const QStringList& columns)
{
    QStringList result;
    for (const QString& column : columns)
        result << column.section(QLatin1Char(' '), 0, 0);
    return result;
}

// Six significant digits; a value that is not a finite number has no text and fails the statement.
QString number(float value)
{
    // The columns are declared NOT NULL, so a NULL text makes the database refuse the whole row. A
    // finite 0.123456789 becomes "0.123457".
    return std::isfinite(value) ? QString::number(static_cast<double>(value), 'g', 6)
                                : QStringLiteral("NULL");
}

QStringList faceValues(const Olvar_AIFaceInfo_CV_Face& f)
{
    QStringList values;
    for (int32_t v : {f.rect.left, f.rect.top, f.rect.right, f.rect.bottom})
        values << QString::number(v);
    values << number(f.rect.score);
    // The sixth value, f.ID, belongs to the column FaceID.
    for (int32_t v : {f.points_count, f.yaw, f.pitch, f.roll, f.eye_dist, f.ID, f.attr.glasses, f.attr.male,
                      f.attr.smiling, f.attr.hat, f.attr.age, f.attr.glasses_count, f.attr.male_count})
        values << QString::number(v);
    for (const Olvar_AIFaceInfo_CV_Pointf& p : f.points_array)
        values << number(p.x) << number(p.y);
    for (const Olvar_AIFaceInfo_CV_Pointf& p : f.points_wholearray)
        values << number(p.x) << number(p.y);
    values << number(f.score);
    return values;
}

QString insertInto(const QString& table, const QStringList& columns, const QStringList& values)
{
    return QStringLiteral("INSERT INTO %1 (%2)VALUES(%3)")
        .arg(table, names(columns).join(QLatin1Char(',')), values.join(QLatin1Char(',')));
}
} // namespace

// Today's table is made before the worker starts, and the worker starts even when the database did
// not open.
CAiFaceInfoManager::CAiFaceInfoManager() : _db(QStringLiteral("aiface"), QStringLiteral("aiface.db"))
{
    if (_db.isOpen())
        CreateTable(QDateTime::currentDateTime());
    start(QThread::InheritPriority);
}

CAiFaceInfoManager::~CAiFaceInfoManager()
{
    // The queue and the connection must outlive the worker.
    if (!stop()) {
        qWarning("The face result worker did not stop within %d ms; waiting for it", kWorkerStopMs);
        wait();
    }
}

// Month and day are not padded: year 2030, month 3, day 5 gives aifce_2030_3_5.
QString CAiFaceInfoManager::GetTableName(const QDateTime& when, int)
{
    const QDate day = when.date();
    return QStringLiteral("aifce_%1_%2_%3").arg(day.year()).arg(day.month()).arg(day.day());
}

// The kind decides what the untyped record is cast to, so a face must come with the insert kind
// and a feature with the feature insert kind. The create kind gives bare column definitions that
// CreateTable() wraps, while the feature create kind brings its own parentheses and ID column.
QString CAiFaceInfoManager::GetOpertionTableString(const void* record, int nKind, const QDateTime& when)
{
    switch (nKind) {
    case DB_Opertion_Type_Create:
        return faceColumns().join(QLatin1Char(','));
    case DB_Opertion_Type_Insert:
        return record ? insertInto(GetTableName(when, 0), faceColumns(),
                                   faceValues(*static_cast<const Olvar_AIFaceInfo_CV_Face*>(record)))
                      : QString();
    case DB_Opertion_Type_Feature_Create:
        return QStringLiteral("(ID INTEGER PRIMARY KEY AUTOINCREMENT,%1)")
            .arg(featureColumns().join(QLatin1Char(',')));
    case DB_Opertion_Type_Feature_Insert: {
        if (!record)
            return QString();
        const auto* feature = static_cast<const Olvar_AIFaceInfo_CV_Feature*>(record);
        QStringList values;
        for (float v : feature->affeatureID)
            values << number(v);
        return insertInto(QStringLiteral("faceFeatureInfo"), featureColumns(), values);
    }
    default:
        return QString();
    }
}

// Without IF NOT EXISTS the statement fails when the day's table is already there. That is the
// normal case after the first face, so the result is not looked at.
void CAiFaceInfoManager::CreateTable(const QDateTime& when)
{
    _db.execText(
        QStringLiteral("CREATE TABLE %1 (ID INTEGER PRIMARY KEY AUTOINCREMENT,%2)")
            .arg(GetTableName(when, 0), GetOpertionTableString(nullptr, DB_Opertion_Type_Create, when)));
}

int CAiFaceInfoManager::insertAifaceInfoToList(const Olvar_AIFaceInfo_CV_Face* face)
{
    if (!face)
        return 0;
    // Copied before the lock is taken, so the worker is held up just for the append.
    auto copy = std::make_unique<Olvar_AIFaceInfo_CV_Face>(*face);
    {
        std::lock_guard lock(m_mutexAiFaceInfo);
        m_aifaceInfoList.push_back(std::move(copy));
    }
    m_wake.notify_one();
    return 1;
}

int CAiFaceInfoManager::insertAiFaceInfo(const Olvar_AIFaceInfo_CV_Face* face)
{
    if (!face)
        return 0;
    // One time stamp serves both statements; with two, midnight between them could send the row to
    // a table not yet made.
    const QDateTime now = QDateTime::currentDateTime();
    // The day may have turned since the last face; its table is made on first use.
    CreateTable(now);
    if (!_db.execText(GetOpertionTableString(face, DB_Opertion_Type_Insert, now))) {
        qCDebug(lcEngineStore) << "CAiFaceInfoManager::insertAiFaceInfo" << _db.lastError();
        return 0;
    }
    return 1;
}

bool CAiFaceInfoManager::stop()
{
    {
        std::lock_guard lock(m_mutexAiFaceInfo);
        // Set under the mutex, so the worker cannot check the flag, miss the wake-up and then
        // sleep on.
        m_bExit = true;
    }
    m_wake.notify_all();
    return wait(QDeadlineTimer(kWorkerStopMs));
}

void CAiFaceInfoManager::run()
{
    while (!m_bExit) {
        std::unique_ptr<Olvar_AIFaceInfo_CV_Face> face;
        {
            std::unique_lock lock(m_mutexAiFaceInfo);
            m_wake.wait(lock, [this] { return m_bExit || !m_aifaceInfoList.empty(); });
            // The exit comes before the queue, so faces still waiting at that moment are not
            // written.
            if (m_bExit)
                break;
            face = std::move(m_aifaceInfoList.front());
            m_aifaceInfoList.pop_front();
        }
        // The lock is already released, so callers can queue more faces during the write. A failed
        // row is logged and not tried again.
        insertAiFaceInfo(face.get());
    }
    // Qt ties a database connection to the thread that opened it, so the worker closes its own
    // before it ends.
    _db.closeThreadConnection();
}
