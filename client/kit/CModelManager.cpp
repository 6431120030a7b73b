/*
 * Keeps the Qt item models behind the device trees, the device lists, the alarm list and the view
 * list, and changes them as CGlobalLogic signals devices, logins, alarms and search results. A
 * device arrives as an Olvar_DeviceInfo, becomes a row under its group, and connectTreeItem later
 * turns that row into a connected one with its channels. Channel names and decoder states come by
 * request: a buffer entered in m_pending goes out with a signal, and the answer slot reads it and
 * frees it. The added and upgrade lists and the tree without channels are filled on first use, so
 * code here goes through getModel or tests isMade and m_listsWaiting first. A second thread
 * repeats the requests for logged-in devices; it shares m_pending under m_requestMutex and must be
 * joined before the object goes.
 */
#include "CModelManager.h"

#include "CDeviceTreeModel.h"
#include "CStyleManager.h"
#include "FixedText.h"
#include "core/CDeviceLists.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "core/ClientLog.h"
#include "ini/CMainIni.h"
#include "kit/LanDeviceName.h"

#include "OlvarConfigEncode.h"
#include "OlvarConfigSystem.h"

#include <QDateTime>
#include <QDebug>
#include <QTimer>

#include <cstring>
#include <vector>

namespace {

// The status thread asks every logged-in device again at this interval.
constexpr int kStatusPassMs = 30000;
// An answer buffer not answered within this time is given up; it is released when the late answer
// comes or the engine has stopped, since the engine may still write into it until then.
constexpr qint64 kRequestTimeoutMs = 120000;
// A request is marked as given up at the first sweep after its deadline, so with a limit of 120 s
// this happens up to about 10 s late.
constexpr int kSweepMs = 10000;
// Caps the index used to read the answer structures, whatever channel count a device reports.
constexpr int kMaxChannels = 64;
const QColor kUnprocessedText(0xFF, 0xFF, 0xFF);
const QColor kUnprocessedBack(0xFF, 0x00, 0x00);
const QColor kProcessedText(0x00, 0x00, 0x00);
const QColor kProcessedBack(0xDB, 0xDD, 0xE1);

// Such a device is its own single channel: its row has no channel rows below it and carries
// NodeSubTypeRole 1.
bool IsIpc(const Olvar_DeviceInfo& d)
{
    return d.devcType == DeviceType_IPC;
}

// Analog channels come first and digital ones follow. With 4 analog and 8 digital channels the
// count is 12, and digital channel 0 is row 4.
int ChannelCount(const Olvar_DeviceInfo& d)
{
    return d.analogChanNum + d.digtalChanNum;
}

// The two lists that makeDeviceLists fills late. The list of searched devices is not one of them,
// since a search fills it.
bool IsDeviceList(int type)
{
    return type == ModelType_DeviceListAdded || type == ModelType_BatchUpgrade;
}

// Relies on the tree types being consecutive values, as the loops over the trees do. A type in
// this range must have a CDeviceTreeModel behind it, because findDeviceWithChannels casts the
// model to that class without a check.
bool IsTree(int type)
{
    return type >= ModelType_DeviceTreeNormal && type <= ModelType_DeviceTreeNoChannel;
}

// Channels count from 0 in the code and from 1 on the screen, so channel 0 is captioned with a 1.
QString ChannelCaption(int channel)
{
    return CModelManager::tr("Channel") + QString::number(channel + 1);
}

// The returned item has no owner until it is appended to a model, which then deletes it.
QStandardItem* Centered(const QString& text, bool editable)
{
    auto* item = new QStandardItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    item->setEditable(editable);
    return item;
}

// Serial A1 and second part B2 give A1_B2. Both parts go into one arg call, so a percent sign in
// the serial is not taken for a place marker.
QString DeviceKey(const QString& serial, const QString& second)
{
    return QStringLiteral("%1_%2").arg(serial, second);
}

// The serial is shown for three vendors; another vendor and an empty serial give the same
// replacement text.
QString SerialColumnText(const Olvar_DeviceInfo& d)
{
    const QString serial = ReadFixedText(d.cloudSn);
    const bool own = d.vendorType == DeviceVendor_Olv || d.vendorType == DeviceVendor_Yadrel ||
                     d.vendorType == DeviceVendor_Yadrel_Harlo;
    return own && !serial.isEmpty() ? serial : CModelManager::tr("Not Available");
}

// Type 3 is what the decoder page lists as a decoder.
QString DeviceTypeText(int type)
{
    if (type == DeviceType_HVR)
        return CModelManager::tr("Decoder");
    // Indexed by the devcType value, so the order of the texts is bound to the enum.
    static const char* const kTexts[] = {"DVR", "NVR", "IPC", "NVR", "DVR", "DVR"};
    // A type outside 0 to 5 gives an empty cell instead of reading past the table.
    return type >= 0 && type < 6 ? QString::fromLatin1(kTexts[type]) : QString();
}

// A camera reached through ONVIF offers no firmware upgrade here.
bool Upgradable(const Olvar_DeviceInfo& d)
{
    return d.vendorType != DeviceVendor_Onvif;
}

// The engine's login results for a device that did not answer.
bool IsNoAnswer(int status)
{
    return status == OLVAR_CLIENT_ERROR_OFFLINE || status == OLVAR_CLIENT_ERROR_TIMEOUT;
}

// A failed login says why, in the words an operator acts on.
QString StatusText(int status)
{
    // The handle or status of a login counts as connected from 1 upward, so only values below zero
    // get as far as the switch. setListStatus has taken out the no-answer results before it calls
    // this.
    if (status >= 1)
        return CModelManager::tr("Connected");
    if (status == 0)
        return CModelManager::tr("Offline");
    switch (status) {
    case OLVAR_CLIENT_ERROR_PASSWORD:
        return CModelManager::tr("Wrong user name or password");
    case OLVAR_CLIENT_ERROR_CONNECT:
        return CModelManager::tr("Connection refused");
    default:
        // Codes without words of their own here take the general text for engine errors.
        return CGlobalLogic::parseError(status);
    }
}

// Fills the first cell of a row in the added list. onDeviceSearched reads the address and serial
// from here to drop known devices, and setListStatus reads address and port for its tooltip, so an
// update must write them again.
void SetRowRoles(QStandardItem* item, const Olvar_DeviceInfo& d)
{
    item->setData(d.ID, NIDRole);
    item->setData(ReadFixedText(d.name), MyDataRoleName);
    item->setData(ReadFixedText(d.IP), MyDataRoleIP);
    item->setData(d.port, MyDataRolePort);
    item->setData(ReadFixedText(d.cloudSn), MyDataRoleSN);
    item->setData(d.devcType, MyDataRoleDeviceType);
    item->setData(d.vendorType, MyDataRoleVendorType);
    // In this list IDRole holds the serial and the hardware address joined, while the tree rows
    // keep the device name under the same role.
    item->setData(DeviceKey(ReadFixedText(d.cloudSn), ReadFixedText(d.mac)), IDRole);
    item->setData(d.lGroupID, MyDataRoleGroupID);
    item->setData(ReadFixedText(d.username), MyDataRoleUserName);
    item->setData(ReadFixedText(d.password), MyDataRolePassword);
}

// Must agree with the structure the answer slot casts the buffer to: names are read in
// onUpdateChannelName, states in onUpdateDecoderStatus. A smaller buffer would be read past its
// end.
std::size_t RequestSize(bool names)
{
    return names ? sizeof(tagOlvar_ChannelNameConfigAll) : sizeof(tagOlvar_NetDecorderChnStatusAll);
}

} // namespace

CModelManager* CModelManager::s_instance = nullptr;

// Made on the first call and without a lock, so that call has to come before a second thread can
// make one too. It also fixes the thread in which the models and the sweep timer live.
CModelManager* CModelManager::Instance()
{
    if (!s_instance)
        s_instance = new CModelManager;
    return s_instance;
}

// Can block for a moment, since the destructor joins the status thread. Clearing the pointer lets
// a later Instance make a new object instead of returning a dead one.
void CModelManager::Uninstance()
{
    delete s_instance;
    s_instance = nullptr;
}

