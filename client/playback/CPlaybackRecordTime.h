#pragma once

#include "playback/CPlaybackRecordBase.h"

#include "core/EngineMetaTypes.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

class CTimePanel;

// The timeline view of the playback page: one row per device channel found, row i playing in window
// base + i. A click plays the row from the clicked time; with sync play, every row at once.
class CPlaybackRecordTime : public CPlaybackRecordBase
{
    Q_OBJECT

public:
    static constexpr int kMaxRows = 16;

    CPlaybackRecordTime(int windowBase, QWidget* parent);

    CTimePanel* timePanel() const { return _timePanel; }
    int rowCount() const { return nItemIndex + 1; }
    QList<Olvar_RecordInfo> rowRecords(int row) const;

    void onPlayRecord(int index) override;

public slots:
    void onClearRecordList();
    void onRecordSearched(long deviceId, long channel, Olvar_RecordInfo record, int result);
    void onSeekTime(int row, const QDateTime& time);
    void onChangeCurrentItem(int row);
    void setItemCurrentTime(int row, const QDateTime& time);
    void onPlayRecordsDirect(int row, QList<Olvar_RecordInfo> records);
    void onSynPlayStateChanged(int state);
    void onRecordTypeSearch(int) {}

signals:
    void playRecords(int row, QList<Olvar_RecordInfo> records, QDateTime from);
    void currentItemChanged(int row);

protected:
    // Every row's window with sync play, else the one given.
    QList<int> commandWindows(int index, bool needsRow) const override;

private:
    static QString channelKey(const Olvar_RecordInfo& record);
    void drawRecord(int row, const Olvar_RecordInfo& record, bool cutAtDayEnd);
    void seekRow(int row, const QDateTime& time);

    CTimePanel* _timePanel;
    QMap<QString, Olvar_RecordInfo> _mapRecords[kMaxRows];
    QList<QString> _mapChannelID;
    QDate _date;
    int _synPlayState = 0;
    int nItemIndex = -1;
    QDateTime m_earliest;
};
