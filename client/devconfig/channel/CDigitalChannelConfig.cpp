/*
 * Edits which remote devices feed a recorder's digital channels, and how. onUpdateConfig fills the
 * lists from the record and selects a channel; that selection runs onChangedChannel, which saves
 * the channel left behind when moving between two channels and draws the new one. Control values
 * are compared with m_shown, the state when drawn, and the differences go into the record, while
 * row clicks in single mode, Add, Delete and double clicks write to it at once. Table row r is
 * treated as remote device slot r. "All" works on channel 0, which onSaveConfig can spread to the
 * others.
 */
#include "devconfig/channel/CDigitalChannelConfig.h"

#include "core/ClientLog.h"
#include "devconfig/channel/CRemoteChannelDlg.h"
#include "devconfig/channel/ChannelTable.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {
// Remote device slots in one channel's record; loops over the table rows stop here because the row
// number indexes NetDecorderConf.
constexpr int kSlots = 32;
constexpr int kChannels = 64;
// Matches the entries that onUpdateConfig puts into comboBoxDecode. An entry's position indexes
// DecodeDeleyTime, so both must keep the same number and order.
constexpr int kDecodeChoices = 7;
constexpr int kZoneTime = 3;
// A ticked remote device of this DevType forces Zone Time and locks the time list; see tickRows.
constexpr int kZoneDeviceType = 3;
constexpr int kShortestTour = 10;
constexpr int kLongestTour = 600;
// Indexed by DevType. Codes 0, 3 and 5 all read IPC, so a name cannot be turned back into its
// code.
constexpr const char* kDeviceTypes[] = {"IPC", "DVR", "HVR", "IPC", "NVR", "IPC"};

// A code outside the table, such as 6 or -1, gives an empty cell instead of reading past the
// array.
QString DeviceTypeName(int type)
{
    return type >= 0 && type < int(std::size(kDeviceTypes)) ? QString::fromLatin1(kDeviceTypes[type])
                                                            : QString();
}
} // namespace

