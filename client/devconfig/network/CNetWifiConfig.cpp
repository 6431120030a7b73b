/*
 * Edits the device's Wi-Fi settings and lets the user take a network from a scan. A search hands
 * out the scan buffer, the answer fills the table from it, and a click on a row points _pCurAP at
 * the matching entry. store then copies that entry into the record. The key type has no field
 * binding, so the page follows it by hand: m_nLastKey tells when the user switches type,
 * m_nLoadedKey whether it differs from what was loaded.
 */
#include "devconfig/network/CNetWifiConfig.h"

#include "kit/DeviceFields.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <cstring>

namespace {
// Both values are at once the combo's index and what the record's nKeyType holds, so the order of
// the combo's entries must not change.
constexpr int kHexKey = 0;
constexpr int kAsciiKey = 1;
constexpr int kWirelessDhcp = 2;
const QString kWep = QStringLiteral("WEP");

// Packs the four address bytes into one number, c[0] at the top, so that addresses can be masked
// and compared: bytes 192, 168, 1, 10 give 0xC0A8010A. The casts come before the shifts to keep
// the top byte out of a signed int's sign bit.
quint32 HostOrder(const QString& text)
{
    Olvar_IPAddress a{};
    ParseIpv4(text, a);
    return quint32(a.c[0]) << 24 | quint32(a.c[1]) << 16 | quint32(a.c[2]) << 8 | a.c[3];
}
} // namespace

CNetWifiConfig::CNetWifiConfig(QWidget* parent)
    : CConfigPage(parent, "CNetWifiConfig"), m_netAPModel(new QStandardItemModel(0, 3, this)),
      _searchDevices(std::make_unique<tagOlvar_NetWifiDeviceAll>())
{
    // Until a scan has been written here, the count is zero and the names are empty.
    std::memset(_searchDevices.get(), 0, sizeof *_searchDevices);
    m_netAPModel->setHorizontalHeaderLabels({tr("SSID"), tr("Authentication Mode"), tr("Signal")});
    tableViewAPList = new QTableView(this);
    tableViewAPList->setObjectName(QStringLiteral("tableViewAPList"));
    tableViewAPList->setModel(m_netAPModel);
    tableViewAPList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tableViewAPList->setSelectionMode(QAbstractItemView::SingleSelection);
    tableViewAPList->setSelectionBehavior(QAbstractItemView::SelectRows);
    tableViewAPList->horizontalHeader()->setStretchLastSection(true);
    tableViewAPList->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    tableViewAPList->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    tableViewAPList->setMinimumHeight(160);
    addWidgetRow(tableViewAPList);
    auto* search = new QToolButton(this);
    search->setText(tr("Search"));
    search->setObjectName(QStringLiteral("NormalFunctionToolButton"));
    addWidgetRow(search);
    checkBoxEnableWifi = addCheck("checkBoxEnableWifi", tr("Enable"));
    checkBoxEnableNetDHCP = addCheck("checkBoxEnableNetDHCP", tr("DHCP"));
    lineEditSSID = addEdit("lineEditSSID", tr("SSID"));
    comboBoxEncrypType = addCombo("comboBoxEncrypType", tr("Encryption Type"));
    setRowVisible(comboBoxEncrypType, false);
    comboBoxKeyType = addCombo("comboBoxKeyType", tr("Key Type"), {tr("Hex"), tr("ASCII")});
    setRowVisible(comboBoxKeyType, false);
    lineEditPPPoEPassWord = addPassword("lineEditPPPoEPassWord", tr("PPPoE Password"));
    lineEditIPAddress = addAddress("lineEditIPAddress", tr("IP"));
    lineEditNetMask = addAddress("lineEditNetMask", tr("Subnet Mask"));
    lineEditDefaultGateWay = addAddress("lineEditDefaultGateWay", tr("Default Gateway"));

    tagOlvar_NetWifiConfig& wifi = record().stWifi;
    m_fields.add(checkBoxEnableWifi, wifi.bEnable);
    m_fields.add(checkBoxEnableNetDHCP, record().stDHCPCfg.vNetDHCPConfig[kWirelessDhcp].bEnable);
    m_fields.add(lineEditSSID, wifi.sSSID);
    m_fields.add(lineEditPPPoEPassWord, wifi.sKeys);
    m_fields.add(lineEditIPAddress, wifi.HostIP);
    m_fields.add(lineEditNetMask, wifi.Submask);
    m_fields.add(lineEditDefaultGateWay, wifi.Gateway);
    connect(checkBoxEnableWifi, &QCheckBox::stateChanged, this, &CNetWifiConfig::onstateChangedWifi);
    connect(checkBoxEnableNetDHCP, &QCheckBox::stateChanged, this, &CNetWifiConfig::onstateChangedDHCP);
    connect(comboBoxKeyType, &QComboBox::currentIndexChanged, this, &CNetWifiConfig::onIndexChangedKeyType);
    connect(search, &QToolButton::clicked, this, &CNetWifiConfig::onbtnSearch);
    connect(tableViewAPList, &QTableView::clicked, this, &CNetWifiConfig::onClickedRow);
}

