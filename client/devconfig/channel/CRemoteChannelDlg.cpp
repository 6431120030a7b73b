/*
 * Edits one remote device of a digital channel and searches for devices to fill it from.
 * setDigitalInfo copies the entry and requests the recorder's settings; onUpdateDeviceCofnig then
 * fills the fields. A search is made by the recorder or from the PC, depending on m_bSearchbyDev,
 * with results in _devicesList or in _devicesConfig, the latter reached through m_DevicesMap; a
 * clicked row goes into the fields. OK writes the fields to m_pNetConfig, which the caller fetches
 * afterwards.
 */
#include "devconfig/channel/CRemoteChannelDlg.h"

#include "core/CGlobalLogic.h"
#include "core/FailureText.h"
#include "devconfig/channel/CRemoteNetSetDlg.h"
#include "devconfig/channel/ChannelAddress.h"
#include "devconfig/channel/ChannelTable.h"
#include "ini/CMainIni.h"
#include "kit/CFieldRanges.h"
#include "kit/CLoadingTableView.h"
#include "kit/CSelectOnFocus.h"
#include "kit/CenterOnDesktop.h"
#include "kit/DeviceFields.h"
#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QToolButton>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>

namespace {
// Records in the buffer of a PC search. onUpdateSearchDevice walks through the whole buffer, so
// request and answer must use the same number.
constexpr int kPcSearchRecords = 500;
// Protocol codes as stored in an entry and carried as item data by comboBoxProtocol. The first
// three are also compared with the MonMode of search results.
constexpr int kProtocolOwn = 0;
constexpr int kProtocolOnvif = 1;
constexpr int kProtocolMac = 2;
constexpr int kProtocolNat = 3;
constexpr int kProtocolIpv6 = 6;
// A second MonMode value that onClickedRow handles like ONVIF in a recorder search.
constexpr int kMonModeOnvifDefault = 128;
// Passed with a PC search and expected back as mode, by which onUpdateSearchDevice tells it from a
// recorder search.
constexpr int kSearchAll = -1;
// An entry of this DevType opens with its type, protocol, address and remote channel closed to
// editing. The type list ends at 2, so the operator cannot choose this type there.
constexpr int kDeviceTypeLocked = 3;
constexpr int kLowestPort = 1;
constexpr int kHighestPort = 65535;
// The most channels the program handles on one device.
constexpr int kMostRemoteChannels = 64;
// A device version that contains one of these gets TCP as its one protocol.
constexpr const char* kTcpOnlyVersions[] = {"R07", "R08", "R09", "R10"};

// The count comes from the device, so it is held to the array's bounds before it serves as a loop
// limit; -1 gives 0.
int RecordCount(const tagOlvar_NetDevList& list)
{
    return std::clamp(list.vNetDevNum, 0, int(std::size(list.vNetDevList)));
}
} // namespace