// Builds the controls and connects them, but leaves the channel, mode and decode lists empty, as
// their contents come with the record in onUpdateConfig. Until then m_bHasGetConfig is false and
// keeps the change handlers away from the record.
CDigitalChannelConfig::CDigitalChannelConfig(QWidget* parent)
    : CConfigPage(parent, "CDigitalChannelConfig", QSize(921, 643)),
      _configTemp(std::make_unique<tagOlvar_DigitalChannelConfig>()),
      m_shownFirst(std::make_unique<tagOlvar_NetDigitChnConfig>())
{
    const auto combo = [this](const char* name) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(120);
        return c;
    };
    comboBoxChannel = combo("comboBoxChannel");
    checkBoxEnable = new QCheckBox(tr("Enable"), this);
    checkBoxEnable->setObjectName(QStringLiteral("checkBoxEnable"));
    m_grid->addWidget(namedLabel("labelChannel", tr("Channel")), 0, 0);
    m_grid->addWidget(comboBoxChannel, 0, 1);
    m_grid->addWidget(checkBoxEnable, 0, 2);
    labelSync = namedLabel("labelSync", tr("Sync"));
    checkBoxSync = new QCheckBox(this);
    checkBoxSync->setObjectName(QStringLiteral("checkBoxSync"));
    comboBoxTime = combo("comboBoxTime");
    auto* sync = new QHBoxLayout;
    sync->addWidget(checkBoxSync);
    sync->addWidget(comboBoxTime);
    labelDecode = namedLabel("labelDecode", tr("Decode"));
    comboBoxDecode = combo("comboBoxDecode");
    m_grid->addWidget(labelSync, 1, 0);
    m_grid->addLayout(sync, 1, 1);
    m_grid->addWidget(labelDecode, 1, 2);
    m_grid->addWidget(comboBoxDecode, 1, 3);
    comboBoxMode = combo("comboBoxMode");
    labelTourTime = namedLabel("labelTourTime", tr("Tour Time"));
    lineEditTourTime = new QLineEdit(this);
    lineEditTourTime->setObjectName(QStringLiteral("lineEditTourTime"));
    labelSec = namedLabel("labelSec", tr("Sec"));
    m_grid->addWidget(namedLabel("labelMode", tr("Mode")), 2, 0);
    m_grid->addWidget(comboBoxMode, 2, 1);
    m_grid->addWidget(labelTourTime, 2, 2);
    m_grid->addWidget(lineEditTourTime, 2, 3);
    m_grid->addWidget(labelSec, 2, 4);
    auto* listLabel = namedLabel("labelNetConfigList", tr("Net Config List"));
    listLabel->setAlignment(Qt::AlignCenter);
    m_grid->addWidget(listLabel, 3, 0, 1, 5);
    tableViewNetConfigList = new QTableView(this);
    tableViewNetConfigList->setObjectName(QStringLiteral("tableViewNetConfigList"));
    tableViewNetConfigList->setMinimumHeight(320);
    tableViewNetConfigList->setMaximumHeight(350);
    m_grid->addWidget(tableViewNetConfigList, 4, 0, 1, 5);
    auto* addDelete = new QHBoxLayout;
    const auto small = [this](const QString& text) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setFixedSize(80, 30);
        return b;
    };
    toolButtonAdd = small(tr("Add"));
    toolButtonDelete = small(tr("Delete"));
    addDelete->addStretch();
    addDelete->addWidget(toolButtonAdd);
    addDelete->addWidget(toolButtonDelete);
    addDelete->addStretch();
    m_grid->addLayout(addDelete, 5, 0, 1, 5);
    m_grid->setColumnStretch(5, 1);

    std::memset(_configTemp.get(), 0, sizeof *_configTemp);
    m_remoteChannelDlg = new CRemoteChannelDlg(this, 0);
    m_NetConfigModel = new QStandardItemModel(this);
    SetUpChannelTable(
        tableViewNetConfigList, m_NetConfigModel,
        {tr("No."), tr("Config Name"), tr("Device Type"), tr("IP Address"), tr("Remote Channel")},
        {70, 100, 100, 100, 100});
    connect(tableViewNetConfigList, &QTableView::doubleClicked, this,
            &CDigitalChannelConfig::onDoubleClickedRow);
    connect(tableViewNetConfigList, &QTableView::clicked, this, &CDigitalChannelConfig::onClickedRow);
    checkBoxSync->setChecked(false);
    // The position is stored as iTimeModel, from 0 for Off to 3 for Zone Time, so reordering these
    // entries would change what is saved.
    comboBoxTime->addItems({tr("Off"), tr("UTC Date"), tr("Local Time"), tr("Zone Time")});
    comboBoxTime->hide();
    connect(comboBoxChannel, &QComboBox::currentIndexChanged, this, &CDigitalChannelConfig::onChangedChannel);
    connect(comboBoxMode, &QComboBox::currentIndexChanged, this, &CDigitalChannelConfig::onChangedMode);
    connect(toolButtonAdd, &QToolButton::clicked, this, &CDigitalChannelConfig::onBtnAdd);
    connect(toolButtonDelete, &QToolButton::clicked, this, &CDigitalChannelConfig::onBtnDelete);
    connect(checkBoxEnable, &QCheckBox::stateChanged, this, &CDigitalChannelConfig::onSetBtnEnable);
    // These three signals of the page are relayed straight to the dialog, whose slots pick out
    // their own answers by type and device.
    connect(this, &CDigitalChannelConfig::updateDigRemoteChannelConfig, m_remoteChannelDlg,
            &CRemoteChannelDlg::onUpdateDeviceCofnig);
    connect(this, &CDigitalChannelConfig::updateDigRemoteChannelSearchDevice, m_remoteChannelDlg,
            &CRemoteChannelDlg::onUpdateSearchDevice);
    connect(this, &CDigitalChannelConfig::updateDigitalChannelModifyDeviceIP, m_remoteChannelDlg,
            &CRemoteChannelDlg::onUpdateModifyDeviceIP);
    connect(lineEditTourTime, &QLineEdit::textChanged, this, &CDigitalChannelConfig::onTourTimeChanged);
    connect(lineEditTourTime, &QLineEdit::editingFinished, this,
            &CDigitalChannelConfig::onTourTimeEditingFinished);
    addButtons(7);
    for (QToolButton* b : {toolButtonAdd, toolButtonDelete})
        b->setObjectName(QStringLiteral("NormalControlButton"));
}

