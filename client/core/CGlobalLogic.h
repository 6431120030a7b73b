/*
 * Gives the GUI one object through which it commands the engine and hears back from it. Commands
 * are plain method calls that pass ids, window numbers and caller-owned structs, and most answer
 * with an int code. News travels the other way: the static ClientMsgCallback receives it, a
 * CEngineEvent holds a copy, and dispatch turns that copy into signals on the GUI thread. The
 * state kept here is small: the current account, the tour widget, the event queue and a playback
 * log for each window, with a mutex beside it. Callers get the object from Instance(), and
 * Uninstance() is its counterpart at the end.
 */
#pragma once

#include "core/CEngineEvent.h"
#include "core/EngineMetaTypes.h"

#include "OlvarClient.h"
#include "OlvarConfigSystem.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QPoint>
#include <QString>

#include <atomic>
#include <map>
#include <memory>

// A forward declaration is enough because this header handles QWidget just by pointer; code that
// calls methods on the widget must include the full class itself.
class QWidget;

// The program's door to the engine: wraps the exported interface, announces changes as signals and
// turns the engine's events into queued signals on the GUI thread. Lives on the GUI thread.
class CGlobalLogic : public QObject
{
    Q_OBJECT

public:
    // The constructor and destructor are private, so outside code can neither create a second
    // object nor delete this one through its own type. Don't keep the returned pointer past
    // Uninstance().
    static CGlobalLogic* Instance();
    static void Uninstance();

    // Set-up and identity.
    int getVendorCap();
    int getPlatformCap();
    int isSupportOpenGL();
    int setFluencyLevel(int level);
    bool checkMovari(tagOlvar_MovariInfo* info);

    // Users.
    int userLogin(const QString& user, const QString& password, int type, const char* cloudServer);
    int getCurrentUser(Olvar_UserInfo* user);
    bool getUserPower(int right);
    int getUserList();
    // Compare results of these int methods with their codes rather than testing them as true or
    // false. In removeUser below, -8 and -15 are both nonzero and would pass a plain if, although
    // -15 means the removal was refused.
    int addUser(const QString& user, const QString& password, int right);
    int modifyUser(const QString& user, const QString& newName, const QString& newPassword, int right);
    // 1 removed, -8 no such account (gone all the same), -15 refused, 0 the store failed.
    int removeUser(const QString& user);

    // Groups and devices.
    int addGroup(const QString& name);
    int removeGroup(long group);
    int getGroupList(Olvar_DeviceGroupInfo* list, int* count);
    int getGroupInfo(long group, Olvar_DeviceGroupInfo* info);
    int updateDeviceList();
    int GetLocalDeviceList(long group, Olvar_DeviceInfo* list, int* count);
    // Neither this nor GetNextDeviceInfo takes a separate cursor, so begin with this call, keep
    // passing the same group and struct, and don't interleave two walks.
    int GetFirstDeviceInfo(Olvar_DeviceInfo* info, long group);
    int GetNextDeviceInfo(Olvar_DeviceInfo* info, long group);
    int getDeviceInfo(long device, Olvar_DeviceInfo* info);
    int getDeviceInfoByID(const char* cloudId, Olvar_DeviceInfo* info);
    int getLanDeviceInfo(const QString& address, Olvar_LanDeviceInfo* info);
    int addDevice(int group, int loginType, const QString& address, int port, const QString& cloudIdOrUuid,
                  const QString& user, const QString& password, const QString& name, int vendor);
    int editDevice(long device, Olvar_DeviceInfo* info);
    int removeDevice(long device);
    // Runs on the device manager's search thread; the search signals reach the GUI queued. Once
    // `cancelled` holds, the search reports nothing more.
    int searchDevices(int timeout, bool all, int searchType, const std::atomic<bool>* cancelled = nullptr);
    int enableAutoModDeviceIP(bool enable);
    int modifyIPWithoutLogin(const char* id, const char* address, int port, const char* subMask,
                             const char* gateway, const char* user, const char* password);
    int getAutoGetAdress(long device, Olvar_LanDeviceInfo* info);
    int modifyDeviceIP(long device, tagOlvar_AddrConfig* address);
    int modifDeviceIPInfo(long device);
    int rebootDevice(long device);
    int synDeviceTime(long device);
    int startDeviceUpgrade(long device, const QString& file, int size, int type);
    // The ids are an array of int, while the single-device calls take long. Build a real int
    // array: where long is 8 bytes, a long array read as int would yield two entries for each id.
    int startDeviceBatchUpgrade(const QString& file, int size, const int* devices, int count);

