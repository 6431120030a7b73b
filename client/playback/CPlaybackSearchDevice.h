#pragma once

#include "playback/CRecordSearchForm.h"

#include <QDateTime>

// The "Device" search tab: one record query per ticked channel, all tagged with this search's serial.
class CPlaybackSearchDevice : public CRecordSearchForm
{
    Q_OBJECT

public:
    static constexpr int kMaxChannels = 32;

    explicit CPlaybackSearchDevice(QWidget* parent);

    int searchNumber() const { return nSearchNum; }

public slots:
    void onSearch();
    void onGetedSearchedChannel(long deviceId, int channel);

signals:
    void isDownloading(bool& downloading);
    void preSearchRecord();
    void noticeHasSelectedChannels(bool);
    void recordTypeSearch(int type);
    void queryRecord(long deviceId, int channel, const QDateTime& begin, const QDateTime& end, int recordType,
                     int searchNum);

private:
    int nSearchNum = -1;
};