// The models are made before the signals are connected, so a slot finds its model whenever it
// runs.
CModelManager::CModelManager()
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    for (int type = 0; type < ModelType_Count; ++type) {
        if (IsTree(type))
            _models[type] = new CDeviceTreeModel(
                [this, type](const QStandardItem& device, int count) {
                    // The type is captured by value, because a reference to the loop variable
                    // would dangle once the loop ends.
                    return deferredChannelItems(device, count, type);
                },
                this);
        else
            _models[type] = new QStandardItemModel(this);
    }
    // The vendor column appears only when there is more than one vendor to tell apart. It moves
    // the group of a searched device from column 4 to column 5, and onDeviceSearched tests the
    // same flag so that rows and headings agree.
    m_bVendorColumn = logic->getVendorCap() > 1;
    QStringList searched = {QString(), tr("Name"), CMainIni::DeviceDefaultCloudName(), tr("IP/Port")};
    if (m_bVendorColumn)
        searched << tr("Vendor");
    searched << tr("Group");
    _models[ModelType_DeviceListSearched]->setHorizontalHeaderLabels(searched);
    // Other methods use these columns by number: onUpdateDeviceInfo writes 1 to 4 and
    // setListStatus writes 5, so a column added or moved here must be followed there.
    _models[ModelType_DeviceListAdded]->setHorizontalHeaderLabels(
        {QString(), tr("Name"), CMainIni::DeviceDefaultCloudName(), tr("IP/Port"), tr("Group"), tr("Status"),
         tr("Operation")});
    _models[ModelType_AlarmInfo]->setHorizontalHeaderLabels(
        {tr("No."), tr("Processing Status"), tr("Alarm Type"), tr("Time"), tr("Device"), tr("Channel")});
    _models[ModelType_AlarmInfo]->sort(0, Qt::DescendingOrder);
    _models[ModelType_TourScheme]->setHorizontalHeaderLabels(
        {tr("Plan Name"), tr("Plan Description"), tr("Operation")});
    // The status is column 2 in this list, not 5 as in the added list; setListStatus tells the two
    // apart by type.
    _models[ModelType_BatchUpgrade]->setHorizontalHeaderLabels(
        {QString(), tr("Device Name"), tr("Device Status"), tr("Device Type"), tr("Group"),
         tr("Upgrade Progress"), tr("Result")});

    m_sweep = new QTimer(this);
    connect(m_sweep, &QTimer::timeout, this, &CModelManager::sweepRequests);
    m_sweep->start(kSweepMs);

    // Check marks are passed between parent and child rows in this tree alone, as its groups,
    // devices and channels are the tree rows made checkable.
    connect(_models[ModelType_DeviceTreeSelect], &QStandardItemModel::itemChanged, this,
            &CModelManager::onTreeItemChanged);
    // Requests leave through these two signals with their buffer, and the answers come back
    // through the two connections after them. An answer must bring the same pointer, since
    // releaseRequestBuffer looks it up by address.
    connect(this, &CModelManager::getChannelName, logic, &CGlobalLogic::onGetChannelName);
    connect(this, &CModelManager::getDecoderStatus, logic, &CGlobalLogic::onGetDecoderStatus);
    connect(logic, &CGlobalLogic::updateChannelNames, this, &CModelManager::onUpdateChannelName);
    connect(logic, &CGlobalLogic::updateDecoderStatus, this, &CModelManager::onUpdateDecoderStatus);
    connect(logic, &CGlobalLogic::updateFishEyeEnable, this, &CModelManager::onUpdateFishEyeEnable);
    connect(logic, &CGlobalLogic::outputModeConfigChanged, this, &CModelManager::onOutputModeConfigChanged);
    connect(logic, &CGlobalLogic::groupAdded, this, &CModelManager::onGroupAdded);
    connect(logic, &CGlobalLogic::deviceAdded, this, &CModelManager::onDeviceAdded);
    connect(logic, &CGlobalLogic::deviceListLoaded, this, &CModelManager::onDeviceListLoaded);
    connect(logic, &CGlobalLogic::deviceRemoved, this, &CModelManager::onDeviceRemoved);
    connect(logic, &CGlobalLogic::groupRemoved, this, &CModelManager::onGroupRemoved);
    connect(logic, &CGlobalLogic::deviceConnected, this, &CModelManager::onDeviceConnected);
    connect(logic, &CGlobalLogic::deviceDisconected, this, &CModelManager::onDeviceDisconnected);
    connect(logic, &CGlobalLogic::realPlayStarted, this, &CModelManager::onRealPlayStarted);
    connect(logic, &CGlobalLogic::realPlayStoped, this, &CModelManager::onRealPlayStoped);
    connect(logic, &CGlobalLogic::viewProjectAdded, this, &CModelManager::onViewProjectAdded);
    connect(logic, &CGlobalLogic::searchedOneDevice, this, &CModelManager::onDeviceSearched);
    connect(logic, &CGlobalLogic::updateDeviceStatus, this, &CModelManager::onDeviceStatusChanged);
    connect(logic, &CGlobalLogic::updateDeviceInfo, this, &CModelManager::onUpdateDeviceInfo);
    connect(logic, &CGlobalLogic::alarmInfo, this, &CModelManager::onAlarmInfo);
}

CModelManager::~CModelManager()
{
    // Has to come first: the running thread would go on adding buffers to m_pending while it is
    // emptied, and destroying a std::thread that is still joinable ends the program.
    StopJudgeDeviceStatusThread();
    // Shutdown releases the owner after the engine has stopped, so nothing writes into these any more.
    QMutexLocker lock(&m_requestMutex);
    // The keys of the map are the buffers themselves, abandoned ones included.
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
        delete[] it.key();
    m_pending.clear();
}

// Fills a late list or tree before handing it out, so a view does not start on an empty model. A
// type out of range gives null. The model still belongs to the manager, so callers must not delete
// it.
QStandardItemModel* CModelManager::getModel(int type) const
{
    if (IsDeviceList(type))
        makeDeviceLists();
    if (!isMade(type))
        makeAlarmTree();
    return type >= 0 && type < ModelType_Count ? _models[type] : nullptr;
}

QIcon CModelManager::icon(const QString& name) const
{
    // A picture file is read and decoded when its icon is made; a large tree would read it per row.
    const QString path = CStyleManager::styleDir() + name;
    // The key is the full path with the style folder in it, so pictures of the same name from two
    // styles do not replace each other.
    auto it = m_icons.constFind(path);
    if (it == m_icons.constEnd())
        it = m_icons.insert(path, QIcon(path));
    return *it;
}

// Gives null for a type that is not a tree and for a group without a row. Asking about the tree
// without channels builds it, so callers that only want to update existing rows test isMade first.
QStandardItem* CModelManager::findGroupItem(int type, long group) const
{
    if (!IsTree(type))
        return nullptr;
    if (!isMade(type))
        makeAlarmTree();
    QStandardItemModel* model = _models[type];
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* item = model->item(r);
        // NIDRole means a group, device or channel number depending on the row, so the node type
        // has to match as well as the number.
        if (item->data(NodeTypeRole).toInt() == DeviceTreeItemType_Group &&
            item->data(NIDRole).toLongLong() == group)
            return item;
    }
    return nullptr;
}

// Fills a late list or tree before searching it. Use findListedItem where a search must not cause
// that, as onDeviceRemoved does for the lists.
QStandardItem* CModelManager::findDeviceItem(int type, long device) const
{
    if (IsDeviceList(type))
        makeDeviceLists();
    if (!isMade(type))
        makeAlarmTree();
    return findListedItem(type, device);
}

// Searches what is there now and builds nothing. In a list it returns the first cell of the row,
// in a tree the device row, and null when the device has none.
QStandardItem* CModelManager::findListedItem(int type, long device) const
{
    if (IsDeviceList(type)) {
        QStandardItemModel* model = _models[type];
        for (int r = 0; r < model->rowCount(); ++r) {
            QStandardItem* item = model->item(r, 0);
            if (item && item->data(NIDRole).toLongLong() == device)
                return item;
        }
        return nullptr;
    }
    if (!IsTree(type))
        return nullptr;
    QStandardItemModel* model = _models[type];
    for (int r = 0; r < model->rowCount(); ++r) {
        QStandardItem* group = model->item(r);
        if (group->data(NodeTypeRole).toInt() != DeviceTreeItemType_Group)
            continue;
        // Devices sit directly below their group, so one level is enough.
        for (int c = 0; c < group->rowCount(); ++c) {
            QStandardItem* item = group->child(c);
            if (item->data(NodeTypeRole).toInt() == DeviceTreeItemType_Device &&
                item->data(NIDRole).toLongLong() == device)
                return item;
        }
    }
    return nullptr;
}

// Callers that reach into the children by number need this instead of findDeviceItem: channel rows
// may have been put off, and child would then give null for a channel that exists.
QStandardItem* CModelManager::findDeviceWithChannels(int type, long device) const
{
    QStandardItem* item = findDeviceItem(type, device);
    if (item && IsTree(type))
        static_cast<CDeviceTreeModel*>(_models[type])->makeChannels(item);
    return item;
}

QStandardItem* CModelManager::findChannelItem(int type, long device, int channel, int nodeType) const
{
    QStandardItem* dev = findDeviceWithChannels(type, device);
    if (!dev || !IsTree(type))
        return nullptr;
    // A camera has no channel rows, so its own row stands for whichever channel was asked for.
    if (dev->rowCount() == 0 && dev->data(NodeSubTypeRole).toInt() == 1)
        return dev;
    for (int r = 0; r < dev->rowCount(); ++r) {
        // Matched by stored number and node type rather than by position, so rows of another type
        // among the children do no harm.
        QStandardItem* item = dev->child(r);
        if (item->data(NodeTypeRole).toInt() == nodeType && item->data(NIDRole).toInt() == channel)
            return item;
    }
    return nullptr;
}

