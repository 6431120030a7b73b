/*
 * Builds a timeline from recording search results and turns clicks on it into play requests. Each
 * accepted answer is filed under its channel's row, kept in a map sorted by start time, and drawn
 * on the panel as a coloured bar. A click on the panel goes through onSeekTime to seekRow, which
 * emits playRecords with the recordings still to play from that moment. The sync state decides
 * whether seeking, playing and window commands apply to one row or to every row up to nItemIndex,
 * which is -1 while the list is empty.
 */
#include "playback/CPlaybackRecordTime.h"

#include "core/CGlobalLogic.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "playback/CTimePanel.h"
#include "playback/PlaybackTypes.h"

#include <QGridLayout>

#include <cstring>

namespace {
// Year first and a 24-hour clock make the text order of the keys the time order, so the first map
// entry is the row's earliest recording.
const char* const kKeyFormat = "yyyyMMddhhmmss";

QColor RecordColor(int type)
{
    switch (type) {
    case RecordType_IOAlarm:
        return CStyleManager::color(Color_RecordIOAlarm);
    case RecordType_MotionAlarm:
        return CStyleManager::color(Color_RecordMotion);
    case RecordType_Regular:
        return CStyleManager::color(Color_RecordRegular);
    default:
        return CStyleManager::color(Color_RecordMannal);
    }
}

QString RowText(const Olvar_RecordInfo& record)
{
    // Zeroed first, so the name reads as empty if the lookup fills nothing in. strnlen bounds the
    // read because the name may fill its whole array without a terminator. Channels count from 0
    // but are shown from 1.
    Olvar_DeviceInfo device{};
    CGlobalLogic::Instance()->getDeviceInfo(record.lDevID, &device);
    return QString("%1-%2")
        .arg(QString::fromLocal8Bit(device.name, qsizetype(strnlen(device.name, sizeof device.name))))
        .arg(record.nChannelNo + 1);
}
} // namespace

CPlaybackRecordTime::CPlaybackRecordTime(int windowBase, QWidget* parent)
    : CPlaybackRecordBase(windowBase, parent), _timePanel(new CTimePanel(this))
{
    _timePanel->setObjectName("TimePanel");
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_timePanel);
    connect(_timePanel, &CTimePanel::currentTimeChanged, this, &CPlaybackRecordTime::onSeekTime);
    connect(_timePanel, &CTimePanel::currentRowChanged, this, &CPlaybackRecordTime::currentItemChanged);
}

QString CPlaybackRecordTime::channelKey(const Olvar_RecordInfo& record)
{
    return QString("%1-%2").arg(record.lDevID).arg(record.nChannelNo);
}

QList<Olvar_RecordInfo> CPlaybackRecordTime::rowRecords(int row) const
{
    return row >= 0 && row < kMaxRows ? _mapRecords[row].values() : QList<Olvar_RecordInfo>();
}

// The channel list and nItemIndex must be reset together, since a searched channel's position in
// the list is its row number.
void CPlaybackRecordTime::onClearRecordList()
{
    for (auto& records : _mapRecords)
        records.clear();
    _timePanel->clear();
    _mapChannelID.clear();
    m_earliest = QDateTime();
    _date = QDate();
    nItemIndex = -1;
}

void CPlaybackRecordTime::drawRecord(int row, const Olvar_RecordInfo& record, bool cutAtDayEnd)
{
    const QDateTime begin = QDateTime::fromSecsSinceEpoch(record.stBeginTime);
    QDateTime end = QDateTime::fromSecsSinceEpoch(record.stEndTime);
    // A recording from 23:50 to 00:10 is drawn only up to 23:59:59; the stored record keeps its
    // real end.
    if (cutAtDayEnd && end.date().day() != begin.date().day())
        end = QDateTime(begin.date(), QTime(23, 59, 59));
    // The first record drawn after a reset fixes the panel's date, and later ones leave it alone.
    if (_date.isNull()) {
        _date = begin.date();
        _timePanel->setDate(_date);
    }
    if (_timePanel->itemCount() <= row)
        _timePanel->addItem(QString());
    _timePanel->setItemExtentText(row, RowText(record));
    _timePanel->addTime(row, begin, end, RecordColor(record.nType));
}

