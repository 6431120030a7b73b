#pragma once

#include "core/EngineMetaTypes.h"

#include <QHash>
#include <QIcon>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QStandardItemModel>
#include <QWaitCondition>

#include <atomic>
#include <memory>
#include <thread>

class QStandardItem;
class QTimer;

enum ModelType
{
    ModelType_DeviceTreeNormal = 0,
    ModelType_DeviceTreeSelect = 1,
    ModelType_DeviceTreeNVR = 2,
    ModelType_DeviceTreeIPCAndDVR = 3,
    ModelType_DeviceTreeNoChannel = 4,
    ModelType_DeviceListSearched = 5,
    ModelType_DeviceListAdded = 6,
    ModelType_ViewProjectList = 7,
    ModelType_AlarmInfo = 8,
    ModelType_EMap = 9,
    ModelType_TourScheme = 10,
    ModelType_BatchUpgrade = 11,
    ModelType_Count = 12,
};

enum DataRole
{
    MyDataRole = Qt::UserRole + 1,
    IDRole,
    NIDRole,
    NodeTypeRole,
    NodeSubTypeRole,
    CommandRole,
    DeviceTypeRole,
    TreeTypeRole,
    MyDataRoleName,
    MyDataRoleIP,
    MyDataRolePort,
    MyDataRoleSN,
    MyDataRoleMac,
    MyDataRoleVendorType,
    MyDataRoleDeviceType,
    MyDataRoleStatus,
    MyDataRoleNetwork,
    MyDataRoleUserName,
    MyDataRolePassword,
    MyDataRoleGroupID,
    MyDataRolePlayStatus,
    MyDataRolePlayWndID,
    MyDataRoleDeviceID,
    MyDataRoleChannelNo,
    MyDataRoleChannelStatus,
    MyDataRoleRecordType,
    MyDataRoleBeginTime,
    MyDataRoleEndTime,
    MyDataRoleFileLength,
    MyDataRoleFileSource,
    MyDataRoleStreamType,
    MyDataRolePresetPoint,
    MyDataRoleStaytime,
    MyDataRoleSubmask,
    MyDataRoleGateway,
    MyDataRoleFileName,
    MyDataRoleDownloadName,
    MyDataRoleDownloadPlayID,
    MyDataRoleDownloadStatus,
    MyDataRoleDownloadByTimeFileName,
    MyDataRoleDownloadByTimeStatus,
    MyDataRolePosX,
    MyDataRolePosY,
    MyDataRoleProvider,
    MyDataRoleFishEyeEnable,
    MyDataRoleFishEyeMode,
};
// Counted from Qt::UserRole + 1 in the written order, 46 roles.
static_assert(MyDataRoleFishEyeMode - MyDataRole == 45);

enum DeviceTreeItemType
{
    DeviceTreeItemType_Group = 0,
    DeviceTreeItemType_Device = 1,
    DeviceTreeItemType_Channel = 2,
    DeviceTreeItemType_AlarmChannel = 3,
};

// The item models behind every device tree and device, view project, alarm and upgrade list, kept in
// step with the facade's signals. Lives and changes on the GUI thread only.
class CModelManager : public QObject
{
    Q_OBJECT

public:
    static CModelManager* Instance();
    static void Uninstance();

    QStandardItemModel* getModel(int type) const;

    QStandardItem* findGroupItem(int type, long group) const;
    QStandardItem* findDeviceItem(int type, long device) const;
    // A tree's device with its channel rows made, when they waited.
    QStandardItem* findDeviceWithChannels(int type, long device) const;
    QStandardItem* findChannelItem(int type, long device, int channel, int nodeType) const;

    QString GetChannelNameByIDAndChannelNo(long device, int channel) const;
    int getDecoderStatusByIDAndChannelNo(long device, int channel) const;
    int getDecoderStatusByDevice(long device);

    void StartJudgeDeviceStatusThread();
    void StopJudgeDeviceStatusThread();
    static unsigned int JudgeDeviceStatusThread(void* user);
    void JudgeDeviceStatus();

    // Answer buffers handed to the engine and not yet answered.
    int pendingRequestCount() const;
    int unprocessedAlarmCount() const { return _unprocessedAlarmNum; }

    void ClearAlarmList();

signals:
    void updateUnprocessedAlarmNum(int rows, int unprocessed);
    void getChannelName(long device, char* names);
    void getDecoderStatus(long device, char* status);
    void removeDevice(long device);

public slots:
    void onUpdateChannelName(long device, char* names, int result);
    void onUpdateDecoderStatus(long device, char* status, int result);
    void onUpdateFishEyeEnable(long device, bool enable, int mode, int result);
    void onOutputModeConfigChanged(long device, int);
    void onGroupAdded(Olvar_DeviceGroupInfo group);
    void onDeviceAdded(Olvar_DeviceInfo device);
    // Builds the rows of a whole list in one pass, each new group inserted with its devices at once;
    // groups and devices already listed are kept.
    void onDeviceListLoaded(const QList<Olvar_DeviceGroupInfo>& groups,
                            const QList<Olvar_DeviceInfo>& devices);
    void onDeviceRemoved(Olvar_DeviceInfo device);
    void onGroupRemoved(long group);
    void onDeviceConnected(long device);
    void onDeviceDisconnected(long device);
    void onRealPlayStarted(long device, int channel, int stream);
    void onRealPlayStoped(long device, int channel);
    void onViewProjectAdded(int id, QString name);
    void onDeviceSearched(Olvar_LanDeviceInfo device, int searchType);
    void onDeviceStatusChanged(long device, int status);
    void onUpdateDeviceInfo(Olvar_DeviceInfo device);
    void onAlarmInfo(Olvar_LogInfo info);
    void onTreeItemChanged(QStandardItem* item);
    void onTreeCheckChildChanged(QStandardItem* item);
    void onStartSearchDevice();
    void onClearList();
    void onProcessSatusChanged(int row, bool processed);

private:
    CModelManager();
    ~CModelManager() override;