// Falls back to the numbered caption when the device is unknown, the channel is out of range or no
// row exists, so callers get a text in these cases too. For a camera the channel number plays no
// part.
QString CModelManager::GetChannelNameByIDAndChannelNo(long device, int channel) const
{
    const QString caption = ChannelCaption(channel);
    Olvar_DeviceInfo info;
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) < 0)
        return caption;
    // A camera is its own one channel: the trees show it by the camera's name.
    if (IsIpc(info)) {
        const QStandardItem* camera = findDeviceItem(ModelType_DeviceTreeNormal, device);
        return camera != nullptr && !camera->text().isEmpty() ? camera->text() : caption;
    }
    // The select tree is asked because it keeps its channel rows, and the names in them, after a
    // disconnect; the normal tree drops its rows then.
    QStandardItem* dev = findDeviceWithChannels(ModelType_DeviceTreeSelect, device);
    if (!dev || channel < 0 || channel >= ChannelCount(info))
        return caption;
    QStandardItem* row = dev->child(channel);
    return row ? row->text() : caption;
}

// Answers 1 for a channel that can show a picture and 0 otherwise or when the device is unknown.
// With 4 analog and 8 digital channels, channel 3 gives 1 without a lookup, channel 5 gives what
// row 5 holds, and channel 12 gives 0.
int CModelManager::getDecoderStatusByIDAndChannelNo(long device, int channel) const
{
    Olvar_DeviceInfo info;
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) < 0)
        return 0;
    if (IsIpc(info))
        return 1;
    if (channel >= 0 && channel < info.analogChanNum)
        return 1;
    QStandardItem* dev = findDeviceWithChannels(ModelType_DeviceTreeSelect, device);
    if (!dev || channel < 0 || channel >= ChannelCount(info))
        return 0;
    QStandardItem* row = dev->child(channel);
    // New channel rows start with status 1, so a digital channel counts as usable until
    // onUpdateDecoderStatus has heard otherwise.
    return row ? row->data(MyDataRoleChannelStatus).toInt() : 0;
}

// Enters the buffer in m_pending before anyone else sees the pointer, so even an immediate answer
// can be released. It is called from the status thread as well as from the slots, hence the lock.
char* CModelManager::newRequestBuffer(long device, RequestKind kind)
{
    const std::size_t size = RequestSize(kind == RequestKind::ChannelNames);
    // The empty parentheses zero the memory, so fields the answer leaves alone read as empty text
    // and not as leftovers.
    char* buffer = new char[size]();
    QMutexLocker lock(&m_requestMutex);
    m_pending.insert(buffer,
                     PendingRequest{device, QDateTime::currentMSecsSinceEpoch() + kRequestTimeoutMs, false});
    return buffer;
}

// Frees a buffer only if it is still entered in m_pending. Null, an unknown pointer or a second
// release gives false and touches no memory.
bool CModelManager::releaseRequestBuffer(char* buffer)
{
    QMutexLocker lock(&m_requestMutex);
    if (!buffer || !m_pending.remove(buffer))
        return false;
    delete[] buffer;
    return true;
}

// Counts requests still waited for. Abandoned ones are left out although their memory is still
// held.
int CModelManager::pendingRequestCount() const
{
    QMutexLocker lock(&m_requestMutex);
    int live = 0;
    for (const PendingRequest& r : m_pending)
        live += r.abandoned ? 0 : 1;
    return live;
}

// Marks the buffers of a removed device and leaves them in the map, where a late answer can still
// find and free them.
void CModelManager::abandonRequests(long device)
{
    QMutexLocker lock(&m_requestMutex);
    for (PendingRequest& r : m_pending)
        if (r.device == device)
            r.abandoned = true;
}

// Marking does not shrink m_pending; entries leave it through releaseRequestBuffer or the
// destructor.
void CModelManager::sweepRequests()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    QMutexLocker lock(&m_requestMutex);
    for (PendingRequest& r : m_pending)
        if (r.deadline <= now)
            r.abandoned = true;
}

// The lock taken in newRequestBuffer is gone by the time the signal is sent. A slot that runs
// directly and answers at once can therefore take it again in releaseRequestBuffer without a
// deadlock.
void CModelManager::requestChannelNames(long device)
{
    emit getChannelName(device, newRequestBuffer(device, RequestKind::ChannelNames));
}

void CModelManager::requestDecoderStatus(long device)
{
    emit getDecoderStatus(device, newRequestBuffer(device, RequestKind::DecoderStatus));
}

// The 1 says that the request was sent, not that a state is known. The state reaches the rows
// later, through onUpdateDecoderStatus.
int CModelManager::getDecoderStatusByDevice(long device)
{
    requestDecoderStatus(device);
    return 1;
}

// A second call while the thread runs does nothing.
void CModelManager::StartJudgeDeviceStatusThread()
{
    if (m_judgeDeviceStatus.joinable())
        return;
    // Reset before the thread is made; otherwise a thread started after a stop would see the old
    // flag and leave at once.
    m_bDevideExitThread = false;
    m_judgeDeviceStatus = std::thread([this] { JudgeDeviceStatusThread(this); });
}

// Can be called twice, for example at shutdown and again from the destructor: once joined, the
// thread is no longer joinable.
void CModelManager::StopJudgeDeviceStatusThread()
{
    {
        // The flag is set under the mutex that the thread holds from its last test until it
        // sleeps. Without that the wake could fall between test and sleep, and the join would last
        // a whole pass interval of 30 s.
        QMutexLocker lock(&m_exitMutex);
        m_bDevideExitThread = true;
        m_exitWake.wakeAll();
    }
    // A pass in progress ends at its next check, after at most one read of the engine's lists; the
    // program stops the thread before the engine goes.
    if (m_judgeDeviceStatus.joinable())
        m_judgeDeviceStatus.join();
}

unsigned int CModelManager::JudgeDeviceStatusThread(void* user)
{
    if (user)
        static_cast<CModelManager*>(user)->JudgeDeviceStatus();
    return 0;
}

// The first pass starts at once and the wait follows it. This thread changes no model; it reads
// the device lists and sends requests, and the rows change later in the answer slots.
void CModelManager::JudgeDeviceStatus()
{
    while (!m_bDevideExitThread) {
        for (const Olvar_DeviceGroupInfo& group : CDeviceLists::groups()) {
            if (m_bDevideExitThread)
                break;
            for (const Olvar_DeviceInfo& d : CDeviceLists::devicesOf(group.ID)) {
                if (m_bDevideExitThread)
                    break;
                // A device that is not logged in is passed over, so no buffer is held for it.
                if (d.loginHandle <= 0)
                    continue;
                // Channel states exist for digital channels only; analog ones count as present in
                // getDecoderStatusByIDAndChannelNo.
                if (d.digtalChanNum > 0)
                    requestDecoderStatus(d.ID);
                // A camera goes by its device name, so there are no channel names to ask for.
                if (!IsIpc(d))
                    requestChannelNames(d.ID);
            }
        }
        QMutexLocker lock(&m_exitMutex);
        // The wait gives the mutex back while it sleeps and ends on a wake or after the interval.
        // Why it ended does not matter, because the loop tests the flag again.
        if (!m_bDevideExitThread)
            m_exitWake.wait(&m_exitMutex, kStatusPassMs);
    }
}

// Makes the row without a parent and in its unconnected state. The caller appends it and, for a
// logged-in device, runs connectTreeItem on it.
QStandardItem* CModelManager::newDeviceItem(const Olvar_DeviceInfo& d, int type,
                                            const QString& iconName) const
{
    // Each row is a copy of one made with the roles every device row of the tree shares.
    std::unique_ptr<QStandardItem>& prototype = m_devicePrototypes[type];
    if (!prototype) {
        prototype = std::make_unique<QStandardItem>();
        prototype->setEditable(false);
        prototype->setSelectable(true);
        prototype->setData(DeviceTreeItemType_Device, NodeTypeRole);
        // In a device row CommandRole says whether the device is connected: 0 here, 1 after
        // connectTreeItem. In a channel row the same role holds the number of the device.
        prototype->setData(0, CommandRole);
        prototype->setData(type, TreeTypeRole);
        if (type == ModelType_DeviceTreeSelect)
            prototype->setCheckable(true);
    }
    const QString name = ReadFixedText(d.name);
    QStandardItem* item = prototype->clone();
    item->setIcon(icon(iconName));
    item->setText(name);
    item->setToolTip(name);
    item->setData(IsIpc(d) ? 1 : 0, NodeSubTypeRole);
    item->setData(d.ID, NIDRole);
    item->setData(name, IDRole);
    item->setData(d.vendorType, MyDataRoleVendorType);
    item->setData(d.lGroupID, MyDataRoleGroupID);
    return item;
}

// Makes the row for trees that show a device before its login, so it starts with a disconnected
// icon.
QStandardItem* CModelManager::newListedDeviceItem(const Olvar_DeviceInfo& d, int type) const
{
    QStandardItem* item = newDeviceItem(d, type,
                                        IsIpc(d) ? QStringLiteral("/icons/IPC_Disconnected.png")
                                                 : QStringLiteral("/icons/DVR_Disconnected.png"));
    // Only the select tree offers the channels of a device that is not connected. The count is
    // noted here and deferredChannelItems makes the rows when they are wanted, which keeps loading
    // quick with many recorders.
    if (type == ModelType_DeviceTreeSelect && !IsIpc(d))
        CDeviceTreeModel::deferChannels(item, ChannelCount(d));
    return item;
}