// Builds the dialog around zeroed buffers. The type, protocol and stream lists stay empty until
// onUpdateDeviceCofnig, since the protocols on offer depend on the recorder.
CRemoteChannelDlg::CRemoteChannelDlg(QWidget* parent, int)
    : CBoxDialog(parent), _config(std::make_unique<tagOlvar_Digital_RemoteChannelConfig>()),
      m_pNetConfig(std::make_unique<tagOlvar_NetDecorderConfigV3>()),
      _oldConfig(std::make_unique<tagOlvar_NetworkCommon>()),
      _devicesList(std::make_unique<tagOlvar_NetDevList>()),
      _IpSetCfg(std::make_unique<tagOlvar_IPSetConfig>())
{
    std::memset(_config.get(), 0, sizeof *_config);
    std::memset(m_pNetConfig.get(), 0, sizeof *m_pNetConfig);
    std::memset(_oldConfig.get(), 0, sizeof *_oldConfig);
    std::memset(_devicesList.get(), 0, sizeof *_devicesList);
    std::memset(_IpSetCfg.get(), 0, sizeof *_IpSetCfg);
    setObjectName(QStringLiteral("BoxDialog_CRemoteChannelDlg"));
    setWindowTitle(tr("Remote Channel Config"));
    resize(586, 687);

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(40, 60, 40, 40);
    outer->setSpacing(6);
    auto* fields = new QGridLayout;
    const auto fixed = [](QWidget* w) {
        w->setFixedSize(120, 25);
        return w;
    };
    const auto label = [this, fields, &fixed](const QString& text, int row, int column) {
        auto* l = new QLabel(text, this);
        fields->addWidget(fixed(l), row, column);
        return l;
    };
    const auto edit = [this, fields, &fixed](const char* name, int row, int column) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        fields->addWidget(fixed(e), row, column);
        return e;
    };
    const auto combo = [this, fields, &fixed](const char* name, int row, int column) {
        auto* c = new QComboBox(this);
        c->setObjectName(QLatin1String(name));
        fields->addWidget(fixed(c), row, column);
        return c;
    };
    // The buttons share one object name, so the name of each goes into the "name" property.
    const auto button = [this](const QString& text, const char* name) {
        auto* b = new QToolButton(this);
        b->setText(text);
        b->setProperty("name", QLatin1String(name));
        b->setObjectName(QStringLiteral("NormalControlButton"));
        return b;
    };
    label(tr("Config Name"), 0, 0);
    lineEditCfgName = edit("lineEditCfgName", 0, 1);
    CSelectOnFocus::install(lineEditCfgName);
    label(tr("Device Type"), 1, 0);
    comboBoxDevType = combo("comboBoxDevType", 1, 1);
    label(tr("Protocol"), 1, 2);
    comboBoxProtocol = combo("comboBoxProtocol", 1, 3);
    label(tr("Remote Channel"), 2, 0);
    lineEditRemoteChannel = edit("lineEditRemoteChannel", 2, 1);
    labelStream = label(tr("Stream"), 2, 2);
    comboBoxStream = combo("comboBoxStream", 2, 3);
    labelIPAddress = label(tr("IP Address"), 3, 0);
    lineEditIPAddress = edit("lineEditIPAddress", 3, 1);
    toolButtonNetCommonConfig = button(tr("Net Config"), "toolButtonNetCommonConfig");
    fields->addWidget(toolButtonNetCommonConfig, 3, 2, 1, 2);
    labelPortNum = label(tr("Port Number"), 4, 0);
    lineEditPortNum = edit("lineEditPortNum", 4, 1);
    label(tr("User Name"), 5, 0);
    lineEditUserName = edit("lineEditUserName", 5, 1);
    label(tr("Password"), 5, 2);
    lineEditPassword = edit("lineEditPassword", 5, 3);
    lineEditPassword->setEchoMode(QLineEdit::Password);
    outer->addLayout(fields, 0, 0);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    outer->addWidget(line, 1, 0);
    auto* search = new QHBoxLayout;
    labelProtocol1 = new QLabel(tr("Protocol"), this);
    comboBoxProtocol1 = new QComboBox(this);
    comboBoxProtocol1->setObjectName(QStringLiteral("comboBoxProtocol1"));
    toolButtonSearch = button(tr("Search"), "toolButtonSearch");
    search->addWidget(labelProtocol1);
    search->addWidget(comboBoxProtocol1);
    search->addWidget(toolButtonSearch);
    search->addStretch();
    outer->addLayout(search, 2, 0);
    tableViewDevice = new CLoadingTableView(this);
    tableViewDevice->setObjectName(QStringLiteral("tableViewDevice"));
    outer->addWidget(tableViewDevice, 3, 0);
    m_DeviceModel = new QStandardItemModel(this);
    SetUpChannelTable(tableViewDevice, m_DeviceModel,
                      {tr("No."), tr("Device Name"), tr("MAC"), tr("IP Address"), tr("Port Number")},
                      {50, 100, 100, 100, 100});
    auto* okCancel = new QHBoxLayout;
    QToolButton* ok = button(tr("OK"), "toolButtonOk");
    QToolButton* cancel = button(tr("Cancel"), "toolButtonCancel");
    for (QToolButton* b : {ok, cancel})
        b->setMinimumSize(90, 30);
    okCancel->addStretch();
    okCancel->addWidget(ok);
    okCancel->addWidget(cancel);
    okCancel->addStretch();
    outer->addLayout(okCancel, 4, 0);

    m_remoteNetSetDlg = new CRemoteNetSetDlg(this);
    connect(tableViewDevice, &QTableView::clicked, this, &CRemoteChannelDlg::onClickedRow);
    connect(ok, &QToolButton::clicked, this, &CRemoteChannelDlg::onbtnOK);
    connect(cancel, &QToolButton::clicked, this, &CRemoteChannelDlg::onbtnCancel);
    AnswerKeys(this, ok, cancel);
    connect(toolButtonNetCommonConfig, &QToolButton::clicked, this, &CRemoteChannelDlg::onbtnSetNetConfig);
    connect(toolButtonSearch, &QToolButton::clicked, this, &CRemoteChannelDlg::onbtnSearch);
    // The table is closed from the start of a search until its answer, as its rows are about to be
    // replaced.
    connect(this, &CRemoteChannelDlg::searchStateChanged, tableViewDevice, &QWidget::setDisabled);
    connect(comboBoxProtocol, &QComboBox::currentIndexChanged, this, &CRemoteChannelDlg::onProtocolChanged);
    centerOnDesktop(this);
}