CDigitalChannelConfig::~CDigitalChannelConfig() = default;

// Turns the chosen entry into an index for DigitChnConf. "All" carries nDigCount as its data, one
// past the last channel, and is mapped to 0, as is an empty selection: with nDigCount 8, data 8
// gives 0 and data 5 gives 5.
int CDigitalChannelConfig::currentChannel() const
{
    const int c = comboBoxChannel->currentData().toInt();
    return comboBoxChannel->currentIndex() < 0 || c == record().nDigCount ? 0 : c;
}

// Loads a new record into the page: flags first, then the lists, then the selection that draws a
// channel. An answer that isMine turns down is ignored. The values are read from record(); config
// is just passed on to the base class.
void CDigitalChannelConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    qCDebug(lcClientConfig) << "update DeigitalChannelConfig";
    onEnableAllControl(ok != 0);
    // clear() and addItem() move the current index and emit currentIndexChanged. With the flag
    // down, onChangedChannel and onChangedMode do not save half-filled controls into the new
    // record.
    m_nChannelLast = -1;
    m_bHasGetConfig = false;
    m_bSync = record().bShieidTimeSync != 0;
    m_bZoneTime = record().bSupportTimeZone != 0;
    _lDeviceID = device;
    // The device's count, bounded by the record's 64 channels.
    const int count = std::clamp(record().nDigCount, 0, kChannels);
    comboBoxChannel->clear();
    // The text counts on from nGenChnCount while the data counts from 0: with nGenChnCount 4, the
    // first entry reads 5 and carries 0.
    for (int i = 0; i < count; ++i)
        comboBoxChannel->addItem(QString::number(record().nGenChnCount + i + 1), i);
    if (count != 1)
        comboBoxChannel->addItem(tr("All"), record().nDigCount);
    // The positions 0 and 1 are the ConnType values; the handlers treat anything but 0 as a tour.
    comboBoxMode->clear();
    comboBoxMode->addItems({tr("Single Link"), tr("Multiple Links")});

    comboBoxDecode->clear();
    labelDecode->setVisible(record().bShowDecode != 0);
    comboBoxDecode->setVisible(record().bShowDecode != 0);
    if (record().bShowDecode) {
        const QString real = tr("Real-time Priority");
        const QString flow = tr("Flow Priority");
        comboBoxDecode->addItems({real + QLatin1Char('1'), real + QLatin1Char('2'), tr("Middle"),
                                  flow + QLatin1Char('1'), flow + QLatin1Char('2'), flow + QLatin1Char('3'),
                                  flow + QLatin1Char('4')});
    }
    // bShowTime chooses between the plain Sync box and the list of time models, so one of the two
    // is shown.
    checkBoxSync->setVisible(!record().bShowTime);
    comboBoxTime->setVisible(record().bShowTime != 0);

    m_bHasGetConfig = true;
    // Going to -1 first makes the selection below a real change that emits the signal, even if
    // addItem had already chosen that position. With m_nChannelLast at -1, nothing is saved for a
    // previous channel.
    comboBoxChannel->setCurrentIndex(-1);
    m_nChannelLast = -1;
    // Channel -1 stands for the whole device and leaves the choice to the operator, starting at
    // "All", which follows the count channels. A page for one channel locks the list: device
    // channel 6 with nGenChnCount 4 selects position 2.
    if (channel == -1) {
        comboBoxChannel->setEnabled(true);
        comboBoxChannel->setCurrentIndex(count);
    } else {
        comboBoxChannel->setEnabled(false);
        comboBoxChannel->setCurrentIndex(channel - record().nGenChnCount);
    }
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