// Builds put-off channel rows from what the device row itself remembers, so no engine lookup is
// needed.
QList<QStandardItem*> CModelManager::deferredChannelItems(const QStandardItem& device, int count,
                                                          int type) const
{
    // Only the two fields that newChannelItems reads are filled and the rest stay zero. If that
    // method comes to use another field, it must be stored on the row and copied here too.
    Olvar_DeviceInfo d{};
    d.ID = device.data(NIDRole).toInt();
    d.vendorType = device.data(MyDataRoleVendorType).toInt();
    return newChannelItems(d, count, type == ModelType_DeviceTreeSelect, false);
}

// Row c stands for channel c, both by position and by NIDRole, and several methods count on that
// when they call child with a channel number. The items have no owner until the caller appends
// them; a count of 0 gives an empty list.
QList<QStandardItem*> CModelManager::newChannelItems(const Olvar_DeviceInfo& d, int count, bool checkable,
                                                     bool connected) const
{
    // Each row is a copy of one made with every role the rows share, rather than built role by role.
    QStandardItem prototype(icon(QStringLiteral("/icons/Channel_Disconnected.png")), QString());
    prototype.setEditable(false);
    prototype.setSelectable(true);
    prototype.setData(DeviceTreeItemType_Channel, NodeTypeRole);
    prototype.setData(0, NodeSubTypeRole);
    prototype.setData(1, MyDataRoleChannelStatus);
    // Overwritten for each copy in the loop; it is set here so that the role already exists in the
    // copied row.
    prototype.setData(0, NIDRole);
    prototype.setData(d.ID, CommandRole);
    prototype.setCheckable(checkable);
    // onUpdateDecoderStatus compares the stream role with StreamType_Close to choose an icon, so
    // rows of a connected device start from a closed stream.
    if (connected) {
        prototype.setData(StreamType_Close, MyDataRoleStreamType);
        prototype.setData(d.vendorType, MyDataRoleVendorType);
    }
    prototype.setToolTip(QString());
    // Translated once, outside the loop, since the word is the same for every channel.
    const QString word = tr("Channel");
    QList<QStandardItem*> items;
    items.reserve(count);
    for (int c = 0; c < count; ++c) {
        QStandardItem* item = prototype.clone();
        const QString text = word + QString::number(c + 1);
        item->setText(text);
        item->setToolTip(text);
        item->setData(c, NIDRole);
        items.append(item);
    }
    return items;
}

// Group 0 is the default group whatever the engine says. With mustExist an unknown group is shown
// as the default one as well; without it the name is what the lookup left in info.
QString CModelManager::groupName(int group, bool mustExist) const
{
    // Zeroed, so a lookup that writes nothing gives an empty name and not random bytes.
    Olvar_DeviceGroupInfo info{};
    const int found = CGlobalLogic::Instance()->getGroupInfo(group, &info);
    if (group == 0 || (mustExist && found <= 0))
        return tr("Default Group");
    return ReadFixedText(info.name);
}

QString CModelManager::groupCaption(const Olvar_DeviceGroupInfo& group)
{
    return group.ID == 0 ? tr("Default Group") : ReadFixedText(group.name);
}

QStandardItem* CModelManager::newGroupItem(const Olvar_DeviceGroupInfo& group, int type) const
{
    const QString text = groupCaption(group);
    auto* item = new QStandardItem(icon(QStringLiteral("/icons/Group.png")), text);
    item->setToolTip(text);
    item->setEditable(false);
    item->setData(DeviceTreeItemType_Group, NodeTypeRole);
    item->setData(group.ID, NIDRole);
    item->setData(text, IDRole);
    item->setCheckable(type == ModelType_DeviceTreeSelect);
    return item;
}

// Each tree gets an item of its own, because an item can belong to one model only. A tree not yet
// built is passed over and reads its groups from CDeviceLists when it is made.
void CModelManager::onGroupAdded(Olvar_DeviceGroupInfo group)
{
    for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceTreeNoChannel; ++type)
        if (isMade(type))
            _models[type]->appendRow(newGroupItem(group, type));
}

// Removing the group row also deletes the device and channel rows below it, so pointers to them
// are dead afterwards.
void CModelManager::onGroupRemoved(long group)
{
    // isMade is asked first because findGroupItem would build the whole late tree just to take a
    // row out of it.
    for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceTreeNoChannel; ++type)
        if (QStandardItem* item = isMade(type) ? findGroupItem(type, group) : nullptr)
            _models[type]->removeRow(item->row());
}

// Collects the device numbers of a model in one walk, so loading many devices tests a set instead
// of searching the model once per device. It does not fill the late lists or tree.
QSet<long> CModelManager::deviceIds(int type) const
{
    QSet<long> ids;
    QStandardItemModel* model = _models[type];
    if (!IsTree(type)) {
        for (int r = 0; r < model->rowCount(); ++r)
            if (const QStandardItem* item = model->item(r, 0))
                ids.insert(long(item->data(NIDRole).toLongLong()));
        return ids;
    }
    for (int g = 0; g < model->rowCount(); ++g) {
        const QStandardItem* group = model->item(g);
        for (int r = 0; r < group->rowCount(); ++r)
            if (group->child(r)->data(NodeTypeRole).toInt() == DeviceTreeItemType_Device)
                ids.insert(long(group->child(r)->data(NIDRole).toLongLong()));
    }
    return ids;
}

// The cells follow the column headings. This does not look for an existing row of the device;
// appendListRows does that before it calls.
void CModelManager::appendAddedRow(const Olvar_DeviceInfo& d, const QString& group) const
{
    auto* first = Centered(QString(), false);
    first->setCheckable(true);
    SetRowRoles(first, d);
    first->setData(-1, MyDataRoleNetwork);
    first->setData(0, MyDataRoleStatus);
    first->setData(0, MyDataRolePlayStatus);
    _models[ModelType_DeviceListAdded]->appendRow(
        {first, Centered(ReadFixedText(d.name), true), Centered(SerialColumnText(d), false),
         Centered(QStringLiteral("%1:%2").arg(ReadFixedText(d.IP)).arg(d.port), false),
         Centered(group, false), Centered(tr("Not Connected"), false)});
}

// The progress column gets a null item, so item gives null there and a reader has to test for it.
// The status cell, unlike the one in the added list, is made editable.
void CModelManager::appendBatchRow(const Olvar_DeviceInfo& d, const QString& group) const
{
    auto* first = Centered(QString(), true);
    first->setCheckable(true);
    first->setData(d.ID, NIDRole);
    first->setData(0, MyDataRoleStatus);
    _models[ModelType_BatchUpgrade]->appendRow({first, Centered(ReadFixedText(d.name), false),
                                                Centered(tr("Not Connected"), true),
                                                Centered(DeviceTypeText(d.devcType), false),
                                                Centered(group, false), nullptr, Centered(QString(), false)});
}

// AddDevice does not report whether it kept the entry, so the entry is read back. If another
// pointer stands for the number, the new one has no owner and is deleted here.
void CModelManager::registerDevice(const Olvar_DeviceInfo& d)
{
    auto* entry = new DEVICE_INFO{static_cast<tagOlvar_DeviceVendor>(d.vendorType), d.ID, false};
    CGlobalData::Instance()->AddDevice(entry);
    if (CGlobalData::Instance()->GetDevice(d.ID) != entry)
        delete entry;
}

// Adds one device to the trees and lists, using its record in the engine for the login state. If
// the engine does not know the number, nothing is added.
void CModelManager::onDeviceAdded(Olvar_DeviceInfo d)
{
    Olvar_DeviceInfo known;
    if (CGlobalLogic::Instance()->getDeviceInfo(d.ID, &known) <= 0)
        return;
    // These three trees show a device before its login. The decoder and camera trees get their row
    // from showConnected once the device is logged in.
    for (int type : {ModelType_DeviceTreeNormal, ModelType_DeviceTreeSelect, ModelType_DeviceTreeNoChannel}) {
        QStandardItem* group = isMade(type) ? findGroupItem(type, d.lGroupID) : nullptr;
        if (!group)
            continue;
        group->appendRow(newListedDeviceItem(d, type));
    }
    // A device the engine logged in before it reached the list shows its login at once.
    if (known.loginHandle > 0)
        showConnected(known);
    // Lists that are still waiting are left alone, since makeDeviceLists reads the full set of
    // devices when it fills them.
    if (!m_listsWaiting)
        appendListRows({{d.lGroupID, groupName(d.lGroupID, false)}}, {d});
    registerDevice(d);
}