CRemoteChannelDlg::~CRemoteChannelDlg() = default;

// Brings a recorder's search result into the type of the PC search, so that the table and the
// network dialog deal with one type. The copies use the sizes in out, so HostName and sMac in in
// must be at least as long.
void CRemoteChannelDlg::ConvNetComm(tagOlvar_NetworkCommon& out, const tagOlvar_NetworkCommon_V2& in)
{
    std::memcpy(out.HostName, in.HostName, sizeof out.HostName);
    out.HostIP = in.HostIP;
    out.Submask = in.Submask;
    out.Gateway = in.Gateway;
    out.HttpPort = in.HttpPort;
    out.TCPPort = in.TCPPort;
    out.SSLPort = in.SSLPort;
    out.UDPPort = in.UDPPort;
    out.MaxConn = in.MaxConn;
    out.MonMode = in.MonMode;
    out.MaxBps = in.MaxBps;
    out.TransferPlan = in.TransferPlan;
    out.bUseHSDownLoad = in.bUseHSDownLoad;
    std::memcpy(out.sMac, in.sMac, sizeof out.sMac);
}

// Prepares the dialog before exec(). With an entry its values are copied for editing; with null a
// zeroed entry is started, and number serves for its default name. An m_nNum of -1 marks an
// existing entry, whose name must not be replaced by a default.
void CRemoteChannelDlg::setDigitalInfo(tagOlvar_NetDecorderConfigV3* entry, int number, int, long device,
                                       int channel)
{
    _lDeviceID = device;
    _nChannel = channel;
    if (entry != nullptr) {
        // The default port is set before the copy, so the dialog's own entry carries it as well.
        if (entry->Protocol == kProtocolNat)
            entry->Port = CMainIni::DeviceDefaultPort().toInt();
        *m_pNetConfig = *entry;
        m_nNum = -1;
    } else {
        std::memset(m_pNetConfig.get(), 0, sizeof *m_pNetConfig);
        lineEditIPAddress->clear();
        m_nNum = number;
    }
    // m_DevicesMap and _deviceNetCom point into _devicesConfig, so all three are dropped together,
    // along with the row selected in the last search.
    _devicesConfig.reset();
    m_DevicesMap.clear();
    _deviceNetCom = nullptr;
    _deviceNetComV2 = nullptr;
    m_bSearchbyDev = false;
    m_nSelectIndex = m_nLastIndex = -1;
    // The answer is expected in _config; onUpdateDeviceCofnig reads it there and not through its
    // data argument.
    CGlobalLogic::Instance()->getDeviceConfig(device, -1, DeviceConfig_DigRemoteChannel,
                                              reinterpret_cast<char*>(_config.get()), sizeof *_config, -1);
}

