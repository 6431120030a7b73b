/*
 * Shows one decoder's output channels as a grid of cells and writes a dropped camera into the
 * decoder's digital channel settings. setDecoder picks the decoder, reads its record into m_cfg
 * and labels the cells, analog channels first and digital ones after. A drop reaches eventFilter
 * from a cell's surface, cellOf turns the surface into a cell handle, onDropEvent reads the
 * dragged rows, and onSetDigiChlCfg checks, writes and relabels. setDecoder has to come before a
 * drop, since it sets m_decId; m_cfg is read afresh before each use.
 */
#include "tvwall/CDecoderDisplayBox.h"

#include "OlvarConfigEncode.h"
#include "core/CGlobalLogic.h"
#include "kit/CModelManager.h"
#include "kit/CStyleManager.h"
#include "kit/CTitleBar.h"
#include "kit/FancyMessageBox.h"
#include "tvwall/DigitalChannelRecord.h"
#include "tvwall/ItemDropRows.h"
#include "videownd/CMonitorToolBar.h"
#include "videownd/CVideoFrame.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"
#include "videownd/QSubWidget.h"

#include <FixedText.h>

#include <QCheckBox>
#include <QDropEvent>
#include <QGridLayout>

#include <cstring>

namespace {
constexpr int kDecoderDisplayBoxMaxCells = 64;
constexpr int kIpCamera = 2;
constexpr int kTitleTextColor = 5;
const char kBarStyle[] = "stop:0 rgba(107, 107, 107, 255), stop:1 rgba(60, 60, 60, 255))";

// Picks the smallest step that holds the channels: 5 give 8 cells, 10 give 16, 0 gives 1. Above 36
// it is 64, so channels past the 64th get no cell. The steps must stay in ascending order, as the
// first match wins.
int cellsFor(int channels)
{
    static const struct
    {
        int upTo, cells;
    } kSteps[] = {{1, 1}, {4, 4}, {8, 8}, {9, 9}, {16, 16}, {25, 25}, {36, 36}};
    for (const auto& s : kSteps) {
        if (channels <= s.upTo)
            return s.cells;
    }
    return kDecoderDisplayBoxMaxCells;
}

// What a digital channel plays, as its cell shows it.
QString describe(const tagOlvar_NetDigitChnConfig& c)
{
    if (!c.Enable)
        return CDecoderDisplayBox::tr("Disabled");
    if (c.ConnType != 0)
        return c.SingleConnId != 0 ? CDecoderDisplayBox::tr("Tour Configured")
                                   : CDecoderDisplayBox::tr("Disabled");
    // The source number comes from the device: one outside the record's sources names none.
    const QString source = c.SingleConnId == 0 || c.SingleConnId > DigitalChannelRecord::kRemoteSources
                               ? QString()
                               : DigitalChannelRecord::sourceText(c.NetDecorderConf[c.SingleConnId - 1]);
    // SingleConnId counts from 1, so 1 reads NetDecorderConf[0] and 0 means none; the empty text
    // covers both a missing and an out-of-range number.
    return source.isEmpty() ? CDecoderDisplayBox::tr("Not Configured") : source;
}
} // namespace