// The bulk form of onGroupAdded and onDeviceAdded. It can run when some groups and devices already
// have rows, and skips those.
void CModelManager::onDeviceListLoaded(const QList<Olvar_DeviceGroupInfo>& groups,
                                       const QList<Olvar_DeviceInfo>& devices)
{
    QHash<long, QString> groupNames;
    QList<Olvar_DeviceGroupInfo> newGroups;
    // Taken before rows are added and compared with the set taken at the end. A logged-in device
    // missing here and present there is new and gets its requests; one that had a row already is
    // not asked again.
    const QSet<long> knownBefore = deviceIds(ModelType_DeviceTreeNormal);
    for (const Olvar_DeviceGroupInfo& group : groups) {
        groupNames.insert(group.ID, groupCaption(group));
        // The normal tree stands for the others here: a group without a row in it is added to each
        // tree that has been made.
        if (!findGroupItem(ModelType_DeviceTreeNormal, group.ID))
            newGroups.append(group);
    }
    for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceTreeNoChannel; ++type) {
        if (!isMade(type))
            continue;
        // A new group is filled before it joins the tree: one insertion, and the model reaches every row
        // below it, which a list of rows inserted at once does not hand down to the rows' own children.
        QHash<long, QStandardItem*> fresh;
        for (const Olvar_DeviceGroupInfo& group : newGroups)
            fresh.insert(group.ID, newGroupItem(group, type));
        // Each row as the engine's login leaves the device now: a login heard before its row existed
        // is not heard again. The decoder and camera trees list a device once it is connected.
        const QSet<long> known = deviceIds(type);
        for (const Olvar_DeviceInfo& d : devices) {
            // A new group is not in the model yet, so findGroupItem could not find it; the fresh
            // ones are tried first.
            QStandardItem* group = fresh.value(d.lGroupID);
            if (!group)
                group = findGroupItem(type, d.lGroupID);
            const bool connected = d.loginHandle > 0;
            // A device that is not logged in gets a row in the normal tree but none in the decoder
            // tree. After its login it gets one there too, if listsConnected accepts it.
            if (!group || known.contains(d.ID) ||
                (!listsUnconnected(type) && !(connected && listsConnected(type, d))))
                continue;
            QStandardItem* item =
                listsUnconnected(type) ? newListedDeviceItem(d, type) : newConnectedItem(type, d);
            // Done before the row is appended: while the item belongs to no model, its changes
            // send no itemChanged signal.
            if (connected)
                connectTreeItem(type, item, d);
            group->appendRow(item);
        }
        // Walks the list and not the hash, which has no fixed order, so the groups keep the order
        // they were loaded in.
        for (const Olvar_DeviceGroupInfo& group : newGroups)
            _models[type]->appendRow(fresh.value(group.ID));
    }
    if (!m_listsWaiting)
        appendListRows(groupNames, devices);
    // A device whose group has no row is missing from this set, so no names are asked for that
    // could not be shown.
    const QSet<long> listed = deviceIds(ModelType_DeviceTreeNormal);
    for (const Olvar_DeviceInfo& d : devices) {
        registerDevice(d);
        // Names and channel states asked for at a login heard before the row existed found no row.
        if (d.loginHandle > 0 && !knownBefore.contains(d.ID) && listed.contains(d.ID)) {
            requestChannelNames(d.ID);
            requestDecoderStatus(d.ID);
        }
    }
}

// Adds rows to both lists for devices that are not there yet. The caller gives the group names it
// has; a group missing from them is looked up.
void CModelManager::appendListRows(const QHash<long, QString>& groupNames,
                                   const QList<Olvar_DeviceInfo>& devices) const
{
    for (int type : {ModelType_DeviceListAdded, ModelType_BatchUpgrade}) {
        // The set is not updated inside the loop, so the devices passed in must not hold the same
        // number twice.
        const QSet<long> known = deviceIds(type);
        for (const Olvar_DeviceInfo& d : devices) {
            if (known.contains(d.ID) || (type == ModelType_BatchUpgrade && !Upgradable(d)))
                continue;
            const auto name = groupNames.constFind(d.lGroupID);
            const QString group = name != groupNames.constEnd() ? *name : groupName(d.lGroupID, false);
            if (type == ModelType_DeviceListAdded)
                appendAddedRow(d, group);
            else
                appendBatchRow(d, group);
            // Without a status heard, the engine's login of the device stands.
            const auto status = m_statuses.constFind(d.ID);
            // m_statuses is kept even while the lists wait, so the reason of an early failed login
            // still shows once they are filled. The new row is the last one, hence rowCount minus
            // 1.
            if (status != m_statuses.constEnd())
                setListStatus(type, _models[type]->rowCount() - 1, *status);
            else if (d.loginHandle > 0)
                setListStatus(type, _models[type]->rowCount() - 1, 1);
        }
    }
}

// Works once; later calls return at the flag. It is const because the const getters trigger it, so
// the state it changes does not count as a change seen by callers.
void CModelManager::makeDeviceLists() const
{
    if (!m_listsWaiting)
        return;
    // Cleared before the work starts, so a call that comes back here while the rows are added
    // returns at once.
    m_listsWaiting = false;
    QHash<long, QString> groupNames;
    QList<Olvar_DeviceInfo> devices;
    for (const Olvar_DeviceGroupInfo& group : CDeviceLists::groups()) {
        groupNames.insert(group.ID, groupCaption(group));
        for (const Olvar_DeviceInfo& d : CDeviceLists::devicesOf(group.ID))
            devices.append(d);
    }
    appendListRows(groupNames, devices);
}

// Takes the device out of the trees, both lists, the remembered statuses and CGlobalData, in that
// order.
void CModelManager::onDeviceRemoved(Olvar_DeviceInfo d)
{
    for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceTreeNoChannel; ++type) {
        if (!isMade(type))
            continue;
        QStandardItem* group = findGroupItem(type, d.lGroupID);
        QStandardItem* item = findDeviceItem(type, d.ID);
        // removeRow deletes the item and its channel rows, so item must not be used after this.
        if (group && item && item->parent())
            item->parent()->removeRow(item->row());
    }
    // Searches without filling: lists that were not opened yet are not built just to lose a row.
    if (QStandardItem* row = findListedItem(ModelType_DeviceListAdded, d.ID))
        _models[ModelType_DeviceListAdded]->removeRow(row->row());
    // Sent while the upgrade row and the CGlobalData entry still exist, so a receiver called
    // directly can still find them. Moving it to the end would take that away.
    emit removeDevice(d.ID);
    m_statuses.remove(d.ID);
    if (QStandardItem* row = findListedItem(ModelType_BatchUpgrade, d.ID))
        _models[ModelType_BatchUpgrade]->removeRow(row->row());
    CGlobalData::Instance()->RemoveDevice(d.ID);
    abandonRequests(d.ID);
}

// Rewrites the rows a device already has after its data changed; it adds no missing ones.
void CModelManager::onUpdateDeviceInfo(Olvar_DeviceInfo d)
{
    const QString name = ReadFixedText(d.name);
    for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceTreeNoChannel; ++type) {
        QStandardItem* item = isMade(type) ? findDeviceItem(type, d.ID) : nullptr;
        if (!item)
            continue;
        if (item->data(MyDataRoleGroupID).toInt() != d.lGroupID) {
            QStandardItem* target = findGroupItem(type, d.lGroupID);
            if (item->parent() && target) {
                // takeRow hands the row over without deleting it, so its channel rows, check marks
                // and icons move along. If the new group has no row, the device stays where it is
                // and keeps the old group number, and the next update tries again.
                const QList<QStandardItem*> row = item->parent()->takeRow(item->row());
                target->appendRow(row);
                item->setData(d.lGroupID, MyDataRoleGroupID);
            }
        }
        item->setText(name);
        item->setToolTip(name);
        item->setData(DeviceTreeItemType_Device, NodeTypeRole);
        item->setData(IsIpc(d) ? 1 : 0, NodeSubTypeRole);
        item->setData(d.ID, NIDRole);
        item->setData(name, IDRole);
        item->setData(d.vendorType, MyDataRoleVendorType);
        item->setData(d.devcType, DeviceTypeRole);
        item->setData(type, TreeTypeRole);
    }
    QStandardItemModel* added = _models[ModelType_DeviceListAdded];
    if (QStandardItem* first = findListedItem(ModelType_DeviceListAdded, d.ID)) {
        const int r = first->row();
        added->item(r, 1)->setText(name);
        added->item(r, 2)->setText(SerialColumnText(d));
        added->item(r, 3)->setText(QStringLiteral("%1:%2").arg(ReadFixedText(d.IP)).arg(d.port));
        // With mustExist set, a group the engine does not know is shown as the default group
        // instead of an empty cell.
        added->item(r, 4)->setText(groupName(d.lGroupID, true));
        SetRowRoles(first, d);
    }
    QStandardItemModel* batch = _models[ModelType_BatchUpgrade];
    if (QStandardItem* first = findListedItem(ModelType_BatchUpgrade, d.ID)) {
        const int r = first->row();
        batch->item(r, 1)->setText(name);
        batch->item(r, 3)->setText(DeviceTypeText(d.devcType));
        batch->item(r, 4)->setText(groupName(d.lGroupID, true));
        first->setData(d.ID, NIDRole);
        first->setData(1, MyDataRoleStatus);
    }
}

// False for the decoder and camera trees, whose rows first appear with a login.
bool CModelManager::listsUnconnected(int type)
{
    return type != ModelType_DeviceTreeNVR && type != ModelType_DeviceTreeIPCAndDVR;
}