CNetWifiConfig::~CNetWifiConfig() = default;

QString CNetWifiConfig::signalText(int rssi)
{
    static const char* const kLevels[] = {QT_TR_NOOP("No Signal"), QT_TR_NOOP("Very Low"),
                                          QT_TR_NOOP("Low"),       QT_TR_NOOP("Good"),
                                          QT_TR_NOOP("Very Good"), QT_TR_NOOP("Excellent")};
    // The level is an index into the table: 3 gives Good, while -1 or 6 falls back to No Signal.
    return tr(rssi >= 0 && rssi < int(std::size(kLevels)) ? kLevels[rssi] : kLevels[0]);
}

void CNetWifiConfig::prepare()
{
    m_netAPModel->removeRows(0, m_netAPModel->rowCount());
    const QString encryption = ReadFixedText(record().stWifi.sEncrypType);
    comboBoxEncrypType->clear();
    if (!encryption.isEmpty())
        comboBoxEncrypType->addItem(encryption);
    const bool wep = encryption == kWep;
    // Setting the index can fire onIndexChangedKeyType, which clears the key edit, so the loaded
    // key must be shown after this point. Without WEP the type is fixed to ASCII and the row
    // hidden.
    showKeyType(wep, wep ? record().stWifi.nKeyType : kAsciiKey);
    // The loaded type becomes the one that later changes are measured against.
    m_nLastKey = comboBoxKeyType->currentIndex();
    setRowVisible(checkBoxEnableNetDHCP, record().bDHCP != 0);
}

void CNetWifiConfig::loaded()
{
    lineEditSSID->setEnabled(false);
    // The box may already have had this state, in which case no signal came; the direct call
    // brings the dependent controls into line.
    onstateChangedWifi(checkBoxEnableWifi->checkState());
}

void CNetWifiConfig::showKeyType(bool wep, int index)
{
    // Anything but hex becomes ASCII, so an odd value such as 7 still leaves an entry selected.
    comboBoxKeyType->setCurrentIndex(index == kHexKey ? kHexKey : kAsciiKey);
    comboBoxKeyType->setVisible(wep);
    labelOf(comboBoxKeyType)->setVisible(wep);
}

// The addresses can be typed only with Wi-Fi on and DHCP off. Both boxes are read afresh, so
// either slot can call this without knowing about the other.
void CNetWifiConfig::enableAddresses()
{
    const bool on = checkBoxEnableWifi->isChecked() && !checkBoxEnableNetDHCP->isChecked();
    for (QLineEdit* edit : {lineEditIPAddress, lineEditNetMask, lineEditDefaultGateWay})
        edit->setEnabled(on);
}

void CNetWifiConfig::onstateChangedWifi(int state)
{
    const bool on = state != Qt::Unchecked;
    for (QWidget* w : {static_cast<QWidget*>(lineEditPPPoEPassWord),
                       static_cast<QWidget*>(comboBoxEncrypType), static_cast<QWidget*>(comboBoxKeyType)})
        w->setEnabled(on);
    enableAddresses();
}

void CNetWifiConfig::onstateChangedDHCP(int)
{
    enableAddresses();
}

// Changes made by code arrive here as well: clicking a network while ASCII is selected moves the
// combo to hex and so clears the key. An index of -1, sent when the combo loses its selection, is
// ignored.
void CNetWifiConfig::onIndexChangedKeyType(int index)
{
    // A key of the other kind would not be a key any more.
    if (index != -1 && index != m_nLastKey) {
        lineEditPPPoEPassWord->clear();
        m_nLastKey = index;
    }
}

void CNetWifiConfig::onbtnSearch()
{
    // The receiver gets the page's own buffer, not a copy, and the page keeps ownership. The
    // result is expected in place, which is why ongetSeviceWifiDevices ignores its argument and
    // reads the member.
    emit emitSearchWifiDevices(reinterpret_cast<char*>(_searchDevices.get()));
}

