#include "playback/CPlaybackSearchDevice.h"

#include "kit/CDeviceTreeWidget.h"
#include "kit/FancyMessageBox.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QToolButton>

namespace {
constexpr int kTreeMinimumWidth = 205;
// The engine tells searches apart only from the previous one; ten serials are plenty.
constexpr int kSerialWrap = 10;
} // namespace

CPlaybackSearchDevice::CPlaybackSearchDevice(QWidget* parent)
    : CRecordSearchForm(DeviceTreeType_PlaybackDevice, 2, kTreeMinimumWidth, parent)
{
    setObjectName("PlaybackSearchDevice");
    connect(m_searchButton, &QToolButton::clicked, this, &CPlaybackSearchDevice::onSearch);
}

void CPlaybackSearchDevice::onSearch()
{
    bool downloading = false;
    emit isDownloading(downloading);
    if (downloading) {
        FancyMessageBox::showMessage(tr("A recording is downloading, please wait"));
        return;
    }
    if (!checkSpan())
        return;
    ++nSearchNum;
    emit recordTypeSearch(currentRecordType());
    emit preSearchRecord();
    const QList<SELECT_CHANNEL> channels = treeWidget->getSelectedChannels();
    if (channels.size() > kMaxChannels) {
        FancyMessageBox::showMessage(
            QString("%1 %2").arg(tr("Too many channels selected; the most is")).arg(kMaxChannels));
        return;
    }
    if (channels.isEmpty()) {
        FancyMessageBox::showMessage(tr("Please select some channels"));
        return;
    }
    for (const SELECT_CHANNEL& c : channels)
        onGetedSearchedChannel(c.lDeviceID, c.nChannel);
    emit noticeHasSelectedChannels(true);
}

void CPlaybackSearchDevice::onGetedSearchedChannel(long deviceId, int channel)
{
    if (nSearchNum == kSerialWrap)
        nSearchNum = 0;
    emit queryRecord(deviceId, channel, _dateTimeEditBegin->dateTime(), _dateTimeEditEnd->dateTime(),
                     currentRecordType(), nSearchNum);
}