// Moves the page to another channel. The controls are written back when going from one channel to
// another; a move to or from "All" just draws the target, with channel 0 standing for "All".
void CDigitalChannelConfig::onChangedChannel(int position)
{
    if (position < 0 || !m_bHasGetConfig)
        return;
    const int all = record().nDigCount;
    const int c = comboBoxChannel->itemData(position).toInt();
    if (c == all) {
        showNetConfigInfo(0);
        m_nChannelLast = all;
    } else if (m_nChannelLast == all) {
        showNetConfigInfo(c);
        m_nChannelLast = c;
    } else {
        // The save has to come before m_nChannelLast moves on: saveNetConfig finds its channel
        // through that field, while the combo box already stands on the new one.
        saveNetConfigInfo(m_nChannelLast);
        showNetConfigInfo(c);
        m_nChannelLast = c;
    }
    const int shown = c == all ? 0 : c;
    if (shown < 0 || shown >= kChannels)
        return;
    // SingleConnId counts slots from 1, with 0 for none. m_bSelect mirrors it so that onClickedRow
    // can see which box was toggled: a SingleConnId of 3 sets entry 2 alone.
    const uint32_t single = record().stDecordCfgs.DigitChnConf[shown].SingleConnId;
    for (int k = 0; k < kChannels; ++k)
        m_bSelect[shown][k] = uint32_t(k) + 1 == single;
}

// Writes one remote device into the table, replacing an existing row or appending a new one.
// Channel is stored from 0 and shown from 1.
void CDigitalChannelConfig::setRow(int row, const tagOlvar_NetDecorderConfigV3& e)
{
    auto* number = CentredItem(QString::number(row + 1));
    number->setCheckable(true);
    number->setCheckState(Qt::Unchecked);
    const QList<QStandardItem*> cells{
        number, CentredItem(ReadFixedText(e.ConfName)), CentredItem(DeviceTypeName(e.DevType)),
        CentredItem(ReadFixedText(e.Address)), CentredItem(QString::number(e.Channel + 1))};
    // Column 0 is left alone in an existing row because its item holds the tick. The model owns
    // the items it is given, so the number item that is not handed over must be deleted here.
    if (row < m_NetConfigModel->rowCount()) {
        for (int col = 1; col < cells.size(); ++col)
            m_NetConfigModel->setItem(row, col, cells[col]);
        delete number;
    } else {
        m_NetConfigModel->appendRow(cells);
    }
}

void CDigitalChannelConfig::lockZoneTime()
{
    comboBoxTime->setEnabled(false);
    comboBoxTime->setCurrentIndex(kZoneTime);
}

// Redraws the ticks from the record. In mode 0 the row named by SingleConnId is ticked, otherwise
// the rows whose Enable is set: a SingleConnId of 2 ticks row 1 in mode 0 and has no effect in
// mode 1.
void CDigitalChannelConfig::tickRows(int channel, int mode)
{
    const tagOlvar_NetDigitChnConfig& e = record().stDecordCfgs.DigitChnConf[channel];
    bool locked = false;
    for (int r = 0; r < m_NetConfigModel->rowCount() && r < kSlots; ++r) {
        const tagOlvar_NetDecorderConfigV3& remote = e.NetDecorderConf[r];
        const bool ticked = mode != 0 ? remote.Enable != 0 : e.SingleConnId == uint32_t(r) + 1;
        m_NetConfigModel->item(r, 0)->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
        if (ticked && remote.DevType == kZoneDeviceType) {
            lockZoneTime();
            locked = true;
        }
    }
    // m_bHideZone carries the lock over to onSetBtnEnable, which would otherwise open the time
    // list again on an enabled channel. showNetConfigInfo resets it for the next channel.
    if (!locked)
        comboBoxTime->setEnabled(true);
    else
        m_bHideZone = true;
}

