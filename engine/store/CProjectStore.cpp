/*
 * Keeps tour and view projects in an SQLite file and mirrors them in a map ordered by id, with one
 * set of template bodies for both record types. The constructor opens the file and creates the
 * tables; readAllProjects fills the map, which starts empty. Append, update and remove commit to
 * the database first and change the map only after that, so a failed write leaves the cached
 * records as they were. The getters hand out pointers to records the map owns, which end with a
 * removal or a reload.
 */
#include "store/CProjectStore.h"

#include "FixedText.h"

#include <QStringList>

// The project id goes by two column names, TourIndex in Projects and ProjectIndex in ProjectVideo,
// so a query has to pick the one that belongs to its table.
template <> struct ProjectTraits<Olvar_ProjectInfo>
{
    static constexpr const char* kFile = "tour.db";
    static constexpr const char* kConnection = "tour";
    static constexpr const char* kIdColumn = "TourIndex";
    static constexpr const char* kIdType = "INTEGER NOT NULL";
    static constexpr const char* kWindowKey = "ProjectIndex";
    static constexpr bool kStayTime = true;
    static int32_t stayTime(const Olvar_ProjectInfo& r) { return r.nStayTime; }
    static int32_t windowMode(const Olvar_ProjectInfo& r) { return r.nWindowMode; }
    static void setLayout(Olvar_ProjectInfo& r, int32_t stay, int32_t mode)
    {
        r.nStayTime = stay;
        r.nWindowMode = mode;
    }
};

// There is no StayTime column here. stayTime still has to exist because the plain if branches on
// kStayTime are compiled for both records, and nCount is what the WindowMode column holds.
template <> struct ProjectTraits<Olvar_ViewProjectInfo>
{
    static constexpr const char* kFile = "view.db";
    static constexpr const char* kConnection = "view";
    static constexpr const char* kIdColumn = "ProjectID";
    static constexpr const char* kIdType = "INTEGER";
    static constexpr const char* kWindowKey = "ProjectID";
    static constexpr bool kStayTime = false;
    static int32_t stayTime(const Olvar_ViewProjectInfo&) { return 0; }
    static int32_t windowMode(const Olvar_ViewProjectInfo& r) { return r.nCount; }
    static void setLayout(Olvar_ViewProjectInfo& r, int32_t, int32_t mode) { r.nCount = mode; }
};

namespace {
template <typename Record> QString projectColumns()
{
    using T = ProjectTraits<Record>;
    QStringList columns{QString::fromLatin1(T::kIdColumn), QStringLiteral("Name")};
    if (T::kStayTime)
        columns << QStringLiteral("StayTime");
    columns << QStringLiteral("WindowMode") << QStringLiteral("isValid");
    return columns.join(QLatin1Char(','));
}
} // namespace

template <typename Record>
CProjectStore<Record>::CProjectStore()
    : _dbase(QString::fromLatin1(ProjectTraits<Record>::kConnection),
             QString::fromLatin1(ProjectTraits<Record>::kFile))
{
    if (_dbase.isOpen())
        CreateTable(0);
}

template <typename Record> void CProjectStore<Record>::CreateTable(int)
{
    using T = ProjectTraits<Record>;
    // On a file that already has its tables these statements fail and change nothing; the result
    // is not looked at, so the constructor can run them on each open. Column order matters, since
    // readAllProjects reads cells by position.
    _dbase.execText(QStringLiteral("CREATE TABLE Projects (ID INTEGER PRIMARY KEY AUTOINCREMENT, %1 %2, "
                                   "Name VARCHAR(64) NOT NULL, %3WindowMode INTEGER NOT NULL, "
                                   "isValid INTEGER NOT NULL)")
                        .arg(QLatin1String(T::kIdColumn), QLatin1String(T::kIdType),
                             T::kStayTime ? QStringLiteral("StayTime INTEGER NOT NULL, ") : QString()));
    _dbase.execText(QStringLiteral("CREATE TABLE ProjectVideo (ID INTEGER PRIMARY KEY AUTOINCREMENT, "
                                   "%1 INTEGER NOT NULL, WndNo INTEGER NOT NULL, DeviceID INTEGER NOT NULL, "
                                   "Channel INTEGER NOT NULL, Stream INTEGER NOT NULL, isValid INTEGER)")
                        .arg(QLatin1String(T::kWindowKey)));
}