// Fills the dialog in two passes: lists and defaults from the recorder's settings first, then the
// entry's own values over them. An entry without an address is new and keeps the defaults.
void CRemoteChannelDlg::onUpdateDeviceCofnig(long device, int, int type, char*, int)
{
    if (type != DeviceConfig_DigRemoteChannel || device != _lDeviceID)
        return;
    const tagOlvar_Digital_RemoteChannelConfig& c = *_config;
    comboBoxDevType->clear();
    comboBoxDevType->addItems({tr("IPC"), tr("DVR"), tr("HVR")});

    // Filling the list would run onProtocolChanged for half-built contents, so its signals are
    // held back until it is complete.
    comboBoxProtocol->blockSignals(true);
    comboBoxProtocol->clear();
    const QString version = ReadFixedText(c.sVersion);
    bool tcpOnly = false;
    for (const char* v : kTcpOnlyVersions)
        tcpOnly = tcpOnly || version.contains(QLatin1String(v));
    if (tcpOnly) {
        // The item data is text, which toInt() turns into 0, so onbtnOK saves this choice as
        // kProtocolOwn.
        comboBoxProtocol->addItem(tr("TCP"), QStringLiteral("TCP"));
        comboBoxProtocol->setEnabled(false);
    } else {
        comboBoxProtocol->addItem(tr("Vostra"), kProtocolOwn);
        comboBoxProtocol->addItem(tr("ONVIF"), kProtocolOnvif);
        // The list is open to the operator if the recorder supports at least one of ONVIF, MAC and
        // NAT.
        comboBoxProtocol->setEnabled(c.bOnvifClientSupport != 0);
        if (c.bProtocol_Mac) {
            comboBoxProtocol->addItem(tr("MAC"), kProtocolMac);
            comboBoxProtocol->setEnabled(true);
        }
        if (c.bProtocol_Nat) {
            comboBoxProtocol->addItem(tr("NAT"), kProtocolNat);
            comboBoxProtocol->setEnabled(true);
        }
    }
    comboBoxProtocol->blockSignals(false);
    // addItem has already selected position 0 while signals were blocked. Going through -1 makes
    // the next line a change, so that onProtocolChanged runs and sets the layout.
    comboBoxProtocol->setCurrentIndex(-1);
    comboBoxProtocol->setCurrentIndex(0);

    comboBoxStream->clear();
    comboBoxStream->addItems({tr("Main Stream"), tr("Extra Stream")});
    lineEditRemoteChannel->setText(QStringLiteral("1"));
    // New entries alone get a default name: number 2 gives chConfig3.
    if (m_nNum >= 0)
        lineEditCfgName->setText(QStringLiteral("chConfig%1").arg(m_nNum + 1));
    lineEditUserName->setText(QStringLiteral("admin"));
    lineEditPortNum->setText(CMainIni::DeviceDefaultPort());
    lineEditIPAddress->clear();
    lineEditPassword->setText(CMainIni::DeviceDefaultPwd());

    m_bSearchbyDev = c.bLocalSeachSupport != 0;
    comboBoxProtocol1->clear();
    // The item data is the mask for a recorder search; onbtnSearch puts another value in place of
    // this 0.
    comboBoxProtocol1->addItem(tr("Vostra"), 0);
    comboBoxProtocol1->addItem(tr("ONVIF"), int(OLVAR_PROTOCOL_ONVIF));
    comboBoxProtocol1->setEnabled(c.bOnvifClientSupport != 0);
    if (c.bProtocol_Mac) {
        comboBoxProtocol1->addItem(tr("MAC"), int(OLVAR_PROTOCOL_MAC));
        comboBoxProtocol1->setEnabled(true);
    }
    comboBoxProtocol1->addItem(tr("All"), int(OLVAR_PROTOCOL_NR_V2));
    comboBoxProtocol1->setCurrentIndex(0);

    // Stays closed until a clicked result allows its network settings to be changed.
    toolButtonNetCommonConfig->setEnabled(false);
    toolButtonNetCommonConfig->setVisible(c.bSetDlgIP != 0);

    const tagOlvar_NetDecorderConfigV3& e = *m_pNetConfig;
    const QString address = ReadFixedText(e.Address);
    if (address.isEmpty())
        return;
    lineEditCfgName->setText(ReadFixedText(e.ConfName));
    lineEditUserName->setText(ReadFixedText(e.UserName));
    lineEditPassword->setText(ReadFixedText(e.PassWord));
    lineEditPortNum->setText(QString::number(e.Port));
    lineEditRemoteChannel->setText(QString::number(e.Channel + 1));
    lineEditIPAddress->setText(address);
    comboBoxDevType->setCurrentIndex(e.DevType);
    comboBoxStream->setCurrentIndex(e.StreamType);
    // A protocol this recorder does not offer gives -1, and the first entry stays selected.
    const int found = comboBoxProtocol->findData(e.Protocol);
    if (found >= 0)
        comboBoxProtocol->setCurrentIndex(found);
    // Needed for a NAT entry when the list does not offer NAT: no index change then runs
    // onProtocolChanged to set the layout.
    if (e.Protocol == kProtocolNat)
        setNatLayout(true);
    if (e.DevType == kDeviceTypeLocked) {
        for (QWidget* w :
             {static_cast<QWidget*>(toolButtonSearch), static_cast<QWidget*>(comboBoxDevType),
              static_cast<QWidget*>(lineEditRemoteChannel), static_cast<QWidget*>(lineEditIPAddress),
              static_cast<QWidget*>(toolButtonNetCommonConfig), static_cast<QWidget*>(comboBoxProtocol)})
            w->setEnabled(false);
    }
    labelStream->setVisible(!c.bNVRSupport);
    comboBoxStream->setVisible(!c.bNVRSupport);
}