// Draws channel c from the record. The order matters: rows before ticks, ticks before the
// enabling, and m_shown after the controls have their values. Setting a control can run its
// handler, and m_nChannelLast still names the previous channel at that time.
void CDigitalChannelConfig::showNetConfigInfo(int c)
{
    if (c < 0 || c >= kChannels || !m_bHasGetConfig)
        return;
    const tagOlvar_NetDigitChnConfig& e = record().stDecordCfgs.DigitChnConf[c];
    m_bHideZone = false;
    // With "All" chosen, channel 0 is drawn but the list has to stay on "All".
    if (comboBoxChannel->currentData().toInt() != record().nDigCount)
        comboBoxChannel->setCurrentIndex(c);
    checkBoxEnable->setChecked(e.Enable != 0);
    checkBoxSync->setChecked(e.EnCheckTime != 0);
    // Where zone time is supported, iTimeModel decides about the tick instead of EnCheckTime; 0 is
    // Off.
    if (m_bZoneTime)
        checkBoxSync->setChecked(record().stTimeSynParam.iTimeModel[c] > 0);
    // A different mode runs onChangedMode, which stores the previous channel's ticks from the old
    // rows. The rows may therefore be removed only after this line.
    comboBoxMode->setCurrentIndex(e.ConnType);
    m_nLastMode = e.ConnType;

    m_NetConfigModel->removeRows(0, m_NetConfigModel->rowCount());
    // A slot without an address counts as free and gets no row.
    for (int s = 0; s < kSlots; ++s) {
        if (!ReadFixedText(e.NetDecorderConf[s].Address).isEmpty())
            setRow(m_NetConfigModel->rowCount(), e.NetDecorderConf[s]);
    }
    comboBoxTime->setEnabled(true);
    // isHidden() tells whether the list itself was hidden; isVisible() would also be false while
    // the page is not on screen.
    checkBoxSync->setVisible(comboBoxTime->isHidden());
    const bool tour = m_nLastMode != 0;
    for (QWidget* w : {static_cast<QWidget*>(labelTourTime), static_cast<QWidget*>(lineEditTourTime),
                       static_cast<QWidget*>(labelSec)})
        w->setVisible(tour);
    if (tour)
        lineEditTourTime->setText(QString::number(e.TourIntv));
    tickRows(c, m_nLastMode);

    // Until a channel has been drawn, saveNetConfigInfo leaves the decode delay alone.
    m_bDemode = true;
    const uint32_t delay = uint32_t(record().stDecodeParam.iMaxDeleyTime[c]);
    // Picks the first choice at least as long as the stored delay: with choices of 100, 200 and
    // 300, a stored 150 selects the second. The record keeps 150 unless the operator picks another
    // choice.
    for (int k = 0; k < kDecodeChoices && k < comboBoxDecode->count(); ++k) {
        if (delay <= record().stDecodeDelayTimePrame.DecodeDeleyTime[k]) {
            comboBoxDecode->setCurrentIndex(k);
            break;
        }
    }
    // Called directly because setChecked emits nothing when the box keeps its state, and after
    // tickRows because the zone lock is known by then.
    onSetBtnEnable(checkBoxEnable->checkState());
    if (m_bZoneTime)
        comboBoxTime->setCurrentIndex(record().stTimeSynParam.iTimeModel[c]);
    m_shown = shownControls();
    // Taken from the record and not from the controls, so that edits written there at once, such
    // as Add or Delete, also count in onSaveConfig's comparison.
    if (c == 0) {
        *m_shownFirst = e;
        m_shownFirstDelay = record().stDecodeParam.iMaxDeleyTime[0];
        m_shownFirstTime = record().stTimeSynParam.iTimeModel[0];
    }
}

CDigitalChannelConfig::Shown CDigitalChannelConfig::shownControls() const
{
    return {checkBoxEnable->isChecked(),    checkBoxSync->isChecked(),    comboBoxMode->currentIndex(),
            comboBoxDecode->currentIndex(), comboBoxTime->currentIndex(), lineEditTourTime->text()};
}