// Decides where a logged-in device belongs. A DeviceType_HVR device with 4 analog and 8 digital
// channels is listed in both special trees; with no digital channel it is missing from the decoder
// tree.
bool CModelManager::listsConnected(int type, const Olvar_DeviceInfo& d)
{
    if (type == ModelType_DeviceTreeNVR)
        return d.devcType == DeviceType_HVR && d.digtalChanNum >= 1;
    if (type == ModelType_DeviceTreeIPCAndDVR)
        return IsIpc(d) || d.analogChanNum >= 1;
    return true;
}

// Only begins the row. connectTreeItem runs on it afterwards and sets the camera icon or the
// channel rows.
QStandardItem* CModelManager::newConnectedItem(int type, const Olvar_DeviceInfo& d) const
{
    QStandardItem* item = newDeviceItem(d, type, QStringLiteral("/icons/DVR_Connected.png"));
    item->setData(type == ModelType_DeviceTreeIPCAndDVR && IsIpc(d) ? 1 : 0, NodeSubTypeRole);
    item->setData(d.devcType, DeviceTypeRole);
    return item;
}

// Leaves an existing row alone. A disconnect keeps the rows of these trees, so a second login
// finds its row and must not add another.
void CModelManager::addConnectedTreeItem(int type, const Olvar_DeviceInfo& d)
{
    QStandardItem* group = findGroupItem(type, d.lGroupID);
    if (!group || !listsConnected(type, d) || findDeviceItem(type, d.ID))
        return;
    group->appendRow(newConnectedItem(type, d));
}

// Turns a device row into its connected form. It works on a row inside a tree and on one not yet
// appended, since it touches only the item.
void CModelManager::connectTreeItem(int type, QStandardItem* item, const Olvar_DeviceInfo& d) const
{
    if (type == ModelType_DeviceTreeNormal) {
        // A row already connected is left as it is, so a repeated login does not add its channel
        // rows a second time.
        if (item->data(CommandRole).toInt() > 0)
            return;
    } else {
        // A connected device's rows are made now, with its vendor and a closed stream.
        CDeviceTreeModel::deferChannels(item, 0);
        // Deletes the old channel rows, so pointers kept to them from before a login are dead.
        item->removeRows(0, item->rowCount());
    }
    item->setData(1, CommandRole);
    item->setData(IsIpc(d) ? 1 : 0, NodeSubTypeRole);
    item->setData(1, MyDataRoleChannelStatus);
    // The camera row plays the stream itself, so the stream role goes on the device row and it
    // keeps no children.
    if (IsIpc(d)) {
        item->setIcon(icon(QStringLiteral("/icons/IPC_Connected.png")));
        item->removeRows(0, item->rowCount());
        item->setData(StreamType_Close, MyDataRoleStreamType);
        return;
    }
    item->setIcon(icon(QStringLiteral("/icons/DVR_Connected.png")));
    // These two trees end at the device, so the stream role goes on its row here as well.
    if (type == ModelType_DeviceTreeNVR || type == ModelType_DeviceTreeNoChannel) {
        item->removeRows(0, item->rowCount());
        item->setData(StreamType_Close, MyDataRoleStreamType);
        return;
    }
    // The camera tree shows analog channels only. With 4 analog and 8 digital channels it gets 4
    // rows, while the normal and select trees get 12.
    const int count = type == ModelType_DeviceTreeIPCAndDVR ? d.analogChanNum : ChannelCount(d);
    if (count > 0)
        item->appendRows(newChannelItems(d, count, type == ModelType_DeviceTreeSelect, true));
}

// Builds the tree without channels on its first use, from the lists as they are at that moment.
// Until then the slots pass it over, so logins already made are read from loginHandle here.
void CModelManager::makeAlarmTree() const
{
    if (!m_alarmTreeWaiting)
        return;
    // Cleared first, because the find methods test this flag and would otherwise start the build
    // again from inside it.
    m_alarmTreeWaiting = false;
    const int type = ModelType_DeviceTreeNoChannel;
    for (const Olvar_DeviceGroupInfo& group : CDeviceLists::groups()) {
        QStandardItem* groupItem = newGroupItem(group, type);
        for (const Olvar_DeviceInfo& d : CDeviceLists::devicesOf(group.ID)) {
            QStandardItem* item = newListedDeviceItem(d, type);
            if (d.loginHandle > 0)
                connectTreeItem(type, item, d);
            groupItem->appendRow(item);
        }
        _models[type]->appendRow(groupItem);
    }
}

// Only the tree without channels can be missing, so another type gives true, even one out of
// range. It says nothing about the two late lists, which have their own flag.
bool CModelManager::isMade(int type) const
{
    return type != ModelType_DeviceTreeNoChannel || !m_alarmTreeWaiting;
}

void CModelManager::onDeviceConnected(long device)
{
    Olvar_DeviceInfo d;
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &d) < 0)
        return;
    qCDebug(lcClientDevices) << "device connected" << device << ReadFixedText(d.IP) << d.devcType;
    // The rows come before the requests: an answer writes into channel rows, and what arrives
    // before they exist is lost.
    showConnected(d);
    requestChannelNames(device);
    requestDecoderStatus(device);
}

void CModelManager::showConnected(const Olvar_DeviceInfo& d)
{
    // The decoder and camera trees get their rows first, so the loop below finds them and connects
    // them like the others.
    addConnectedTreeItem(ModelType_DeviceTreeNVR, d);
    addConnectedTreeItem(ModelType_DeviceTreeIPCAndDVR, d);
    for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceTreeNoChannel; ++type) {
        if (!isMade(type))
            continue;
        if (QStandardItem* item = findDeviceItem(type, d.ID))
            connectTreeItem(type, item, d);
    }
}

// The device rows stay in place and only change their look, so a later login finds them again.
void CModelManager::onDeviceDisconnected(long device)
{
    for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceTreeNoChannel; ++type) {
        QStandardItem* item = isMade(type) ? findDeviceItem(type, device) : nullptr;
        if (!item)
            continue;
        // Without this the normal tree would take the next login for a repeated one and leave the
        // row without channels.
        item->setData(0, CommandRole);
        item->setIcon(icon(item->data(NodeSubTypeRole).toInt() == 1
                               ? QStringLiteral("/icons/IPC_Disconnected.png")
                               : QStringLiteral("/icons/DVR_Disconnected.png")));
        // The other trees keep their channel rows until the next login makes them anew.
        if (type == ModelType_DeviceTreeNormal)
            item->removeRows(0, item->rowCount());
    }
}

// Writes the status number on the first cell and its words into the status column.
void CModelManager::setListStatus(int type, int row, int status) const
{
    QStandardItemModel* model = _models[type];
    QStandardItem* first = model->item(row, 0);
    first->setData(status, MyDataRoleStatus);
    QStandardItem* cell = model->item(row, type == ModelType_DeviceListAdded ? 5 : 2);
    // The number is stored before this test, so a row without a status cell still carries it.
    if (cell == nullptr)
        return;
    // A login that met no device says so, with the address it tried.
    if (IsNoAnswer(status)) {
        cell->setText(tr("No answer"));
        cell->setToolTip(tr("No answer from %1:%2: check the address and the port, and that the device is on")
                             .arg(first->data(MyDataRoleIP).toString())
                             .arg(first->data(MyDataRolePort).toInt()));
        return;
    }
    cell->setText(StatusText(status));
    // Clears the address hint that an earlier no-answer result may have left.
    cell->setToolTip(QString());
}

// The status is remembered before the rows are searched. While the lists are still empty the loops
// find nothing, and appendListRows uses the remembered value later.
void CModelManager::onDeviceStatusChanged(long device, int status)
{
    m_statuses.insert(device, status);
    for (int type : {ModelType_DeviceListAdded, ModelType_BatchUpgrade}) {
        QStandardItemModel* model = _models[type];
        for (int r = 0; r < model->rowCount(); ++r) {
            const QStandardItem* first = model->item(r, 0);
            if (first && first->data(NIDRole).toLongLong() == device)
                setListStatus(type, r, status);
        }
    }
}

// Shows on the channel row, or on the device row of a camera, whether its picture runs. It sets
// the stream role that onUpdateDecoderStatus reads, so that a status answer keeps the icon of a
// running channel.
void CModelManager::setChannelPlayState(long device, int channel, bool playing, int stream)
{
    for (int type : {ModelType_DeviceTreeNormal, ModelType_DeviceTreeSelect}) {
        QStandardItem* item = findDeviceWithChannels(type, device);
        if (!item)
            continue;
        QStandardItem* target = item;
        QString iconName;
        // Subtype 0 has channel rows, so a missing row or a negative channel is skipped. For a
        // camera the channel number is ignored and its own row changes.
        if (item->data(NodeSubTypeRole).toInt() == 0) {
            target = item->child(channel);
            if (!target || channel < 0)
                continue;
            iconName = playing ? QStringLiteral("/icons/Channel_Connected.png")
                               : QStringLiteral("/icons/Channel_Disconnected.png");
        } else {
            iconName = playing ? QStringLiteral("/icons/IPC_RealPlayed.png")
                               : QStringLiteral("/icons/IPC_Connected.png");
        }
        target->setIcon(icon(iconName));
        target->setData(playing ? 1 : 0, MyDataRolePlayStatus);
        target->setData(playing ? stream : int(StreamType_Close), MyDataRoleStreamType);
    }
}