// With NAT the address field takes a serial number, so the port and the whole search part are
// hidden.
void CRemoteChannelDlg::setNatLayout(bool nat)
{
    labelIPAddress->setText(nat ? tr("Serial ID") : tr("IP Address"));
    for (QWidget* w : {static_cast<QWidget*>(labelPortNum), static_cast<QWidget*>(lineEditPortNum),
                       static_cast<QWidget*>(labelProtocol1), static_cast<QWidget*>(comboBoxProtocol1),
                       static_cast<QWidget*>(toolButtonSearch), static_cast<QWidget*>(tableViewDevice)})
        w->setVisible(!nat);
}

// Fits the address field to the protocol. For a clicked PC search result in MAC mode, the field
// switches between its IP address and its MAC address. A recorder search leaves m_DevicesMap
// empty, so just the layout changes then.
void CRemoteChannelDlg::onProtocolChanged(int position)
{
    const int protocol = comboBoxProtocol->itemData(position).toInt();
    setNatLayout(protocol == kProtocolNat);
    if (protocol == kProtocolNat || m_nSelectIndex == -1 || m_nSelectIndex >= m_DevicesMap.size())
        return;
    // The rows were appended in the map's order, so the row number is also the distance from its
    // first element.
    const tagOlvar_NetworkCommon* found = *std::next(m_DevicesMap.cbegin(), m_nSelectIndex);
    if (found->MonMode != kProtocolMac) {
        labelIPAddress->setText(tr("IP Address"));
    } else if (protocol == kProtocolOwn) {
        lineEditIPAddress->setText(QStringLiteral("%1.%2.%3.%4")
                                       .arg(found->HostIP.c[0])
                                       .arg(found->HostIP.c[1])
                                       .arg(found->HostIP.c[2])
                                       .arg(found->HostIP.c[3]));
        labelIPAddress->setText(tr("IP Address"));
    } else if (protocol == kProtocolMac) {
        lineEditIPAddress->setText(ReadFixedText(found->sMac));
        labelIPAddress->setText(tr("MAC Address"));
    }
}

void CRemoteChannelDlg::clearResults()
{
    m_DeviceModel->removeRows(0, m_DeviceModel->rowCount());
}

// The number comes from the current row count, so the table must be cleared before a new list for
// it to start at 1.
void CRemoteChannelDlg::appendResult(const tagOlvar_NetworkCommon& net, const QString& mac)
{
    m_DeviceModel->appendRow({CentredItem(QString::number(m_DeviceModel->rowCount() + 1)),
                              CentredItem(ReadFixedText(net.HostName)), CentredItem(mac),
                              CentredItem(AddressText(net.HostIP)),
                              CentredItem(QString::number(net.TCPPort))});
}