// Expects a channel index, so for "All" the caller passes 0; nDigCount itself is refused. A list
// without a selection gives -1, which is not stored.
void CDigitalChannelConfig::saveNetConfigInfo(int c)
{
    if (c < 0 || c >= kChannels || c == record().nDigCount)
        return;
    tagOlvar_NetDigitChnConfig& e = record().stDecordCfgs.DigitChnConf[c];
    // What the operator left as it was shown goes back as the device sent it.
    const Shown now = shownControls();
    if (now.enable != m_shown.enable)
        e.Enable = now.enable ? 1 : 0;
    if (now.sync != m_shown.sync)
        e.EnCheckTime = now.sync ? 1 : 0;
    // Any time model but Off counts as synchronised: choosing 2 stores 1, choosing 0 stores 0.
    if (m_bZoneTime && now.time != m_shown.time && now.time >= 0)
        e.EnCheckTime = now.time > 0 ? 1 : 0;
    if (now.mode != m_shown.mode && now.mode >= 0)
        e.ConnType = now.mode;
    if (m_bDemode && now.decode >= 0 && now.decode != m_shown.decode)
        record().stDecodeParam.iMaxDeleyTime[c] =
            int32_t(record().stDecodeDelayTimePrame.DecodeDeleyTime[now.decode]);
    if (m_bZoneTime && now.time != m_shown.time && now.time >= 0)
        record().stTimeSynParam.iTimeModel[c] = now.time;
    // Comes after ConnType is written, because saveNetConfig compares it with the mode shown to
    // decide about the tour time.
    saveNetConfig(m_nLastMode);
}

// Stores the ticks and the tour time for the channel in m_nChannelLast, with "All" taken as 0. For
// a single link there is nothing to store, as onClickedRow has already written SingleConnId.
void CDigitalChannelConfig::saveNetConfig(int mode)
{
    if (mode < 0)
        return;
    const int c = m_nChannelLast == record().nDigCount ? 0 : m_nChannelLast;
    if (c < 0 || c >= kChannels)
        return;
    // Text that is not a number counts as 0 and is raised as well. The upper limit is kept by
    // onTourTimeChanged.
    if (lineEditTourTime->text().toInt() < kShortestTour)
        lineEditTourTime->setText(QString::number(kShortestTour));
    if (mode == 0)
        return;
    tagOlvar_NetDigitChnConfig& e = record().stDecordCfgs.DigitChnConf[c];
    for (int r = 0; r < m_NetConfigModel->rowCount() && r < kSlots; ++r)
        e.NetDecorderConf[r].Enable = m_NetConfigModel->item(r, 0)->checkState() == Qt::Checked ? 1 : 0;
    // Stored when the text differs from the one shown, also through the raise above, or when the
    // mode has changed: a time shown as 5 becomes 10, and 10 is stored.
    if (lineEditTourTime->text() != m_shown.tourTime || e.ConnType != m_shown.mode)
        e.TourIntv = lineEditTourTime->text().toInt();
}

// Switches between one link and several. The tour controls follow the mode even while the page
// loads; the record is touched only once it is loaded.
void CDigitalChannelConfig::onChangedMode(int mode)
{
    for (QWidget* w : {static_cast<QWidget*>(labelTourTime), static_cast<QWidget*>(lineEditTourTime),
                       static_cast<QWidget*>(labelSec)})
        w->setVisible(mode != 0);
    if (!m_bHasGetConfig || mode < 0)
        return;
    const int c = currentChannel();
    if (mode != m_nLastMode) {
        // The boxes still stand for the old mode, so they are stored before tickRows redraws them.
        // Ticks of a tour thus stay in Enable and return when the operator switches back.
        saveNetConfig(m_nLastMode);
        m_nLastMode = mode;
    }
    tickRows(c, mode);
    if (mode != 0)
        lineEditTourTime->setText(QString::number(record().stDecordCfgs.DigitChnConf[c].TourIntv));
}