void CModelManager::onRealPlayStarted(long device, int channel, int stream)
{
    setChannelPlayState(device, channel, true, stream);
}

void CModelManager::onRealPlayStoped(long device, int channel)
{
    setChannelPlayState(device, channel, false, StreamType_Close);
}

// Copies the names of an answer into the channel rows. A failed answer, an unknown device or a
// camera changes no row, but the buffer is released in each case.
void CModelManager::onUpdateChannelName(long device, char* names, int result)
{
    Olvar_DeviceInfo d;
    if (names && result > 0 && CGlobalLogic::Instance()->getDeviceInfo(device, &d) >= 0 && !IsIpc(d)) {
        const auto* all = reinterpret_cast<const tagOlvar_ChannelNameConfigAll*>(names);
        const int count = std::min(ChannelCount(d), kMaxChannels);
        // Stops before the tree without channels: it has no rows to name, and looking there would
        // build it.
        for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceTreeIPCAndDVR; ++type) {
            QStandardItem* item = findDeviceWithChannels(type, device);
            if (!item)
                continue;
            for (int n = 0; n < count; ++n) {
                // Trees differ in how many channels they show, so a missing row is normal: the
                // camera tree with 4 of 12 channels takes the first 4 names.
                if (QStandardItem* row = item->child(n)) {
                    const QString text = ReadFixedText(all->channelTitle[n]);
                    row->setText(text);
                    row->setToolTip(text);
                }
            }
        }
    }
    // Outside the condition on purpose, since a buffer kept after a failed answer would stay in
    // m_pending until the end of the program.
    releaseRequestBuffer(names);
}

// Sets the icon and status of digital channels from an answer; analog rows are not touched. The
// status written here is what getDecoderStatusByIDAndChannelNo returns.
void CModelManager::onUpdateDecoderStatus(long device, char* status, int result)
{
    Olvar_DeviceInfo d;
    if (status && result > 0 && CGlobalLogic::Instance()->getDeviceInfo(device, &d) >= 0 && !IsIpc(d)) {
        const auto* all = reinterpret_cast<const tagOlvar_NetDecorderChnStatusAll*>(status);
        const int digital = std::min(d.digtalChanNum, kMaxChannels);
        for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceTreeIPCAndDVR; ++type) {
            QStandardItem* item = findDeviceWithChannels(type, device);
            if (!item)
                continue;
            for (int n = 0; n < digital; ++n) {
                // Entry n of the answer is digital channel n, and the digital rows follow the
                // analog ones. With 4 analog channels, entry 0 belongs to row 4.
                QStandardItem* row = item->child(d.analogChanNum + n);
                if (!row)
                    continue;
                const QString text = ReadFixedText(all->ChnStatusAll[n].pStatus);
                // Compared with the plain word in the answer and not with its translation, so it
                // works in any program language. Another text, even an empty one, counts as no
                // source.
                if (text == QLatin1String("Connected")) {
                    // A connected source does not mean a running picture: the icon follows the
                    // stream role, so a channel with a closed stream gets the disconnected icon.
                    const bool open = row->data(MyDataRoleStreamType).toInt() != StreamType_Close;
                    row->setIcon(icon(open ? QStringLiteral("/icons/Channel_Connected.png")
                                           : QStringLiteral("/icons/Channel_Disconnected.png")));
                    row->setData(1, MyDataRoleChannelStatus);
                } else {
                    row->setIcon(icon(QStringLiteral("/icons/Channel_NoSource.png")));
                    row->setData(0, MyDataRoleChannelStatus);
                }
            }
        }
    }
    releaseRequestBuffer(status);
}

// Writes one setting to the device row and to the channel rows below it. No request buffer is
// involved here.
void CModelManager::onUpdateFishEyeEnable(long device, bool enable, int mode, int result)
{
    Olvar_DeviceInfo d;
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &d) < 0)
        return;
    // A failed query counts as switched off, while the mode is still written as received.
    const bool value = result > 0 && enable;
    for (int type = ModelType_DeviceTreeNormal; type <= ModelType_DeviceTreeIPCAndDVR; ++type) {
        QStandardItem* item = findDeviceWithChannels(type, device);
        if (!item)
            continue;
        item->setData(value, MyDataRoleFishEyeEnable);
        item->setData(mode, MyDataRoleFishEyeMode);
        if (IsIpc(d))
            continue;
        // Bounded by the rows present as well as by the channel count, because child gives null
        // past the last row and the camera tree has fewer rows.
        for (int n = 0; n < item->rowCount() && n < ChannelCount(d); ++n) {
            item->child(n)->setData(value, MyDataRoleFishEyeEnable);
            item->child(n)->setData(mode, MyDataRoleFishEyeMode);
        }
    }
}

// Asks for the channel names again; the new mode itself is not used.
void CModelManager::onOutputModeConfigChanged(long device, int)
{
    requestChannelNames(device);
}

void CModelManager::onViewProjectAdded(int id, QString name)
{
    auto* item = new QStandardItem(icon(QStringLiteral("/icons/View.png")), name);
    item->setToolTip(name);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    item->setEditable(false);
    item->setData(id, MyDataRole);
    _models[ModelType_ViewProjectList]->appendRow(item);
}

// Has to run before a new search. onDeviceSearched compares a find with the added devices only, so
// results left from the last search would show up twice.
void CModelManager::onStartSearchDevice()
{
    QStandardItemModel* model = _models[ModelType_DeviceListSearched];
    model->removeRows(0, model->rowCount());
}

// Adds one find of a network search, unless a device with the same IPv4 address or the same serial
// was added already.
void CModelManager::onDeviceSearched(Olvar_LanDeviceInfo lan, int searchType)
{
    const bool v6 = searchType == 1;
    const QString ipv4 = ReadFixedText(lan.IP);
    const QString serial = ReadFixedText(lan.cloudSn);
    const QString mac = ReadFixedText(lan.mac);
    // Goes through getModel so that the late list is filled first. Read directly, it could still
    // be empty, and devices already added would be offered again.
    QStandardItemModel* added = getModel(ModelType_DeviceListAdded);
    for (int r = 0; r < added->rowCount(); ++r) {
        const QStandardItem* first = added->item(r, 0);
        if (!first)
            continue;
        const QString addedSerial = first->data(MyDataRoleSN).toString();
        // An empty serial names no device: it matches nothing.
        if (first->data(MyDataRoleIP).toString() == ipv4 || (!serial.isEmpty() && addedSerial == serial))
            return;
    }
    // Search type 1 takes address, local address and gateway from the IPv6 fields. The comparison
    // above uses the IPv4 address for both types.
    const QString address = v6 ? ReadFixedText(lan.pAddr) : ipv4;
    const QString subnet = v6 ? ReadFixedText(lan.pLocalLinkAddr) : ReadFixedText(lan.submask);
    const QString gateway = v6 ? ReadFixedText(lan.pGateway) : ReadFixedText(lan.gateway);
    QString vendor, key;
    // The key for DeviceVendor_Olv is built like the one in SetRowRoles, from serial and hardware
    // address. ONVIF and JC use the serial twice, and the remaining vendors leave the key empty.
    switch (lan.vendorType) {
    case DeviceVendor_Olv:
        vendor = CMainIni::DeviceDefaultVendor();
        key = DeviceKey(serial, mac);
        break;
    case DeviceVendor_Onvif:
        vendor = tr("ONVIF");
        key = DeviceKey(serial, serial);
        break;
    case DeviceVendor_DH:
        vendor = tr("DH");
        break;
    case DeviceVendor_JC:
        vendor = tr("JC");
        key = DeviceKey(serial, serial);
        break;
    default:
        break;
    }
    const bool serialShown = lan.vendorType == DeviceVendor_Olv || lan.vendorType == DeviceVendor_JC ||
                             lan.vendorType == DeviceVendor_Yadrel ||
                             lan.vendorType == DeviceVendor_Yadrel_Harlo;
    // Narrower than the set whose serial is shown: a JC device shows its serial but its address
    // cannot be edited.
    const bool addressEditable = lan.vendorType == DeviceVendor_Olv ||
                                 lan.vendorType == DeviceVendor_Yadrel ||
                                 lan.vendorType == DeviceVendor_Yadrel_Harlo;
    auto* first = Centered(QString(), false);
    first->setCheckable(true);
    auto* addressItem = Centered(QStringLiteral("%1:%2").arg(address).arg(lan.TCPPort), addressEditable);
    // Both cells carry the network data, so code that holds either one reads the same values.
    for (QStandardItem* item : {first, addressItem}) {
        item->setData(address, MyDataRoleIP);
        item->setData(lan.TCPPort, MyDataRolePort);
        item->setData(subnet, MyDataRoleSubmask);
        item->setData(gateway, MyDataRoleGateway);
        item->setData(mac, MyDataRoleMac);
        item->setData(serial, MyDataRoleSN);
    }
    auto* nameItem = Centered(LanDeviceName(lan, address), true);
    // What the device announced, to tell it from a name the operator typed.
    nameItem->setData(nameItem->text(), MyDataRoleName);
    QList<QStandardItem*> row = {first, nameItem, Centered(serialShown ? serial : tr("Not Available"), false),
                                 addressItem};
    // The same flag chose the headings, so the group cell lands under its heading with or without
    // this column.
    if (m_bVendorColumn) {
        auto* vendorItem = Centered(vendor, false);
        vendorItem->setData(lan.vendorType, MyDataRoleVendorType);
        row << vendorItem;
    }
    auto* groupItem = Centered(tr("Default Group"), true);
    groupItem->setData(0, MyDataRoleGroupID);
    row << groupItem;
    // In the first cell the name role holds the address; the announced name is kept on the name
    // cell.
    first->setData(address, MyDataRoleName);
    first->setData(lan.devcType, MyDataRoleDeviceType);
    first->setData(lan.vendorType, MyDataRoleVendorType);
    first->setData(key, IDRole);
    first->setData(-1, MyDataRoleNetwork);
    first->setData(0, MyDataRoleStatus);
    first->setData(0, MyDataRoleGroupID);
    first->setData(QStringLiteral("admin"), MyDataRoleUserName);
    first->setData(QString(), MyDataRolePassword);
    first->setData(0, MyDataRolePlayStatus);
    _models[ModelType_DeviceListSearched]->appendRow(row);
}