    // Live view, talk, capture, recording, sound, colour and PTZ.
    int createPlayWindow(int window, uintptr_t handle, int type);
    int getWindowChannelInfo(int window, int* device, int* channel);
    int displayRegion(int window, QPoint start, QPoint end, int width, int height, bool enable);
    // The arguments are all integers, so the compiler won't notice a swap. The order here is
    // device, channel, window, stream, while playDevice puts its window numbers straight after the
    // device.
    int startRealPlay(long device, int channel, int window, int stream);
    int stopRealPlayByWnd(int window);
    int stopRealPlay(long device, int channel);
    int playDevice(long device, int firstWindow, int windowBase, int stream, int windowCount);
    int stopDevice(long device);
    int startTalk(long device);
    int stopTalk(long device);
    int captureByWnd(int window, int format, const char* path);
    int captureByChannel(long device, int channel, int format);
    int startRecordByWnd(int window);
    int stopRecordByWnd(int window);
    int toggleRecord(int window);
    bool isRecording(int window);
    int getRecordSetting(RecordSettings* settings);
    int stopAllRecord();
    int openSoundByWnd(int window);
    int closeSoundByWnd(int window);
    int toggleSound(int window);
    int setVideoColorByWnd(int window, tagOlvar_ColorInfo* color);
    int getVideoColorByWnd(int window, tagOlvar_ColorInfo* color);
    int ptzControl(int window, int command, int step, int param);
    int setPlaySDKRender(int firstWindow, int endWindow, int show);
    int setFishEyeMode(int window, int mode);

    // Tours and view projects.
    int getTourProjectCount();
    int getTourProjectInfo(int index, Olvar_ProjectInfo* project);
    int editTourProjectInfo(int index, Olvar_ProjectInfo* project);
    int startTour(int baseWindow);
    int stopTour();
    bool isTouring();
    int getTourProjectList();
    int appendTourProject(Olvar_ProjectInfo* project);
    // Takes the project's id, whereas getTourProjectInfo and editTourProjectInfo take an index in
    // the list. Both are plain ints, so read the id from the project instead of passing the loop
    // index.
    int removeTourProject(int id);
    int updateViewProjectList();
    int createViewProject(const char* name, int baseWindow, int windowCount);
    int getViewProjectInfo(int id, Olvar_ViewProjectInfo* project);
    int removeViewProject(int id);

    // Device configuration, alarms and logs.
    int getDeviceConfig(long device, int channel, int type, char* buffer, int size, int alarmType);
    int getDeviceConfig_By_Sync(long device, int channel, int type, tagOlvar_DigitalChannelConfig* config,
                                int size, int alarmType);
    int saveDeviceConfig_By_Sync(long device, int channel, int type, tagOlvar_DigitalChannelConfig* config,
                                 int size);
    int getCodeStreamValue(long device, int channel, char* encode, int channelCount, int encodeType,
                           int* qualify);
    int getCodeStreamValueByFrameChanged(long device, int channel, char* encode, int channelCount,
                                         char* format, int encodeType, int* qualify);
    // No size goes with result, so the caller must supply a buffer with room for the whole answer.
    int searchWifiDevices(long device, int channel, char* result);
    int getAlarmArmConfig(long device, int channel, int type, Olvar_AlarmArmConfig* config);
    int setAlarmArmConfig(long device, int channel, int type, Olvar_AlarmArmConfig* config);
    int saveDeviceConfig(long device, int channel, int type, char* buffer, int size);
    int setDevScreenDiv(long device, int windowCount, int state);
    int queryDeviceLogInfo(const QString& deviceName, int channel, int type, const QDateTime& begin,
                           const QDateTime& end, int searchType);