void CNetWifiConfig::ongetSeviceWifiDevices(char*)
{
    m_netAPModel->removeRows(0, m_netAPModel->rowCount());
    // The count comes from the device, so it is held to the array: -1 gives no rows, and too large
    // a count stops at the last entry.
    const int count =
        std::clamp(_searchDevices->nDevNumber, 0, int(std::size(_searchDevices->vNetWifiDeviceAll)));
    for (int i = 0; i < count; ++i) {
        const tagOlvar_NetWifiDevice& ap = _searchDevices->vNetWifiDeviceAll[i];
        QList<QStandardItem*> row{new QStandardItem(ReadFixedText(ap.sSSID)),
                                  new QStandardItem(ReadFixedText(ap.sAuth)),
                                  new QStandardItem(signalText(ap.nRSSI))};
        for (QStandardItem* item : row)
            item->setTextAlignment(Qt::AlignCenter);
        m_netAPModel->appendRow(row);
    }
}

void CNetWifiConfig::onClickedRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The row number doubles as the array index, because the scan rows are appended in array
    // order. Sorting the model would break that match.
    if (index.row() >= m_netAPModel->rowCount() ||
        index.row() >= int(std::size(_searchDevices->vNetWifiDeviceAll))) {
        _pCurAP = nullptr;
        return;
    }
    // This points into the scan buffer, so store copies what the buffer holds at the time of the
    // save.
    _pCurAP = &_searchDevices->vNetWifiDeviceAll[index.row()];
    const QString encryption = ReadFixedText(_pCurAP->sEncrypType);
    comboBoxEncrypType->clear();
    comboBoxEncrypType->addItem(encryption);
    // The combo goes to hex for each network taken and is merely hidden when it is not WEP; store
    // then writes the ASCII type without regard to it.
    showKeyType(encryption == kWep, kHexKey);
    lineEditSSID->setText(ReadFixedText(_pCurAP->sSSID));
}

// Writes what the field bindings do not cover: the key type, and the identity of a network taken
// from the scan.
void CNetWifiConfig::store()
{
    tagOlvar_NetWifiConfig& wifi = record().stWifi;
    // A key left alone keeps the device's key type.
    if (comboBoxKeyType->currentIndex() != m_nLoadedKey || m_fields.edited(checkBoxEnableWifi) ||
        m_fields.edited(lineEditPPPoEPassWord)) {
        // Hex needs all three conditions. With WEP and hex chosen but Wi-Fi switched off, ASCII is
        // written.
        const bool hex = ReadFixedText(wifi.sEncrypType) == kWep &&
                         comboBoxKeyType->currentIndex() == kHexKey && checkBoxEnableWifi->isChecked();
        wifi.nKeyType = hex ? kHexKey : kAsciiKey;
    }
    if (_pCurAP == nullptr)
        return;
    // A network taken from the scan overrides the key type set above, since its encryption
    // replaces the record's.
    wifi.nKeyType = ReadFixedText(_pCurAP->sEncrypType) == kWep ? comboBoxKeyType->currentIndex() : kAsciiKey;
    // The sizes are those of the record's arrays, so the scan entry's arrays must be at least as
    // large.
    std::memcpy(wifi.sEncrypType, _pCurAP->sEncrypType, sizeof wifi.sEncrypType);
    wifi.nChannel = 0;
    std::memcpy(wifi.sAuth, _pCurAP->sAuth, sizeof wifi.sAuth);
    std::memcpy(wifi.sSSID, _pCurAP->sSSID, sizeof wifi.sSSID);
    std::memcpy(wifi.sNetType, _pCurAP->sNetType, sizeof wifi.sNetType);
}

bool CNetWifiConfig::accept()
{
    // The edits are read directly, whether or not they are enabled.
    const quint32 address = HostOrder(lineEditIPAddress->text());
    const quint32 mask = HostOrder(lineEditNetMask->text());
    const quint32 gateway = HostOrder(lineEditDefaultGateWay->text());
    if (DeviceFields::isGatewayInSubnet(address, mask, gateway))
        return true;
    FancyMessageBox::showMessage(tr("Could not set the gateway"));
    return false;
}

void CNetWifiConfig::rememberLoadedValues()
{
    CNetPage::rememberLoadedValues();
    // The combo is not among m_fields, so its starting index is noted here for store to compare
    // with.
    m_nLoadedKey = comboBoxKeyType->currentIndex();
}
