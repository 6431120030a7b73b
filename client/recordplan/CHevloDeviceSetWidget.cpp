/*
 * Lets the user give device channels a place in the record plan, one tile per channel. Adding, by
 * the tree's signal or a drop, passes through onAddDeviceToHevlo, which stores a record and then
 * makes its tile; removal takes the tile out and renumbers the rest through onBtnSave. Slots are
 * numbered from the order of m_deviceSetItemList, tile i taking slot i + 1. A change to that list
 * must be followed by updateItemListLayout, which places the tiles and sizes the area.
 */
#include "recordplan/CHevloDeviceSetWidget.h"

#include "FixedText.h"
#include "core/CGlobalLogic.h"
#include "kit/CDeviceTreeWidget.h"
#include "kit/CMessageBox.h"
#include "kit/CModelManager.h"
#include "kit/FancyMessageBox.h"
#include "recordplan/CHevloDeviceSetItem.h"
#include "recordplan/CScrollArea.h"

#include <QApplication>
#include <QDrag>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QScreen>

#include <cstring>

namespace {
constexpr int kDeviceTileWidth = 170;
constexpr int kDeviceTileHeight = 140;
// One tile height plus the grid spacing, 140 + 20.
constexpr int kRowPitch = 160;
constexpr int kAlarmRecordSeconds = 10;
constexpr int kRecordMinutes = 60;

template <size_t N, size_t M> void copyField(char (&dst)[N], const char (&src)[M])
{
    // N - 1 bytes are copied without looking for a NUL, so the source must not be shorter. From 64
    // bytes into 32, 31 are kept and then terminated.
    static_assert(N <= M);
    std::memcpy(dst, src, N - 1);
    dst[N - 1] = '\0';
}

Olvar_HevloDevice emptySlot(long slot)
{
    Olvar_HevloDevice record{};
    record.lID = int32_t(slot);
    // Free slots use -1 for both ids, because 0 is a real channel number.
    record.lDeviceID = -1;
    record.nChannel = -1;
    return record;
}

int desktopWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no screen the result is 0, which makes any page width count as wide in
    // updateItemListLayout.
    return screen ? screen->geometry().width() : 0;
}
} // namespace

CHevloDeviceSetWidget::CHevloDeviceSetWidget(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAcceptDrops(true);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setSpacing(10);
    m_treeWidget = new CDeviceTreeWidget(this, DeviceTreeType_HevloDeviceSet);
    m_treeWidget->setFixedWidth(220);
    m_treeWidget->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    grid->addWidget(m_treeWidget, 0, 0);
    m_scrollArea = new CScrollArea(this);
    m_scrollArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_scrollArea->setObjectName(QStringLiteral("ButtonPanelGroup"));
    m_scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->addWidget(m_scrollArea, 0, 1);
    m_DeviceListWidget = new QWidget(m_scrollArea);
    m_DeviceListWidget->setObjectName(QStringLiteral("ButtonPanelGroup"));
    m_DeviceListWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_scrollArea->setWidget(m_DeviceListWidget);
    m_scrollArea->setWidgetResizable(false);
    m_DeviceListLayout = new QGridLayout(m_DeviceListWidget);
    m_DeviceListLayout->setContentsMargins(20, 20, 20, 20);
    m_emptyHint =
        new QLabel(tr("Double-click a channel or a camera in the tree, or drag it here, to give it a "
                      "record plan."),
                   m_scrollArea->viewport());
    m_emptyHint->setObjectName(QStringLiteral("RecordPlanHint"));
    m_emptyHint->setAlignment(Qt::AlignCenter);
    m_emptyHint->setWordWrap(true);
    m_emptyHint->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_DeviceListLayout->setSpacing(20);

    connect(m_treeWidget, &CDeviceTreeWidget::addDeviceToHevlo, this,
            &CHevloDeviceSetWidget::onAddDeviceToHevlo);
    connect(m_treeWidget, &CDeviceTreeWidget::dragStart, this, &CHevloDeviceSetWidget::onDragStart);
    connect(m_scrollArea, &CScrollArea::addDevicePlanByDrag, this,
            &CHevloDeviceSetWidget::onAddDevicePlanByDrag);
}

int CHevloDeviceSetWidget::saveHevlo(long slot, long device, int channel, const QString& channelName,
                                     Olvar_HevloDevice* out)
{
    Olvar_DeviceInfo info;
    Olvar_HevloDevice record = emptySlot(slot);
    // For an unknown device the record stays empty and is stored as such. The return value tells
    // whether the store succeeded, not whether the device was found.
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0) {
        record.lDeviceID = int32_t(device);
        copyField(record.szDeviceName, info.name);
        copyField(record.szIP, info.IP);
        record.nPort = info.port;
        copyField(record.szCloudSn, info.cloudSn);
        copyField(record.szMac, info.mac);
        copyField(record.szUserName, info.username);
        copyField(record.szPassWord, info.password);
        record.nChannel = channel;
        CopyFixedText(record.szChannelName, channelName);
        record.nStreamType = 0;
        record.nDeviceType = info.devcType;
        record.nLoginType = info.loginType;
        record.nVendorType = info.vendorType;
        record.nAlarmRecordLen = kAlarmRecordSeconds;
        record.nRecordLen = kRecordMinutes;
    }
    const int stored = CGlobalLogic::Instance()->addHevloDevice(record);
    if (out)
        *out = record;
    return stored > 0 ? 1 : -1;
}