    enum class RequestKind
    {
        ChannelNames,
        DecoderStatus,
    };
    struct PendingRequest
    {
        long device = 0;
        qint64 deadline = 0;
        bool abandoned = false;
    };

    // A zero-filled answer buffer recorded as pending; it goes with the answer.
    char* newRequestBuffer(long device, RequestKind kind);
    // Releases an answered buffer; false for a buffer this owner did not hand out.
    bool releaseRequestBuffer(char* buffer);
    void abandonRequests(long device);
    void sweepRequests();
    void requestChannelNames(long device);
    void requestDecoderStatus(long device);

    QStandardItem* newGroupItem(const Olvar_DeviceGroupInfo& group, int type) const;
    QStandardItem* newDeviceItem(const Olvar_DeviceInfo& device, int type, const QString& icon) const;
    // A device row of a tree as a loaded list makes it; the selection tree's channel rows wait.
    QStandardItem* newListedDeviceItem(const Olvar_DeviceInfo& device, int type) const;
    QList<QStandardItem*> deferredChannelItems(const QStandardItem& device, int count, int type) const;
    // The channel rows of a device; a connected device's rows also carry its vendor and a closed stream.
    QList<QStandardItem*> newChannelItems(const Olvar_DeviceInfo& device, int count, bool checkable,
                                          bool connected) const;
    QString groupName(int group, bool mustExist) const;
    static QString groupCaption(const Olvar_DeviceGroupInfo& group);
    // Ids of the devices a tree or list holds.
    QSet<long> deviceIds(int type) const;
    void appendAddedRow(const Olvar_DeviceInfo& device, const QString& group) const;
    void appendBatchRow(const Olvar_DeviceInfo& device, const QString& group) const;
    // Rows of the added and upgrade lists for the devices they do not hold yet, with known statuses.
    void appendListRows(const QHash<long, QString>& groupNames, const QList<Olvar_DeviceInfo>& devices) const;
    // The lists of the device pages are made from the engine's lists when first asked for.
    void makeDeviceLists() const;
    QStandardItem* findListedItem(int type, long device) const;
    void setListStatus(int type, int row, int status) const;
    // The alarm settings' tree is made from the engine's lists, with the logins made until then, when
    // first asked for; until then the facade's changes pass it by.
    void makeAlarmTree() const;
    bool isMade(int type) const;
    // A tree's device row as a login leaves it.
    void connectTreeItem(int type, QStandardItem* item, const Olvar_DeviceInfo& device) const;
    void registerDevice(const Olvar_DeviceInfo& device);
    // The decoder and camera trees list only connected devices, each tree those of its kind.
    static bool listsUnconnected(int type);
    static bool listsConnected(int type, const Olvar_DeviceInfo& device);
    QStandardItem* newConnectedItem(int type, const Olvar_DeviceInfo& device) const;
    void addConnectedTreeItem(int type, const Olvar_DeviceInfo& device);
    // Every tree's rows of a device as its login leaves them.
    void showConnected(const Olvar_DeviceInfo& device);
    void setChannelPlayState(long device, int channel, bool playing, int stream);
    void setAlarmRowState(int row, bool processed);
    QIcon icon(const QString& name) const;
    void treeItem_checkAllChild(QStandardItem* item, bool check);
    void treeItem_checkAllChild_recursion(QStandardItem* item, bool check);
    Qt::CheckState checkSibling(QStandardItem* item) const;

    QStandardItemModel* _models[ModelType_Count] = {};
    mutable std::unique_ptr<QStandardItem> m_devicePrototypes[ModelType_Count];
    // The skin's icons by file, made once each; a skin of its own has other paths.
    mutable QHash<QString, QIcon> m_icons;
    mutable bool m_listsWaiting = true;
    mutable bool m_alarmTreeWaiting = true;
    // The last login status of each device, for list rows made after it came.
    QHash<long, int> m_statuses;
    int32_t _unprocessedAlarmNum = 0;
    bool m_bVendorColumn = true;
    std::atomic<bool> m_bDevideExitThread{false};
    std::thread m_judgeDeviceStatus;
    QMutex m_exitMutex;
    QWaitCondition m_exitWake;

    mutable QMutex m_requestMutex;
    QHash<char*, PendingRequest> m_pending;
    QTimer* m_sweep = nullptr;

    static CModelManager* s_instance;
};