template <typename Record> bool CProjectStore<Record>::writeWindows(int id, const Record& record, bool insert)
{
    const QString key = QLatin1String(ProjectTraits<Record>::kWindowKey);
    const QString sql =
        insert ? QStringLiteral("INSERT INTO ProjectVideo (%1,WndNo,DeviceID,Channel,Stream,isValid) "
                                "VALUES (?,?,?,?,?,?)")
                     .arg(key)
               : QStringLiteral("UPDATE ProjectVideo SET DeviceID=?,Channel=?,Stream=?,isValid=? "
                                "WHERE %1=? AND WndNo=?")
                     .arg(key);
    // Every slot gets a row at insert, unused ones too, because a later update changes only rows
    // that exist. The first failure makes the enclosing transaction roll back.
    for (int wnd = 0; wnd < kProjectWindowCount; ++wnd) {
        const Olvar_ProjectVideoInfo& slot = record.videoList[wnd];
        const QVariantList slotValues{slot.lDevID, slot.nChannel, slot.nStream, slot.bValid ? 1 : 0};
        // Values go to the question marks by position: the insert names id and window first, the
        // update has them last, in its WHERE.
        const QVariantList values =
            insert ? QVariantList{id, wnd} + slotValues : slotValues + QVariantList{id, wnd};
        if (!_dbase.exec(sql, values))
            return false;
    }
    return true;
}

template <typename Record> bool CProjectStore<Record>::writeProject(int id, const Record& record, bool insert)
{
    using T = ProjectTraits<Record>;
    QVariantList layout{ReadFixedText(record.name)};
    if (T::kStayTime)
        layout << T::stayTime(record);
    layout << T::windowMode(record) << 1;
    if (insert) {
        // One mark for each name in projectColumns: id, name, window mode and valid flag make 4,
        // the stay time makes 5.
        const int columns = T::kStayTime ? 5 : 4;
        QStringList marks;
        for (int i = 0; i < columns; ++i)
            marks << QStringLiteral("?");
        return _dbase.exec(QStringLiteral("INSERT INTO Projects (%1) VALUES (%2)")
                               .arg(projectColumns<Record>(), marks.join(',')),
                           QVariantList{id} + layout);
    }
    const QString set = T::kStayTime ? QStringLiteral("Name=?,StayTime=?,WindowMode=?,isValid=?")
                                     : QStringLiteral("Name=?,WindowMode=?,isValid=?");
    return _dbase.exec(
        QStringLiteral("UPDATE Projects SET %1 WHERE %2=?").arg(set, QLatin1String(T::kIdColumn)),
        layout + QVariantList{id});
}

template <typename Record> int CProjectStore<Record>::appendRecord(Record* record)
{
    if (!record)
        return -1;
    // The lock spans the write so that two appends never compute the same id.
    std::lock_guard lock(m_mutexProject);
    // One above the highest cached id, so ids 1, 2 and 5 give 6, or 3 once 5 has been removed.
    // This relies on the map holding what the file holds, so stored projects must be loaded before
    // the first append.
    const int id = m_projectsMap.empty() ? 1 : m_projectsMap.rbegin()->first + 1;
    if (!_dbase.transaction(
            [&] { return writeWindows(id, *record, true) && writeProject(id, *record, true); }))
        return -1;
    record->id = id;
    auto copy = std::make_unique<Record>(*record);
    // A name that fills the whole array has no terminator; the cached copy always ends in one.
    copy->name[sizeof(copy->name) - 1] = '\0';
    m_projectsMap[id] = std::move(copy);
    return id;
}

template <typename Record> bool CProjectStore<Record>::updateProject(int id, const Record* record)
{
    if (!record)
        return false;
    std::lock_guard lock(m_mutexProject);
    if (!_dbase.transaction(
            [&] { return writeWindows(id, *record, false) && writeProject(id, *record, false); }))
        return false;
    // An UPDATE that matches no row still succeeds, so an unknown id shows only here, by its
    // absence from the cache.
    const auto found = m_projectsMap.find(id);
    if (found == m_projectsMap.end())
        return false;
    *found->second = *record;
    // The assignment also brought over whatever id the caller left in the record, so the map key
    // is put back.
    found->second->id = id;
    found->second->name[sizeof(found->second->name) - 1] = '\0';
    return true;
}

template <typename Record> bool CProjectStore<Record>::removeProject(int id)
{
    using T = ProjectTraits<Record>;
    std::lock_guard lock(m_mutexProject);
    // Both deletes share one transaction, so no window rows outlive their project. An unknown id
    // also returns true, since a DELETE that matches nothing succeeds.
    const bool removed = _dbase.transaction([&] {
        return _dbase.exec(QStringLiteral("DELETE FROM Projects WHERE %1=?").arg(QLatin1String(T::kIdColumn)),
                           {id}) &&
               _dbase.exec(
                   QStringLiteral("DELETE FROM ProjectVideo WHERE %1=?").arg(QLatin1String(T::kWindowKey)),
                   {id});
    });
    if (!removed)
        return false;
    const auto found = m_projectsMap.find(id);
    if (found != m_projectsMap.end()) {
        // Must come before the erase, as the reference points to the map's own record. The
        // recursive mutex lets an override call back into the store on this thread.
        onRemoved(*found->second);
        m_projectsMap.erase(found);
    }
    return true;
}