    // Recordings, playback and download.
    int queryLocalRecordByChannel(long device, int channel, const QDateTime& begin, const QDateTime& end,
                                  int type);
    int queryDeviceRecordByChannel(long device, int channel, const QDateTime& begin, const QDateTime& end,
                                   int type, int searchNumber);
    int startPlayback(int window, const QList<Olvar_RecordInfo>& records, const QDateTime& seek);
    int stopPlaybackByWnd(int window);
    int pausePlaybackByWnd(int window);
    int fastPlaybackByWnd(int window);
    int slowPlaybackByWnd(int window);
    int seekPlaybackByWnd(int window, unsigned int position);
    int getPlaybackStaus(int window);
    int playbackNextFrame(int window);
    int playbackPreFrame(int window);
    int getPlayStatus(int window, int* playType);
    int getPlaySpeed(int window);
    int startDownloadRecordFile(Olvar_RecordInfo* record);
    int downloadRecordByTime(tarOlvar_TimeRecordInfo* request);
    int stopDownloadRecordFile(int handle);
    // Static because a C-style callback can't carry a this pointer; user is the one argument
    // through which an object can be passed along.
    static void PlayEndCallBack(int32_t window, int32_t position, int64_t time, void* user);
    int setCapturePath(const QString& path);
    int setDownloadPath(const QString& path);
    QString getCapturePath();
    QString getDownloadPath();
    int ChangedRecordFormH264ToAVI(const QString& source, const QString& target);

    // Record plan service data.
    int addHevloDevice(tagOlvar_HevloDevice device);
    // A count of 0 reads all slots.
    int getAllHevloDevices(tagOlvar_HevloDevice* devices, int count);
    int addHevloTime(const Olvar_HevloTime* time);
    // A plan is addressed by device and channel together, with no id of its own, so a removal
    // can't single out one part of the plan. getHevloTimeByIDandChannel looks it up by the same
    // pair.
    int removeHevloTime(long device, int channel);
    int getHevloTimeByIDandChannel(Olvar_HevloTime* time, long device, int channel);

    // Neither pixel format nor row stride is passed with the image, so both sides must agree on
    // them beforehand. faces must point to at least count entries.
    int setAiFaceInfo(int count, Olvar_AIFaceInfo_CV_Face* faces, unsigned char* image, int width,
                      int height);

    // Static, so an error can be put into words without calling Instance(). Upgrade results have
    // their own translation in getUpgradeError, so keep the two kinds of code apart.
    static QString parseError(int code);
    // Why the last login was stopped on a data file, as the operator reads it.
    static QString loginProblem();
    // A window's plan before anything is set: disabled, all day, every day.
    static HevloUnit defaultHevloUnit();
    QWidget* playTourWidget() const { return _widgetPlayTour; }
    static QString getUpgradeError(int code);
    // The decoder split code for a window count.
    static int screenDivCode(int windowCount);

    // The live view widget showing a running tour; while null, tour split changes are not announced.
    void setPlayTourWidget(QWidget* widget) { _widgetPlayTour = widget; }
    // A playback window's log state: 0 none, 1 a device recording, 2 a local recording.
    int playbackLogState(int window) const;