int CHevloDeviceSetWidget::getDeviceHasAdd(long device, int channel, const QString&) const
{
    for (CHevloDeviceSetItem* tile : m_deviceSetItemList) {
        const Olvar_HevloDevice* record = tile->getItemDeviceInfo();
        if (record->lDeviceID == device && record->nChannel == channel)
            return 1;
    }
    return 0;
}

CHevloDeviceSetItem* CHevloDeviceSetWidget::newTile(const Olvar_HevloDevice& record)
{
    auto* tile = new CHevloDeviceSetItem(CHevloDeviceSetItem::Kind_Channel, this);
    tile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tile->setFixedSize(kDeviceTileWidth, kDeviceTileHeight);
    tile->setItemDeviceInfo(&record);
    connect(tile, &CHevloDeviceSetItem::removeDevice, this, &CHevloDeviceSetWidget::onRemoveDevice);
    // The new tile goes to the end of the list and stays unplaced until updateItemListLayout puts
    // it in the grid.
    m_deviceSetItemList.append(tile);
    return tile;
}

void CHevloDeviceSetWidget::onAddDeviceToHevlo(long device, int channel, const QString&)
{
    Olvar_DeviceInfo info;
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0) {
        if (info.loginHandle < 1) {
            FancyMessageBox::showMessage(tr("Device is not logged in and cannot be added."));
            return;
        }
        if (m_deviceSetItemList.size() >= kHevloSlotCount) {
            FancyMessageBox::showMessage(tr("The record plan holds no more channels."));
            return;
        }
        if (getDeviceHasAdd(device, channel, QString())) {
            FancyMessageBox::showMessage(tr("This device's ID has already been added."));
            return;
        }
        const QString caption = CModelManager::Instance()->GetChannelNameByIDAndChannelNo(device, channel);
        Olvar_HevloDevice record{};
        // The next slot is the tile count plus one: with 3 tiles the record goes to slot 4. A tile
        // is made only once the store has accepted the record.
        if (saveHevlo(m_deviceSetItemList.size() + 1, device, channel, caption, &record) > 0)
            newTile(record);
    }
    updateItemListLayout();
}

void CHevloDeviceSetWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The buffer has room for every slot, and the bound below turns a negative count into none.
    QVector<Olvar_HevloDevice> records(kHevloSlotCount);
    const int n = CGlobalLogic::Instance()->getAllHevloDevices(records.data(), 0);
    showDevicesList(records.constData(), qBound(0, n, kHevloSlotCount));
    updateItemListLayout();
}

void CHevloDeviceSetWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateItemListLayout();
}

int CHevloDeviceSetWidget::showDevicesList(const Olvar_HevloDevice* devices, int count)
{
    const int n = qBound(0, count, kHevloSlotCount);
    const int existing = int(m_deviceSetItemList.size());
    // Existing tiles are refilled in place, missing ones added and surplus ones deleted from the
    // end. With 5 tiles and 3 records, tiles 0 to 2 are reused and two are deleted.
    for (int i = 0; i < std::min(n, existing); ++i) {
        m_deviceSetItemList[i]->setFixedSize(kDeviceTileWidth, kDeviceTileHeight);
        m_deviceSetItemList[i]->setItemDeviceInfo(&devices[i]);
    }
    for (int i = existing; i < n; ++i)
        newTile(devices[i]);
    while (m_deviceSetItemList.size() > n)
        delete m_deviceSetItemList.takeLast();
    return 1;
}

CHevloDeviceSetItem* CHevloDeviceSetWidget::spacer(int row)
{
    // Spacers are made on first need and kept, so the list index is the grid row; asking for row 2
    // of an empty list makes three.
    while (m_deviceSpaceList.size() <= row) {
        auto* space = new CHevloDeviceSetItem(CHevloDeviceSetItem::Kind_Spacer, this);
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        space->setFixedHeight(kDeviceTileHeight);
        m_deviceSpaceList.append(space);
    }
    return m_deviceSpaceList[row];
}