// A changed channel looks upward to its device, while a changed device or group passes its mark
// down. Setting a mark here brings this slot back for the row that was set, and the chain ends
// because the methods below set a mark only where it differs.
void CModelManager::onTreeItemChanged(QStandardItem* item)
{
    if (!item || !item->isCheckable())
        return;
    if (item->data(NodeTypeRole).toInt() == DeviceTreeItemType_Channel) {
        onTreeCheckChildChanged(item);
        return;
    }
    treeItem_checkAllChild(item, item->checkState() == Qt::Checked);
}

// Works out what the parent should show from its children: four checked give Checked, four
// unchecked give Unchecked, three and one give PartiallyChecked, and one partial child is enough
// for partial. A row without a parent gives its own state.
Qt::CheckState CModelManager::checkSibling(QStandardItem* item) const
{
    QStandardItem* parent = item->parent();
    if (!parent)
        return item->checkState();
    if (parent->rowCount() == 0)
        return Qt::Checked;
    int checked = 0, unchecked = 0;
    for (int r = 0; r < parent->rowCount(); ++r) {
        const Qt::CheckState state = parent->child(r)->checkState();
        if (state == Qt::PartiallyChecked)
            return Qt::PartiallyChecked;
        (state == Qt::Checked ? checked : unchecked)++;
    }
    if (checked > 0 && unchecked > 0)
        return Qt::PartiallyChecked;
    return unchecked > 0 ? Qt::Unchecked : Qt::Checked;
}

void CModelManager::onTreeCheckChildChanged(QStandardItem* item)
{
    QStandardItem* parent = item ? item->parent() : nullptr;
    if (!parent || !parent->isCheckable())
        return;
    const Qt::CheckState state = checkSibling(item);
    // A parent with two states keeps its mark while its channels are mixed. Setting
    // PartiallyChecked would come back through onTreeItemChanged, which takes everything but
    // Checked as an order to clear the rows below.
    if (state == Qt::PartiallyChecked && !parent->isUserTristate() && !parent->isAutoTristate())
        return;
    if (parent->checkState() != state)
        parent->setCheckState(state);
}

// Sets the whole branch, since it and treeItem_checkAllChild_recursion call each other down to the
// last row. Children are set before the row itself, so when the row reports its change there is
// nothing left to change below it.
void CModelManager::treeItem_checkAllChild(QStandardItem* item, bool check)
{
    if (!item)
        return;
    for (int r = 0; r < item->rowCount(); ++r)
        treeItem_checkAllChild_recursion(item->child(r), check);
    const Qt::CheckState state = check ? Qt::Checked : Qt::Unchecked;
    if (item->isCheckable() && item->checkState() != state)
        item->setCheckState(state);
}

void CModelManager::treeItem_checkAllChild_recursion(QStandardItem* item, bool check)
{
    treeItem_checkAllChild(item, check);
}

// Empties the whole list when it is full instead of dropping the oldest row. With a limit of 500,
// the alarm after the 500th finds an empty list and becomes number 1.
void CModelManager::ClearAlarmList()
{
    if (_models[ModelType_AlarmInfo]->rowCount() >= CMainIni::CachedMaxAlarmInfoNum())
        onClearList();
}

void CModelManager::onAlarmInfo(Olvar_LogInfo info)
{
    // Indexed by subType, so the order is bound to the alarm enum. The texts are translated once,
    // at the first alarm, and stay in that language.
    static const QStringList kTypes = {tr("Video Loss"),     tr("External"),    tr("Motion Detect"),
                                       tr("Video Analysis"), tr("Video Blind"), tr("Disk Full"),
                                       tr("Disk Error")};
    static const QStringList kStates = {tr("Start"), tr("Stop"), tr("Stop"), tr("Start")};
    // Must come before the count goes up, because clearing sets the count of unprocessed alarms
    // back to 0 and would lose this one.
    ClearAlarmList();
    QStandardItemModel* model = _models[ModelType_AlarmInfo];
    ++_unprocessedAlarmNum;
    // The row is appended further down, hence the added 1 for the total.
    emit updateUnprocessedAlarmNum(model->rowCount() + 1, _unprocessedAlarmNum);
    // Sensor alarms use the second half of the table, where the meaning is reversed: DescrType 0
    // reads Start for other alarms, but for a sensor it gives index 2, Stop, and 1 gives index 3,
    // Start.
    const int stateIndex = info.DescrType + (info.subType == AlarmType_Sensor ? 2 : 0);
    // A type outside the table gives an empty text, and the alarm is still listed.
    const QString type = info.subType >= 0 && info.subType < kTypes.size() ? kTypes[info.subType] : QString();
    const QString state = stateIndex >= 0 && stateIndex < kStates.size() ? kStates[stateIndex] : QString();
    const QDateTime at(QDate(info.time.year, info.time.month, info.time.day),
                       QTime(info.time.hour, info.time.minute, info.time.second));
    auto* status = Centered(tr("Unprocessed"), false);
    status->setData(false, MyDataRole);
    // An alarm that stands for a folded flood says how many it is.
    const QString folded = ReadFixedText(info.DescrInfo);
    const QString kind =
        QStringLiteral("%1 %2").arg(type, state) + (folded.isEmpty() ? QString() : QLatin1Char(' ') + folded);
    QList<QStandardItem*> row = {Centered(QString::number(model->rowCount() + 1), true), status,
                                 Centered(kind, true),
                                 Centered(at.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")), true)};
    // Stays null when the alarm names no device, which keeps the column empty and the channel in
    // its place.
    QStandardItem* deviceCell = nullptr;
    if (info.lDevID >= 1) {
        Olvar_DeviceInfo d;
        // Emptied first, so a lookup that fails and writes nothing gives an empty cell.
        d.name[0] = '\0';
        CGlobalLogic::Instance()->getDeviceInfo(info.lDevID, &d);
        deviceCell = Centered(ReadFixedText(d.name), true);
    }
    row << deviceCell;
    // Without a channel the row ends one cell earlier. Channel 0 is shown as 1.
    if (info.nChannel >= 0)
        row << Centered(QString::number(info.nChannel + 1), true);
    model->appendRow(row);
    status->setForeground(kUnprocessedText);
    status->setBackground(kUnprocessedBack);
}

// Changes one row and the running count but sends no signal; the caller does that once at the end.
// A row number that does not exist is ignored.
void CModelManager::setAlarmRowState(int row, bool processed)
{
    QStandardItem* status = _models[ModelType_AlarmInfo]->item(row, 1);
    if (!status)
        return;
    status->setText(processed ? tr("Processed") : tr("Unprocessed"));
    status->setTextAlignment(Qt::AlignCenter);
    // The count moves only when the mark really flips, so marking a row as processed twice takes
    // off 1 and not 2.
    if (status->data(MyDataRole).toBool() == processed)
        return;
    status->setData(processed, MyDataRole);
    status->setForeground(processed ? kProcessedText : kUnprocessedText);
    status->setBackground(processed ? kProcessedBack : kUnprocessedBack);
    _unprocessedAlarmNum += processed ? -1 : 1;
}

void CModelManager::onProcessSatusChanged(int row, bool processed)
{
    QStandardItemModel* model = _models[ModelType_AlarmInfo];
    // Row -1 stands for the whole list. The new totals are sent once after the loop, not for each
    // row.
    if (row == -1) {
        for (int r = 0; r < model->rowCount(); ++r)
            setAlarmRowState(r, processed);
    } else {
        setAlarmRowState(row, processed);
    }
    emit updateUnprocessedAlarmNum(model->rowCount(), _unprocessedAlarmNum);
}

// Unprocessed alarms go as well, so the count returns to 0 with the rows. ClearAlarmList uses this
// too when the list is full.
void CModelManager::onClearList()
{
    QStandardItemModel* model = _models[ModelType_AlarmInfo];
    model->removeRows(0, model->rowCount());
    _unprocessedAlarmNum = 0;
    emit updateUnprocessedAlarmNum(0, 0);
}