template <typename Record> Record* CProjectStore<Record>::getProjectInfo(int id)
{
    std::lock_guard lock(m_mutexProject);
    const auto found = m_projectsMap.find(id);
    return found == m_projectsMap.end() ? nullptr : found->second.get();
}

template <typename Record> Record* CProjectStore<Record>::GetFirstProjectInfo()
{
    std::lock_guard lock(m_mutexProject);
    if (m_projectsMap.empty()) {
        m_curIterProjectInfo.reset();
        return nullptr;
    }
    // There is one walk per store, so a second caller starting here moves the first one's
    // position.
    m_curIterProjectInfo = m_projectsMap.begin()->first;
    return m_projectsMap.begin()->second.get();
}

template <typename Record> Record* CProjectStore<Record>::GetNextProjectInfo()
{
    std::lock_guard lock(m_mutexProject);
    if (!m_curIterProjectInfo)
        return nullptr;
    // The first id above the last one returned: with ids 1, 3 and 7 and the walk at 3, this finds
    // 7 even if 3 has been removed since.
    const auto next = m_projectsMap.upper_bound(*m_curIterProjectInfo);
    if (next == m_projectsMap.end()) {
        m_curIterProjectInfo.reset();
        return nullptr;
    }
    m_curIterProjectInfo = next->first;
    return next->second.get();
}

template <typename Record> int CProjectStore<Record>::readAllProjects()
{
    using T = ProjectTraits<Record>;
    // Held from the first read to the swap: a project stored meanwhile would be missing from what was
    // read, and the next append would hand out its id again.
    std::lock_guard lock(m_mutexProject);
    // Filled apart from the live map, so a failed read of Projects returns 0 with the old cache
    // still in place.
    std::map<int, std::unique_ptr<Record>> loaded;
    const bool read =
        _dbase.select(QStringLiteral("SELECT * FROM Projects ORDER BY ID"), {}, [&](const QSqlQuery& row) {
            const int id = row.value(1).toInt();
            // The project id column has no unique constraint; of several rows with one id, the
            // first in ID order wins.
            if (loaded.count(id))
                return;
            auto record = std::make_unique<Record>();
            *record = Record{};
            record->id = id;
            CopyFixedText(record->name, row.value(2).toString());
            // Cell 0 is the row's ID, 1 the project id and 2 the name. The window mode sits in 4
            // behind a stay time, and in 3 without one.
            if (T::kStayTime)
                T::setLayout(*record, row.value(3).toInt(), row.value(4).toInt());
            else
                T::setLayout(*record, 0, row.value(3).toInt());
            loaded[id] = std::move(record);
        });
    if (!read)
        return 0;
    for (auto& [id, record] : loaded) {
        _dbase.select(QStringLiteral("SELECT * FROM ProjectVideo WHERE %1=? ORDER BY ID")
                          .arg(QLatin1String(T::kWindowKey)),
                      {id}, [&](const QSqlQuery& row) {
                          // Kept as 64 bits until the range check: 4294967296 cut to 32 bits would
                          // be 0 and pass as a slot.
                          const qint64 wnd = row.value(2).toLongLong();
                          if (wnd < 0 || wnd >= kProjectWindowCount)
                              return;
                          Olvar_ProjectVideoInfo& slot = record->videoList[wnd];
                          slot.lDevID = row.value(3).toInt();
                          slot.nChannel = row.value(4).toInt();
                          slot.nStream = row.value(5).toInt();
                          slot.bValid = row.value(6).toLongLong() != 0 ? 1 : 0;
                      });
    }
    m_projectsMap = std::move(loaded);
    m_curIterProjectInfo.reset();
    return 1;
}

template <typename Record> int CProjectStore<Record>::getProjectsCount() const
{
    std::lock_guard lock(m_mutexProject);
    return static_cast<int>(m_projectsMap.size());
}

// The template bodies live in this source, so each record type needs its instantiation here, and a
// further type also needs its own ProjectTraits above.
template class CProjectStore<Olvar_ProjectInfo>;
template class CProjectStore<Olvar_ViewProjectInfo>;