CDecoderDisplayBox::CDecoderDisplayBox(QWidget* parent)
    : QFrame(parent), m_cfg(new tagOlvar_DigitalChannelConfig{})
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(1, 1, 1, 0);
    layout->setSpacing(0);
    m_titleBar = new CDialogTitle(this);
    m_titleBar->initUI(QString());
    m_titleBar->setTextColor(CStyleManager::color(kTitleTextColor));
    m_titleBar->setTitle(QString());
    m_titleBar->setFixedHeight(20);
    m_videoWnd = new CVideoWnd(this);
    // Sends the cells' events through eventFilter below, where drops are caught.
    m_videoWnd->setEventFilter(this);
    m_videoWnd->Init(Decoder_Wnd, kDecoderDisplayBoxMaxCells, 6);
    m_videoWnd->SetShowWndNum(36);
    m_videoWnd->SetActiveWnd(0);
    m_videoWnd->setWndProportionEnable(true);
    m_toolBar = new CMonitorToolBar(this);
    m_ckbSyncWndMode = new QCheckBox(QStringLiteral("SyncWndMode"), this);
    m_ckbSyncWndMode->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    layout->addWidget(m_titleBar, 0, 0, 1, 2);
    layout->addWidget(m_videoWnd, 1, 0, 1, 2);
    layout->addWidget(m_toolBar, 2, 0);
    layout->addWidget(m_ckbSyncWndMode, 2, 1);
    m_toolBar->hide();
    m_ckbSyncWndMode->hide();
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    const QString gradient =
        QStringLiteral("qlineargradient(spread:pad, x1:0, y1:0, x2:0, y2:1, ") + QLatin1String(kBarStyle);
    m_toolBar->setStyleSheet(QStringLiteral("CMonitorToolBar{background:%1}").arg(gradient));
    m_ckbSyncWndMode->setStyleSheet(
        QStringLiteral("QCheckBox{background:%1; border-top:1px solid rgb(128,128,128); "
                       "border-bottom:1px solid rgb(128,128,128);}")
            .arg(gradient));
    setStyleSheet(QStringLiteral("CDecoderDisplayBox{border:1px solid black;}"));
    connect(m_toolBar, &CMonitorToolBar::changePageNum, this, &CDecoderDisplayBox::changePageNo);
    connect(m_ckbSyncWndMode, &QCheckBox::clicked, this, &CDecoderDisplayBox::onSyncWndMode);
}

// Defined here, where tagOlvar_DigitalChannelConfig is complete, as the unique_ptr needs.
CDecoderDisplayBox::~CDecoderDisplayBox() = default;

bool CDecoderDisplayBox::setDecoder(long device)
{
    m_decId = device;
    Olvar_DeviceInfo info{};
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) != 1) {
        FancyMessageBox::showMessage(
            tr("The device's ID does not exist. Please delete this programme and add the device again."));
        return false;
    }
    // With 4 analog and 2 digital channels, 6 gives 8 cells: 0 to 3 are analog and cell 4 shows
    // DigitChnConf[0].
    const int count = cellsFor(info.analogChanNum + info.digtalChanNum);
    if (DigitalChannelRecord::read(device, -1, m_cfg.get()) <= 0) {
        FancyMessageBox::showMessage(tr("Get digital channel config failed."));
        return false;
    }
    m_videoWnd->SetShowWndNum(count);
    for (int i = 0; i < count; ++i) {
        const int d = i - info.analogChanNum;
        // Stays empty for a cell past the record's channels and is still set, so no text of the
        // previous decoder remains.
        QString text;
        if (i < info.analogChanNum)
            text = tr("Analog Channel");
        else if (d >= 0 && d < DigitalChannelRecord::kChannels)
            text = describe(m_cfg->stDecordCfgs.DigitChnConf[d]);
        m_videoWnd->SetMessage(m_videoWnd->GetHWND(i), text);
    }
    changePageNo(count);
    return true;
}

QString CDecoderDisplayBox::cellText(int index) const
{
    CVideoWidget* cell = m_videoWnd->GetVideoWidget(m_videoWnd->GetHWND(index));
    return cell ? cell->surface()->message() : QString();
}

void CDecoderDisplayBox::changePageNo(int count)
{
    m_nCurrentWndCount = count;
    // With the box ticked the decoder is asked first, and on a refusal the grid is not changed
    // here.
    if (m_ckbSyncWndMode->isChecked() && CGlobalLogic::Instance()->setDevScreenDiv(m_decId, count, 0) < 0) {
        FancyMessageBox::showMessage(tr("The configuration failed: the device may not support this split."));
        return;
    }
    m_videoWnd->SetShowWndNum(count);
}

// Ticking sends the current layout at once; unticking sends nothing.
void CDecoderDisplayBox::onSyncWndMode(bool checked)
{
    if (checked)
        changePageNo(m_nCurrentWndCount);
}

// The event filter sees a cell's inner frame, not the cell, so the handle is found by comparing
// frames; null if the surface belongs to no cell.
void* CDecoderDisplayBox::cellOf(QObject* surface) const
{
    for (int i = 0; i < kDecoderDisplayBoxMaxCells; ++i) {
        void* handle = m_videoWnd->GetHWND(i);
        CVideoWidget* cell = m_videoWnd->GetVideoWidget(handle);
        if (cell != nullptr && cell->GetWndFrame() == surface)
            return handle;
    }
    return nullptr;
}

