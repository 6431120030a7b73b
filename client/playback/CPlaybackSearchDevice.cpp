/*
 * Turns the ticked channels of the device tree into queryRecord signals, leaving out those on
 * ONVIF devices. A search goes ahead only when no download is reported and checkSpan agrees, and
 * it sends recordTypeSearch and preSearchRecord before the first query so that listeners can get
 * ready. The channels of one search share a serial, and noticeHasSelectedChannels ends the round.
 */
#include "playback/CPlaybackSearchDevice.h"

#include "FixedText.h"
#include "core/CGlobalLogic.h"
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
    // The answer comes back through the reference, so the listener has to run before emit returns.
    // With no listener the flag stays false and the search goes on.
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
    // The ONVIF connector searches no recordings on the device: say so rather than find nothing.
    QStringList onvif;
    for (const SELECT_CHANNEL& c : channels) {
        Olvar_DeviceInfo info;
        // When the lookup fails, info is not read and the channel is still queried.
        if (CGlobalLogic::Instance()->getDeviceInfo(c.lDeviceID, &info) > 0 &&
            info.vendorType == DeviceVendor_Onvif) {
            if (!onvif.contains(ReadFixedText(info.name)))
                onvif << ReadFixedText(info.name);
            continue;
        }
        onGetedSearchedChannel(c.lDeviceID, c.nChannel);
    }
    if (!onvif.isEmpty())
        FancyMessageBox::showMessage(tr("%1: the recordings on an ONVIF device cannot be searched here; what "
                                        "this PC recorded of it is on the Local side")
                                         .arg(onvif.join(QStringLiteral(", "))));
    emit noticeHasSelectedChannels(true);
}

void CPlaybackSearchDevice::onGetedSearchedChannel(long deviceId, int channel)
{
    // After serial 9 the increment in onSearch gives 10. The first channel queried turns that into
    // 0, and the later channels of the same search then send 0 too.
    if (nSearchNum == kSerialWrap)
        nSearchNum = 0;
    emit queryRecord(deviceId, channel, _dateTimeEditBegin->dateTime(), _dateTimeEditEnd->dateTime(),
                     currentRecordType(), nSearchNum);
}