void CPlaybackRecordTime::onRecordSearched(long, long, Olvar_RecordInfo record, int result)
{
    if (!CarriesRecord(record, result))
        return;
    // Each channel keeps its own row, whatever order the answers of several channels arrive in.
    const QString key = channelKey(record);
    int row = int(_mapChannelID.indexOf(key));
    if (row < 0) {
        // With all 16 rows taken, a new channel is dropped, while channels that already have a row
        // still receive records.
        if (nItemIndex + 1 >= kMaxRows)
            return;
        row = ++nItemIndex;
        _mapChannelID.append(key);
    }
    const QDateTime begin = QDateTime::fromSecsSinceEpoch(record.stBeginTime);
    // A second record of the same channel starting in the same second replaces the first.
    _mapRecords[row].insert(begin.toString(kKeyFormat), record);
    drawRecord(row, record, true);
    if (!m_earliest.isValid() || begin < m_earliest)
        m_earliest = begin;
    _timePanel->setCurrentTime(row, m_earliest);
}

// Replaces the row's content with the first record of the list, drawn to its real end even past
// midnight. Clearing _date first lets drawRecord move the panel to that record's day.
void CPlaybackRecordTime::onPlayRecordsDirect(int row, QList<Olvar_RecordInfo> records)
{
    if (records.isEmpty() || row < 0 || row >= kMaxRows)
        return;
    _mapRecords[row].clear();
    _timePanel->clear(row);
    m_earliest = QDateTime();
    _date = QDate();
    const Olvar_RecordInfo& record = records.first();
    const QString key = channelKey(record);
    _mapChannelID.removeAll(key);
    _mapChannelID.append(key);
    const QDateTime begin = QDateTime::fromSecsSinceEpoch(record.stBeginTime);
    _mapRecords[row].insert(begin.toString(kKeyFormat), record);
    drawRecord(row, record, false);
    m_earliest = begin;
    _timePanel->setCurrentTime(row, begin);
}

void CPlaybackRecordTime::seekRow(int row, const QDateTime& time)
{
    const QMap<QString, Olvar_RecordInfo>& records = _mapRecords[row];
    if (records.isEmpty() || time < QDateTime::fromSecsSinceEpoch(records.first().stBeginTime))
        return;
    QList<Olvar_RecordInfo> from;
    // With recordings 10:00-10:20 and 11:00-12:00, a click at 10:30 passes on only the second, and
    // a click at 10:10 passes on both. The clicked time goes along unchanged.
    for (const Olvar_RecordInfo& r : records)
        if (QDateTime::fromSecsSinceEpoch(r.stEndTime) > time)
            from << r;
    if (!from.isEmpty())
        emit playRecords(row, from, time);
}

void CPlaybackRecordTime::onSeekTime(int row, const QDateTime& time)
{
    if (!time.isValid())
        return;
    if (_synPlayState != 0) {
        for (int r = 0; r <= nItemIndex; ++r)
            seekRow(r, time);
    } else if (row >= 0 && row <= nItemIndex) {
        seekRow(row, time);
    }
}

void CPlaybackRecordTime::onPlayRecord(int index)
{
    if (_synPlayState == 0) {
        if (index < 0 || index > nItemIndex)
            return;
        if (_mapRecords[index].isEmpty())
            FancyMessageBox::showMessage(tr("This channel has no recordings"));
        else
            emit playRecords(index, _mapRecords[index].values(), QDateTime());
        return;
    }
    // With sync play the index is ignored and rows without recordings are skipped silently. The
    // null time means no particular starting moment was chosen.
    for (int r = 0; r <= nItemIndex; ++r)
        if (!_mapRecords[r].isEmpty())
            emit playRecords(r, _mapRecords[r].values(), QDateTime());
}

QList<int> CPlaybackRecordTime::commandWindows(int index, bool needsRow) const
{
    QList<int> windows;
    if (_synPlayState != 0) {
        for (int r = 0; r <= nItemIndex; ++r)
            windows << m_nWndBaseIndex + r;
    } else if (!needsRow || (index >= 0 && index <= nItemIndex)) {
        // Row 2 with window base 4 gives window 6.
        windows << m_nWndBaseIndex + index;
    }
    return windows;
}

void CPlaybackRecordTime::onChangeCurrentItem(int row)
{
    _timePanel->setCurrentRow(row);
}

void CPlaybackRecordTime::setItemCurrentTime(int row, const QDateTime& time)
{
    _timePanel->setCurrentTime(row, time);
}

void CPlaybackRecordTime::onSynPlayStateChanged(int state)
{
    // Only stored here; it takes effect at the next seek, play or window command.
    _synPlayState = state;
}