    // Static for the same reason as PlayEndCallBack. The arguments data and data2 are bare
    // pointers with no promise about their lifetime, which is why dispatch, running later on the
    // GUI thread, works from a copied event and not from them.
    static void ClientMsgCallback(int32_t kind, int32_t event, int32_t device, int32_t a, int32_t b,
                                  char* data, char* data2, uint32_t c, void* user);

public slots:
    // No length comes with names, so a reader has to know the layout beforehand. The same holds
    // for status in onGetDecoderStatus.
    void onGetChannelName(long device, char* names);
    void onGetDecoderStatus(long device, char* status);
    void onUpdateTalkStatus(long device, int status);
    void onUpdateDeviceStatus(long device, int status);
    void onUpdateRealPlayStatus(long device, int channel, int status);
    void onCloseVideoByDeviceDisConnect(long device, int channel, int window, int stream);
    void onAlarmInfo(Olvar_LogInfo info);
    void onNotifyRebootResult(long device, int result);
    void onNotifySynTimeResult(long device, int result);

signals:
    // Opens a search; searchedOneDevice then brings one device per emission. A cancelled search
    // falls silent, so a receiver that cancels must tidy up by itself and not wait for
    // searchDeviceEnded.
    void searchDeviceStarted();
    // The device goes by value because the search runs on another thread: a queued connection
    // stores its own copy until the GUI thread takes it. This needs the struct to be known to Qt's
    // meta-type system.
    void searchedOneDevice(Olvar_LanDeviceInfo device, int searchType);
    void searchDeviceEnded();
    void clearAddedDevice();
    void groupAdded(Olvar_DeviceGroupInfo group);
    void deviceAdded(Olvar_DeviceInfo device);
    // The whole list at once, as the login loads it: every group, then the devices group by group.
    void deviceListLoaded(const QList<Olvar_DeviceGroupInfo>& groups, const QList<Olvar_DeviceInfo>& devices);
    // Carries the whole record rather than an id, so a receiver can still read its fields without
    // looking up a device that has been removed.
    void deviceRemoved(Olvar_DeviceInfo device);
    void updateDeviceInfo(Olvar_DeviceInfo device);
    void updateDeviceStatus(long device, int status);
    void playbackTimePos(long window, long position, long time);
    void playbackStateChanged();
    void playSound(QString file);
    void maximazeWindow(int window);
    void resolutionChanged(int window, int width, int height);
    void updateRealPlayStatus(long device, int channel, int status);
    void closeVideoByDeviceDisConnect(long device, int channel, int window, int stream);
    void deviceConnected(long device);
    void deviceDisconected(long device);
    void realPlayStarted(long device, int channel, int stream);
    void realPlayStoped(long device, int channel);
    void showVideoRsp(int result, long windowParam);
    void closeVideoRsp(int result);
    // Holds a single record, so a receiver that wants a list has to gather it over several
    // emissions.
    void recordSearched(long device, long channel, Olvar_RecordInfo record, int result);
    // Arguments left out arrive as zeros: playbackStoped(true) reaches a slot as true, 0, 0, 0. A
    // slot can't tell that from a real window 0, so pass the window whenever the receiver depends
    // on it.
    void playbackStoped(bool stopped, long device = 0, int channel = 0, int window = 0);
    // The emit prefix here is part of the signal's name. Connect to it as to the other signals;
    // raising it reads "emit emitChangedNextFramedStyle(...)".
    void emitChangedNextFramedStyle(bool);
    void emitChangedPreFramedStyle(bool);
    void emitChangedFastedStyle(bool);
    void emitChangedSlowedStyle(bool);
    void emitChangedPausedStyle(bool);
    void emitChangedStopedStyle(bool);
    void updateGetAutoGetAddressInfo(long device, int result);
    void updateModifyDeviceIPResult(long device, int result);
    void updateModifyDeviceIPResultOnTableView(long device, int result);
    void playbackSlowedSpeed(int speed);
    void playbackFastedSpeed(int speed);
    void capturePicture(long device, int channel, int result, QString path);
    void capturePictureByDeviceConfig(long device, int channel, int result, QString path);
    void alarmMessage(long device, int channel, int type, bool on, QDateTime time);
    void deviceLogInfoSearch(Olvar_LogInfo info, int result);
    void userAdded(Olvar_UserInfo user);
    void projectAdded(Olvar_ProjectInfo project);
    void projectRemoved(int id);
    void openPlaybackRsp(int result, long windowParam);
    void closePlayBackRsp(int result);
    // A queued connection copies the pointer and not the bytes behind it. A slot that needs config
    // after it returns must copy size bytes while it is being called.
    void deviceConfigUpdated(long device, int channel, int type, const char* config, int size, int result);
    void deviceConfigSaved(long device, int channel, int type, int result);
    void outputModeConfigChanged(long device, int channel);
    void alarmInfo(Olvar_LogInfo info);
    // A signal in spite of its name: it returns nothing, and the values arrive through rates, a
    // borrowed pointer, with count beside it.
    void getQualifiedRate(long device, int channel, int count, char* rates);
    void deviceConfigGetEncodeBitRateValue(long device, int channel, int type, char* rates, int count);
    void viewProjectAdded(int id, QString name);
    void clearViewProjects();
    void emitLoginfoDeviceBtnState(long device, int previous, int next);
    void notifyRebootResult(long device, int result);
    // Not announced while the tour widget is null, so call setPlayTourWidget before starting a
    // tour whose first split change matters.
    void tourChangeWindowMode(int mode);
    void groupRemoved(long group);
    void updateRecordStatus(long device, int channel, int result, bool recording);
    // Both file names are borrowed char pointers, so copy them inside the slot.
    // downloadByTimePosChanged carries QStrings, which keep their own data, and lists its two
    // names as file, then record.
    void updateDownloadFilesPos(long device, int channel, int id, char* recordFile, char* downloadFile,
                                long progress);
    void downloadByTimePosChanged(long device, int channel, int id, QString file, QString record,
                                  long progress);
    void updateDownloadFileState(long device, int channel, const char* file, int state);
    void downloadByTimeState(long device, int channel, QString file, int state);
    void updateChannelNames(long device, char* names, int result);
    void updateDecoderStatus(long device, char* status, int result);
    void updateFishEyeEnable(long device, bool enable, int mode, int result);
    void config(long device);
    void updateDeviceUpgradeProgress(long device, long progress, int type, int result, int value1,
                                     int value2);
    void updateDeviceBatchUpgradeProgress(long device, long progress, int type, int result, int value1,
                                          int value2);
    void updateDeviceDisconnectStatus(long device, int status);
    void showFishEyeEnable(int result, long device, int channel);
    // picture is raw image data and may contain zero bytes, so size alone gives its length; don't
    // treat it as a C string. Copy it if it is needed after the slot returns.
    void showVideoPicture(int device, char* picture, ulong size, int channel, int value, int result);
    void emitSetAiFaceInfo(int count, Olvar_AIFaceInfo_CV_Face* faces, unsigned char* image, int width,
                           int height);
    // A short text for the operator, from the engine or about what it answered; the program shows it.
    void operatorMessage(const QString& text);

private:
    CGlobalLogic();
    ~CGlobalLogic() override;