// Starts a search in one of two ways and returns; onUpdateSearchDevice takes the result. The
// recorder's search is limited by the protocol mask, while the PC search passes kSearchAll
// whatever the list says.
void CRemoteChannelDlg::onbtnSearch()
{
    emit searchStateChanged(true);
    clearResults();
    if (m_bSearchbyDev) {
        int mask = comboBoxProtocol1->currentData().toInt();
        // The first entry carries 0, which is sent as the local search mask instead.
        if (mask == 0)
            mask = OLVAR_PROTOCOL_LOCALSEARCH;
        CGlobalLogic::Instance()->getDeviceConfig(_lDeviceID, -1, DeviceConfig_DigitalChannel_SearchDevice,
                                                  reinterpret_cast<char*>(_devicesList.get()),
                                                  sizeof *_devicesList, mask);
        return;
    }
    // Nothing may point into the old buffer once it is replaced, so the map and _deviceNetCom are
    // cleared first. make_unique zeroes the new records.
    m_DevicesMap.clear();
    _deviceNetCom = nullptr;
    _devicesConfig = std::make_unique<tagOlvar_NetworkCommon[]>(kPcSearchRecords);
    // Asked for the whole device, as the configuration window passes on only such search answers.
    CGlobalLogic::Instance()->getDeviceConfig(_lDeviceID, -1, DeviceConfig_DigitalChannel_SearchDevice,
                                              reinterpret_cast<char*>(_devicesConfig.get()),
                                              int(sizeof(tagOlvar_NetworkCommon)) * kPcSearchRecords,
                                              kSearchAll);
}

// Ends the search by opening the table again and lists the result. mode tells which buffer the
// answer belongs to; an answer for another type or device changes nothing.
void CRemoteChannelDlg::onUpdateSearchDevice(long device, int, int type, char* data, int, int mode)
{
    if (type != DeviceConfig_DigitalChannel_SearchDevice || device != _lDeviceID || data == nullptr)
        return;
    emit searchStateChanged(false);
    clearResults();
    if (mode == kSearchAll) {
        // An answer that does not carry the current buffer belongs to another search and is not
        // listed.
        if (reinterpret_cast<tagOlvar_NetworkCommon*>(data) != _devicesConfig.get())
            return;
        m_DevicesMap.clear();
        for (int i = 0; i < kPcSearchRecords; ++i)
            m_DevicesMap.insert(long(int32_t(_devicesConfig[i].HostIP.l)), &_devicesConfig[i]);
        // The table takes the map's order, on which onClickedRow and onProtocolChanged rely to get
        // from a row back to its record.
        for (const tagOlvar_NetworkCommon* net : std::as_const(m_DevicesMap))
            appendResult(*net, ReadFixedText(net->sMac));
        return;
    }
    // An answer already in the list's own buffer needs no copy, and memcpy must not be given
    // overlapping ranges.
    if (data != reinterpret_cast<char*>(_devicesList.get()))
        std::memcpy(_devicesList.get(), data, sizeof *_devicesList);
    // Without PC results in the map, onProtocolChanged cannot mistake a row of this list for one
    // of them.
    m_DevicesMap.clear();
    for (int i = 0; i < RecordCount(*_devicesList); ++i) {
        const tagOlvar_NetworkCommon_V2& found = _devicesList->vNetDevList[i];
        tagOlvar_NetworkCommon net{};
        ConvNetComm(net, found);
        appendResult(net, ReadFixedText(found.sMac));
    }
}

// The recorder's search result behind a table row, or null when the row is outside the list, as -1
// is with nothing selected.
const tagOlvar_NetworkCommon_V2* CRemoteChannelDlg::listed(int row) const
{
    return row >= 0 && row < RecordCount(*_devicesList) ? &_devicesList->vNetDevList[row] : nullptr;
}

// A protocol the recorder does not offer leaves the selection as it is.
void CRemoteChannelDlg::selectProtocol(int code)
{
    const int found = comboBoxProtocol->findData(code);
    if (found >= 0)
        comboBoxProtocol->setCurrentIndex(found);
}

