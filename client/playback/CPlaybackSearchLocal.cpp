/*
 * Asks the channel tree for its ticked channels and turns each answer into a queryRecord signal
 * with the chosen times and record type. The exchange runs over signals: getSelectedChannels goes
 * out, channelSelected comes back for a channel, and the tree's noticeHasSelectedChannels is
 * passed on to this form's listeners.
 */
#include "playback/CPlaybackSearchLocal.h"

#include "kit/CDeviceTreeWidget.h"

#include <QDateTimeEdit>
#include <QToolButton>

namespace {
constexpr int kLocalTreeMinimumWidth = 220;
} // namespace

CPlaybackSearchLocal::CPlaybackSearchLocal(QWidget* parent)
    : CRecordSearchForm(DeviceTreeType_PlaybackLocal, 3, kLocalTreeMinimumWidth, parent)
{
    setObjectName("PlaybackSearchLocal");
    connect(this, &CPlaybackSearchLocal::getSelectedChannels, treeWidget,
            &CDeviceTreeWidget::onGetSelectedChannels);
    connect(treeWidget, &CDeviceTreeWidget::channelSelected, this,
            &CPlaybackSearchLocal::onGetedSearchedChannel);
    connect(treeWidget, &CDeviceTreeWidget::noticeHasSelectedChannels, this,
            &CPlaybackSearchLocal::noticeHasSelectedChannels);
    connect(m_searchButton, &QToolButton::clicked, this, &CPlaybackSearchLocal::onSearch);
}

void CPlaybackSearchLocal::onSearch()
{
    if (!checkSpan())
        return;
    // Sent before the tree is asked, so that listeners can drop old results before the first query
    // leaves.
    emit preSearchRecord();
    emit getSelectedChannels();
}

void CPlaybackSearchLocal::onGetedSearchedChannel(long deviceId, int channel)
{
    emit queryRecord(deviceId, channel, _dateTimeEditBegin->dateTime(), _dateTimeEditEnd->dateTime(),
                     currentRecordType());
}