    // GUI thread: turns one copied engine event into its signals, records and toasts.
    void dispatch(const CEngineEvent& e);
    // The event is borrowed by reference, here and in the four handlers below. Don't hold on to it
    // or to pointers into it after returning; a signal that may be queued needs values of its own.
    void dispatchDeviceControl(const CEngineEvent& e);
    void dispatchChannelControl(const CEngineEvent& e);
    void dispatchVideoWindowControl(const CEngineEvent& e);
    void dispatchRemoteConfig(const CEngineEvent& e);
    void dispatchAlarm(const CEngineEvent& e);
    void emitDeviceInfo(long device);
    void stepPlaybackLogState(int window, long device, int channel, uint32_t source, bool started);
    // Receives just the window number; the device and channel that belong in the record of the end
    // come from the window's entry in m_playbackLogs, so read that entry before resetting it.
    void playbackEnded(int window);
    void resumeDevice(long device);
    // Starts the window as startRealPlay does, on behalf of a device that came back.
    void restartWindow(long device, int channel, int window, int stream);

    QString _currentUserName;
    int32_t _accountType = 0;
    QString _currentUser_EmailAddress;
    // A raw pointer that Qt does not clear when the widget is destroyed. Whoever closes the tour
    // view must call setPlayTourWidget(nullptr) first.
    QWidget* _widgetPlayTour = nullptr;
    // Mutable so that the const playbackLogState can lock it while reading m_playbackLogs. A
    // default QMutex is not recursive: calling playbackLogState with the lock held, or emitting a
    // signal whose direct slot calls it, would deadlock. Release it before emitting.
    mutable QMutex m_playbackLock;
    // What each playback window plays, for the record of its end: windows play side by side.
    struct SPlaybackLog
    {
        // Uses the codes of playbackLogState: 0 none, 1 a device recording, 2 a local recording.
        // At 0, device and channel below are mere defaults and identify nothing.
        int32_t state = 0;
        long device = 0;
        int channel = 0;
    };
    // Keyed by window number. If window 0 holds state 1 and window 3 holds state 2, the end of
    // window 3 must leave the entry for window 0 alone. A lookup with operator[] adds a missing
    // window with state 0; const code has to use find.
    std::map<int, SPlaybackLog> m_playbackLogs;
    // Owned here and freed with the object. Members are destroyed in reverse order, so as the last
    // one declared the queue goes first, while the playback log and its mutex still exist. A
    // member added after it would already be gone by then.
    std::unique_ptr<CEngineEventQueue> m_events;

    // A raw static pointer: nothing deletes the object automatically at program exit, so
    // Uninstance() has to be called explicitly.
    static CGlobalLogic* s_instance;
};