// Takes a found device over into the fields. For a recorder search the protocol is chosen as well;
// a PC search sets address and port and leaves the protocol to the operator. Net Config opens for
// the MonMode values 0 and 2 and closes for ONVIF.
void CRemoteChannelDlg::onClickedRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    m_nLastIndex = m_nSelectIndex;
    m_nSelectIndex = index.row();
    if (m_bSearchbyDev) {
        _deviceNetComV2 = listed(m_nSelectIndex);
        if (_deviceNetComV2 == nullptr)
            return;
        const tagOlvar_NetworkCommon_V2& d = *_deviceNetComV2;
        lineEditIPAddress->setText(AddressText(d.HostIP));
        lineEditPortNum->setText(QString::number(d.TCPPort));
        // Where the recorder supports NAT, that protocol takes precedence over the one the device
        // reports: MonMode 2 selects NAT there and MAC elsewhere.
        const bool nat = _config->bProtocol_Nat != 0;
        switch (d.MonMode) {
        case kProtocolOwn:
        case kProtocolMac:
            selectProtocol(nat ? kProtocolNat : d.MonMode);
            toolButtonNetCommonConfig->setEnabled(true);
            break;
        case kProtocolOnvif:
        case kMonModeOnvifDefault:
            selectProtocol(nat ? kProtocolNat : kProtocolOnvif);
            toolButtonNetCommonConfig->setEnabled(false);
            break;
        default:
            break;
        }
        // Has to follow selectProtocol, which decides the protocol and may reset the label through
        // onProtocolChanged. Under MAC the field holds the MAC address in place of the IP address
        // set above.
        if (comboBoxProtocol->currentData().toInt() == kProtocolMac) {
            lineEditIPAddress->setText(ReadFixedText(d.sMac));
            labelIPAddress->setText(tr("MAC Address"));
        }
        return;
    }
    if (m_nSelectIndex >= m_DevicesMap.size())
        return;
    _deviceNetCom = *std::next(m_DevicesMap.cbegin(), m_nSelectIndex);
    lineEditIPAddress->setText(AddressText(_deviceNetCom->HostIP));
    lineEditPortNum->setText(QString::number(_deviceNetCom->TCPPort));
    if (_deviceNetCom->MonMode == kProtocolOwn || _deviceNetCom->MonMode == kProtocolMac)
        toolButtonNetCommonConfig->setEnabled(true);
    else if (_deviceNetCom->MonMode == kProtocolOnvif)
        toolButtonNetCommonConfig->setEnabled(false);
}

// Opens the network dialog for a device and sends the accepted settings to the recorder. A stored
// address starts it with that address and the recorder's mask and gateway; a clicked result takes
// over once the address field no longer holds the stored address. For a new entry the clicked
// result is used.
void CRemoteChannelDlg::onbtnSetNetConfig()
{
    CRemoteNetSetDlg& n = *m_remoteNetSetDlg;
    const QString address = ReadFixedText(m_pNetConfig->Address);
    // The clicked result of either search seeds the dialog; without one, the entry's own address.
    tagOlvar_NetworkCommon clicked{};
    bool haveClicked = false;
    if (const tagOlvar_NetworkCommon_V2* found = m_bSearchbyDev ? listed(m_nSelectIndex) : nullptr) {
        ConvNetComm(clicked, *found);
        haveClicked = true;
    } else if (!m_bSearchbyDev && _deviceNetCom != nullptr) {
        clicked = *_deviceNetCom;
        haveClicked = true;
    }
    if (!address.isEmpty()) {
        n.m_strIP = address;
        n.m_subMask = _config->stNetCommon.Submask;
        n.m_gateWay = _config->stNetCommon.Gateway;
        n.m_bSearch = false;
        n.m_nDeviceType = kDeviceTypeLocked;
        if (lineEditIPAddress->text() != address && haveClicked) {
            n.m_NetComm = m_nLastIndex == m_nSelectIndex ? *_oldConfig : clicked;
            n.m_nDeviceType = comboBoxDevType->currentIndex();
            n.m_bSearch = true;
        }
    } else {
        // With neither a stored address nor a clicked result there is no device to configure.
        if (!haveClicked)
            return;
        n.m_NetComm = clicked;
        n.m_bSearch = true;
        n.m_nDeviceType = comboBoxDevType->currentIndex();
    }
    n.m_LocalIP = _config->stNetCommon.HostIP;
    n.m_LocalMask = _config->stNetCommon.Submask;
    n.m_LocalGateWay = _config->stNetCommon.Gateway;
    n.m_nChannel = _nChannel;
    if (n.exec() != QDialog::Accepted)
        return;
    *_IpSetCfg = n.m_IPSetConfig;
    // The settings sit in a member because onUpdateModifyDeviceIP reads the address back from it
    // when the result arrives.
    CGlobalLogic::Instance()->saveDeviceConfig(_lDeviceID, _nChannel, DeviceConfig_DigitalChannel_SetIP,
                                               reinterpret_cast<char*>(_IpSetCfg.get()), sizeof *_IpSetCfg);
}