// Remembers the row for Delete and, with a single link, makes the boxes act like radio buttons. In
// a tour the ticks are independent and are read when the channel is saved.
void CDigitalChannelConfig::onClickedRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    m_nCurSelectItem = index.row();
    if (comboBoxMode->currentIndex() > 0)
        return;
    const int c = currentChannel();
    for (int r = 0; r < m_NetConfigModel->rowCount() && r < kChannels; ++r) {
        // A click can hit any cell, so the toggled box is found by its difference from m_bSelect.
        // With row 1 ticked before, ticking row 4 stops at r = 4, unticks the others and stores
        // SingleConnId 5; unticking a box stores 0.
        const bool ticked = m_NetConfigModel->item(r, 0)->checkState() != Qt::Unchecked;
        if (ticked == m_bSelect[c][r])
            continue;
        for (int other = 0; other < m_NetConfigModel->rowCount(); ++other) {
            if (other != r)
                m_NetConfigModel->item(other, 0)->setCheckState(Qt::Unchecked);
        }
        std::fill(std::begin(m_bSelect[c]), std::end(m_bSelect[c]), false);
        m_bSelect[c][r] = ticked;
        record().stDecordCfgs.DigitChnConf[c].SingleConnId = ticked ? uint32_t(r) + 1 : 0;
        return;
    }
}

// Adds a remote device as row n and slot n. Table and record change only after OK, and an entry
// without an address is dropped, because an empty address marks a free slot.
void CDigitalChannelConfig::onBtnAdd()
{
    // Add stays clickable, so it can say what it waits for.
    if (comboBoxChannel->currentIndex() < 0 || comboBoxChannel->currentData().toInt() == record().nDigCount) {
        FancyMessageBox::showMessageBeside(
            comboBoxChannel, tr("Choose one channel, not \"All\", to add a remote device to it"));
        return;
    }
    if (!checkBoxEnable->isChecked()) {
        FancyMessageBox::showMessageBeside(checkBoxEnable,
                                           tr("Tick Enable to add a remote device to this channel"));
        return;
    }
    const int n = m_NetConfigModel->rowCount();
    // The channel holds 32 remote devices at most.
    if (n >= kSlots)
        return;
    const int c = currentChannel();
    // A null entry asks for a new one, and n supplies its default name: with two rows present the
    // dialog proposes chConfig3.
    m_remoteChannelDlg->setDigitalInfo(nullptr, n, 0, _lDeviceID, c);
    if (m_remoteChannelDlg->exec() != QDialog::Accepted)
        return;
    const tagOlvar_NetDecorderConfigV3 entry = m_remoteChannelDlg->getNetDecorderConfig();
    if (ReadFixedText(entry.Address).isEmpty())
        return;
    setRow(n, entry);
    record().stDecordCfgs.DigitChnConf[c].NetDecorderConf[n] = entry;
}

// Reopens the dialog with the values of an existing slot and puts the accepted result into row and
// slot. With "All" chosen this is a slot of channel 0.
void CDigitalChannelConfig::onDoubleClickedRow(const QModelIndex& index)
{
    if (!index.isValid() || index.row() >= kSlots)
        return;
    const int r = index.row();
    const int c = currentChannel();
    tagOlvar_NetDecorderConfigV3& slot = record().stDecordCfgs.DigitChnConf[c].NetDecorderConf[r];
    m_remoteChannelDlg->setDigitalInfo(&slot, 0, 0, _lDeviceID, c);
    if (m_remoteChannelDlg->exec() != QDialog::Accepted)
        return;
    const tagOlvar_NetDecorderConfigV3 entry = m_remoteChannelDlg->getNetDecorderConfig();
    if (ReadFixedText(entry.Address).isEmpty())
        return;
    setRow(r, entry);
    slot = entry;
}

