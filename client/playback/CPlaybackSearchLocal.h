#pragma once

#include "playback/CRecordSearchForm.h"

#include <QDateTime>

// The "Local" search tab: the recordings this PC made, one synchronous query per ticked channel.
class CPlaybackSearchLocal : public CRecordSearchForm
{
    Q_OBJECT

public:
    explicit CPlaybackSearchLocal(QWidget* parent);

public slots:
    void onSearch();
    void onGetedSearchedChannel(long deviceId, int channel);

signals:
    void getSelectedChannels();
    void preSearchRecord();
    void noticeHasSelectedChannels(bool);
    void queryRecord(long deviceId, int channel, const QDateTime& begin, const QDateTime& end,
                     int recordType);
};