// Reports the result of the address change; anything below 1 is a failure and leaves the shown
// address as it was. On success the table row and the address field take the new address.
void CRemoteChannelDlg::onUpdateModifyDeviceIP(long device, int, int type, int result)
{
    if (type != DeviceConfig_DigitalChannel_SetIP || device != _lDeviceID)
        return;
    if (result < 1) {
        FancyMessageBox::showMessage(FailureText(tr("Could not change the device IP"), result));
    } else {
        FancyMessageBox::showMessage(tr("Device IP changed"));
        // Read before netcfg is overwritten at the end of this method.
        const Olvar_IPAddress ip = _IpSetCfg->netcfg.HostIP;
        m_strUpdateIP = QStringLiteral("%1.%2.%3.%4").arg(ip.c[0]).arg(ip.c[1]).arg(ip.c[2]).arg(ip.c[3]);
        m_remoteNetSetDlg->m_strIP = m_strUpdateIP;
        if (m_nSelectIndex >= 0 && m_nSelectIndex < m_DeviceModel->rowCount())
            m_DeviceModel->setItem(m_nSelectIndex, 3, CentredItem(m_strUpdateIP));
        lineEditIPAddress->setText(m_strUpdateIP);
        // Keeps the record behind the row in step, because onClickedRow fills the address field
        // from it.
        if (m_bSearchbyDev && listed(m_nSelectIndex) != nullptr)
            _devicesList->vNetDevList[m_nSelectIndex].HostIP = ip;
    }
    _IpSetCfg->netcfg = m_remoteNetSetDlg->m_NetComm;
    *_oldConfig = m_remoteNetSetDlg->m_NetComm;
}

// Tests the fields before onbtnOK stores them. What counts as an address depends on the protocol:
// IPv6 takes IPv6 text alone, and the protocols without a special case need what DeviceFields
// accepts.
bool CRemoteChannelDlg::fieldsHold() const
{
    const int protocol = comboBoxProtocol->currentData().toInt();
    const QString text = lineEditIPAddress->text().trimmed();
    QHostAddress v6;
    // MAC and NAT entries name the device by its MAC or serial number instead.
    const bool address =
        protocol == kProtocolIpv6
            ? v6.setAddress(text) && v6.protocol() == QAbstractSocket::IPv6Protocol
            : protocol == kProtocolMac || protocol == kProtocolNat || DeviceFields::isAddress(text);
    // A closed address field is not refused, as the operator could not correct it.
    if (!address && lineEditIPAddress->isEnabled()) {
        CFieldRanges::refuse(lineEditIPAddress, CFieldRanges::addressMessage(labelIPAddress->text()));
        return false;
    }
    CFieldRanges ranges;
    // The limits apply to the numbers as typed, so the remote channel runs from 1 to 64 here and
    // from 0 to 63 in the entry.
    ranges.add(lineEditRemoteChannel, 1, kMostRemoteChannels, tr("Remote Channel"));
    ranges.add(lineEditPortNum, kLowestPort, kHighestPort, labelPortNum->text());
    return ranges.hold();
}

// Moves the fields into m_pNetConfig and closes the dialog. The caller's slot is not written here;
// the caller fetches the entry after Accepted and stores it itself. If a field is refused, the
// dialog stays open and the entry is unchanged.
void CRemoteChannelDlg::onbtnOK()
{
    if (!fieldsHold())
        return;
    tagOlvar_NetDecorderConfigV3& e = *m_pNetConfig;
    CopyFixedText(e.ConfName, lineEditCfgName->text());
    // The field counts from 1 and the entry from 0, so 5 is stored as 4.
    e.Channel = lineEditRemoteChannel->text().toInt() - 1;
    e.StreamType = comboBoxStream->currentIndex();
    e.Protocol = comboBoxProtocol->currentData().toInt();
    CopyFixedText(e.Address, lineEditIPAddress->text());
    e.Port = lineEditPortNum->text().toInt();
    CopyFixedText(e.UserName, lineEditUserName->text());
    CopyFixedText(e.PassWord, lineEditPassword->text());
    // A type the list does not hold stays as it was.
    if (comboBoxDevType->currentIndex() >= 0)
        e.DevType = comboBoxDevType->currentIndex();
    m_DevicesMap.clear();
    clearResults();
    accept();
}

// Closes without copying the fields, so m_pNetConfig keeps what setDigitalInfo put there.
void CRemoteChannelDlg::onbtnCancel()
{
    m_DevicesMap.clear();
    clearResults();
    reject();
}