int CHevloDeviceSetWidget::updateItemListLayout()
{
    // Without any channel yet, the area says how to add one.
    m_emptyHint->setGeometry(m_scrollArea->viewport()->rect().adjusted(20, 20, -20, -20));
    m_emptyHint->setVisible(m_deviceSetItemList.isEmpty());
    m_emptyHint->raise();
    // A spacer left from an earlier pass could hold a column or row that the new arrangement no
    // longer has.
    for (CHevloDeviceSetItem* space : std::as_const(m_deviceSpaceList))
        m_DeviceListLayout->removeWidget(space);
    // On a 1920-pixel screen the page counts as wide from 1621 pixels on. The widths below are
    // tiles, gaps and both margins: 6 * 170 + 5 * 20 + 40 = 1160, and 4 * 170 + 3 * 20 + 40 = 780.
    const bool wide = width() > desktopWidth() - 300;
    const int columns = wide ? 6 : 4;
    m_DeviceListWidget->setFixedWidth(wide ? 1160 : 780);
    const int tiles = int(std::min<qsizetype>(m_deviceSetItemList.size(), kHevloSlotCount));
    // Rounded up: 7 tiles in 4 columns need 1 + 1 = 2 rows. The height is then 2 * 160 + 20 = 340,
    // the 20 being both margins less the gap that the last row does not need.
    const int rows = tiles / columns + (tiles % columns ? 1 : 0);
    m_DeviceListWidget->setFixedHeight(rows * kRowPitch + 20);
    for (int j = 0; j < tiles; ++j) {
        // A tile already in the grid is moved, as Qt takes a widget out of its old cell when it is
        // added again.
        m_DeviceListLayout->addWidget(m_deviceSetItemList[j], j / columns, j % columns);
        m_deviceSetItemList[j]->show();
        // Each row ends with a spacer in the column after the last, even when the row is short;
        // with 7 tiles in 4 columns that is after tiles 3 and 6.
        if ((j + 1) % columns == 0 || j == tiles - 1) {
            CHevloDeviceSetItem* space = spacer(j / columns);
            m_DeviceListLayout->addWidget(space, j / columns, columns);
            space->show();
        }
    }
    return 1;
}

void CHevloDeviceSetWidget::onBtnSave()
{
    for (int k = 1; k <= kHevloSlotCount; ++k) {
        // Slots beyond the last tile are overwritten with empty records, so a removed channel does
        // not remain in the store.
        if (k - 1 >= m_deviceSetItemList.size()) {
            CGlobalLogic::Instance()->addHevloDevice(emptySlot(k));
            continue;
        }
        Olvar_HevloDevice* record = m_deviceSetItemList[k - 1]->getItemDeviceInfo();
        // Only moved records need writing. After the second of three tiles is removed, the third
        // still has lID 3 at k = 2, so it is stored again as slot 2 and slot 3 is emptied.
        if (record->lID == k)
            continue;
        record->lID = k;
        // A listed slot holds its password enciphered; storing that again would encipher it twice, so
        // the moved slot takes the device's own password, as an added one does.
        Olvar_DeviceInfo info;
        if (CGlobalLogic::Instance()->getDeviceInfo(record->lDeviceID, &info) > 0)
            copyField(record->szPassWord, info.password);
        else
            std::memset(record->szPassWord, 0, sizeof(record->szPassWord));
        CGlobalLogic::Instance()->addHevloDevice(*record);
    }
}

void CHevloDeviceSetWidget::onRemoveDevice(long device, int channel, long)
{
    for (int i = 0; i < m_deviceSetItemList.size(); ++i) {
        const Olvar_HevloDevice* record = m_deviceSetItemList[i]->getItemDeviceInfo();
        if (record->lDeviceID != device || record->nChannel != channel)
            continue;
        // Taken out before onBtnSave runs, so that the later tiles move up one slot.
        CHevloDeviceSetItem* tile = m_deviceSetItemList.takeAt(i);
        CGlobalLogic::Instance()->removeHevloTime(device, channel);
        m_DeviceListLayout->removeWidget(tile);
        tile->hide();
        // The call comes from a signal of this very tile, so the tile must outlive the handler;
        // deletion waits for the event loop.
        tile->deleteLater();
        break;
    }
    onBtnSave();
    updateItemListLayout();
}

void CHevloDeviceSetWidget::onDragStart(long device, int channel, int treeType)
{
    if (treeType != DeviceTreeType_HevloDeviceSet)
        return;
    auto* data = new QMimeData;
    data->setData(QLatin1String(CScrollArea::kMimeFormat),
                  QStringLiteral("%1_%2").arg(device).arg(channel).toLocal8Bit());
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // exec returns only when the drag has ended.
    drag->exec(Qt::MoveAction);
}

void CHevloDeviceSetWidget::onAddDevicePlanByDrag(long device, int channel)
{
    if (device < 1 || channel < -1)
        return;
    Olvar_DeviceInfo info;
    if (channel >= 0) {
        if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0)
            onAddDeviceToHevlo(device, channel, QString());
        else
            FancyMessageBox::showMessage(tr("The device does not exist"));
        return;
    }
    if (CMessageBox::question(QApplication::activeWindow(), tr("Prompt"),
                              tr("Do you want to add all channels of this device?"), tr("Yes"), tr("No"),
                              QString(), 0, -1, false) != 0)
        return;
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) <= 0)
        return;
    // Analog and digital channels share one run of numbers: 4 and 2 give channels 0 to 5. Each
    // goes through the full set of checks.
    for (int c = 0; c < info.analogChanNum + info.digtalChanNum; ++c)
        onAddDeviceToHevlo(device, c, QString());
}