bool CDecoderDisplayBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched->isWidgetType()) {
        switch (event->type()) {
        // Without an accepted enter and move, Qt would deliver no drop.
        case QEvent::DragEnter:
        case QEvent::DragMove:
            event->accept();
            return true;
        case QEvent::Drop:
            onDropEvent(cellOf(watched), static_cast<QDropEvent*>(event));
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void CDecoderDisplayBox::onDropEvent(void* cell, QDropEvent* event)
{
    for (const QMap<int, QVariant>& row : ItemDropRows::decode(event->mimeData())) {
        // A camera row carries its own device id in NIDRole and means channel 0; a channel row
        // carries the device id in CommandRole and its channel number in NIDRole. With several
        // rows, each is applied to the same cell, so the last accepted one stays.
        if (row.value(DeviceTypeRole).toInt() == kIpCamera) {
            // IgnoreAction tells the drag source that nothing was moved out of it.
            event->setDropAction(Qt::IgnoreAction);
            event->accept();
            onSetDigiChlCfg(cell, row.value(NIDRole).toInt(), 0);
        } else if (row.value(NodeTypeRole).toInt() == DeviceTreeItemType_Channel) {
            event->setDropAction(Qt::IgnoreAction);
            event->accept();
            onSetDigiChlCfg(cell, row.value(CommandRole).toInt(), row.value(NIDRole).toInt());
        }
    }
}

void CDecoderDisplayBox::onSetDigiChlCfg(void* cell, long source, int channel)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    Olvar_DeviceInfo decoder{};
    logic->getDeviceInfo(m_decId, &decoder);
    // Cells count analog channels first: with 4 analog and 8 digital ones, cell 2 is refused as
    // analog, cell 6 is digital channel 2 and cell 12 has no channel.
    const int k = m_videoWnd->IndexFromHandle(cell);
    if (k == -1 || k >= decoder.analogChanNum + decoder.digtalChanNum) {
        FancyMessageBox::showMessage(tr("Could not set the channel; check that the channel exists."));
        return;
    }
    if (k < decoder.analogChanNum) {
        FancyMessageBox::showMessage(tr("This channel is an analog channel."));
        return;
    }
    // The channel is read again just before the change, so the fields not set below go back as the
    // decoder gave them.
    const int d = k - decoder.analogChanNum;
    if (d >= DigitalChannelRecord::kChannels || DigitalChannelRecord::read(m_decId, d, m_cfg.get()) < 0) {
        FancyMessageBox::showMessage(tr("Could not set the channel"));
        return;
    }
    Olvar_DeviceInfo camera{};
    logic->getDeviceInfo(source, &camera);
    if (camera.loginHandle <= 0) {
        FancyMessageBox::showMessage(tr("The device is not online."));
        return;
    }
    // Channels count from 0: a camera with 1 analog channel accepts 0 and refuses 1.
    if (channel >= camera.analogChanNum) {
        FancyMessageBox::showMessage(tr("A digital channel cannot be set here."));
        return;
    }
    tagOlvar_NetDecorderConfigV3 remote{};
    remote.Enable = 1;
    CopyFixedText(remote.UserName, ReadFixedText(camera.username));
    CopyFixedText(remote.PassWord, ReadFixedText(camera.password));
    CopyFixedText(remote.Address, ReadFixedText(camera.IP));
    remote.Port = camera.port;
    remote.Channel = channel;
    CopyFixedText(remote.ConfName, QStringLiteral("Auto"));
    remote.DevType = camera.devcType == kIpCamera ? 0 : 1;
    tagOlvar_NetDigitChnConfig& entry = m_cfg->stDecordCfgs.DigitChnConf[d];
    entry.Enable = 1;
    // Points at NetDecorderConf[0], counted from 1 as describe reads it; the memset removes the
    // former sources, so the camera is the only one left.
    entry.SingleConnId = 1;
    entry.EnCheckTime = 1;
    std::memset(entry.NetDecorderConf, 0, sizeof entry.NetDecorderConf);
    entry.NetDecorderConf[0] = remote;
    // The cell's text changes only after a successful write, so a failed one leaves the old text
    // standing.
    if (DigitalChannelRecord::write(m_decId, d, m_cfg.get()) < 0) {
        FancyMessageBox::showMessage(tr("Could not set the channel"));
        return;
    }
    m_videoWnd->SetMessage(cell, DigitalChannelRecord::sourceText(remote));
}