// Removes the selected row and closes the gap in the slots, so that rows and slots still match:
// with four rows and row 1 deleted, slots 0, 2 and 3 become 0, 1 and 2, and the rest is zeroed.
void CDigitalChannelConfig::onBtnDelete()
{
    const int n = m_NetConfigModel->rowCount();
    if (m_nCurSelectItem < 0 || m_nCurSelectItem >= n)
        return;
    const int c = currentChannel();
    std::memcpy(_configTemp.get(), &record(), sizeof(record()));
    m_NetConfigModel->removeRow(m_nCurSelectItem);
    const tagOlvar_NetDecorderConfigV3* old = _configTemp->stDecordCfgs.DigitChnConf[c].NetDecorderConf;
    tagOlvar_NetDecorderConfigV3* now = record().stDecordCfgs.DigitChnConf[c].NetDecorderConf;
    int to = 0;
    for (int from = 0; from < std::min(n, kSlots); ++from) {
        if (from != m_nCurSelectItem)
            now[to++] = old[from];
    }
    for (; to < kSlots; ++to)
        std::memset(&now[to], 0, sizeof now[to]);
    // No row is selected any more, so another Delete does nothing until a row is clicked.
    m_nCurSelectItem = -1;
}

// Applies just the upper limit while typing; the lower one would turn the first digit of 120 into
// 10. Setting 600 runs this slot again, where the value passes.
void CDigitalChannelConfig::onTourTimeChanged(const QString& text)
{
    if (text.toInt() > kLongestTour)
        lineEditTourTime->setText(QString::number(kLongestTour));
}

// Once editing ends, by Enter or by leaving the field, the lower limit can be applied too.
void CDigitalChannelConfig::onTourTimeEditingFinished()
{
    const int seconds = lineEditTourTime->text().toInt();
    if (seconds > kLongestTour)
        lineEditTourTime->setText(QString::number(kLongestTour));
    else if (seconds < kShortestTour)
        lineEditTourTime->setText(QString::number(kShortestTour));
}

// Opens or closes the channel's controls with its Enable box. toolButtonAdd is not in the list
// because onBtnAdd itself tells the operator what is needed. The time list stays closed while a
// zone lock is in force.
void CDigitalChannelConfig::onSetBtnEnable(int state)
{
    const bool on = state != 0;
    for (QWidget* w : {static_cast<QWidget*>(checkBoxSync), static_cast<QWidget*>(comboBoxDecode),
                       static_cast<QWidget*>(comboBoxMode), static_cast<QWidget*>(tableViewNetConfigList),
                       static_cast<QWidget*>(toolButtonDelete), static_cast<QWidget*>(lineEditTourTime)})
        w->setEnabled(on);
    comboBoxTime->setEnabled(on && !m_bHideZone);
    // bShieidTimeSync in the record keeps the Sync box closed even on an enabled channel.
    if (on && m_bSync)
        checkBoxSync->setEnabled(false);
}

// Gathers the shown controls into the record before the base class takes over, so the record is
// complete by then.
void CDigitalChannelConfig::onSaveConfig()
{
    const int c = comboBoxChannel->currentIndex() < 0 ? 0 : comboBoxChannel->currentData().toInt();
    const int count = std::clamp(record().nDigCount, 0, kChannels);
    if (c == record().nDigCount) {
        saveNetConfigInfo(0);
        tagOlvar_NetDecorderConfigAll_V3& all = record().stDecordCfgs;
        // An untouched "All" sends every channel as the device has it.
        const bool changed =
            std::memcmp(&all.DigitChnConf[0], m_shownFirst.get(), sizeof *m_shownFirst) != 0 ||
            record().stDecodeParam.iMaxDeleyTime[0] != m_shownFirstDelay ||
            record().stTimeSynParam.iTimeModel[0] != m_shownFirstTime;
        // One difference spreads the channel block, the delay and the time model together: with 8
        // channels, 1 to 7 take over channel 0's values, its remote devices included.
        for (int i = 1; changed && i < count; ++i) {
            all.DigitChnConf[i] = all.DigitChnConf[0];
            record().stDecodeParam.iMaxDeleyTime[i] = record().stDecodeParam.iMaxDeleyTime[0];
            record().stTimeSynParam.iTimeModel[i] = record().stTimeSynParam.iTimeModel[0];
        }
    } else {
        saveNetConfigInfo(c);
    }
    // The controls as saved become the new baseline for the next comparison.
    m_shown = shownControls();
    CConfigPageBase::onSaveConfig();
}
