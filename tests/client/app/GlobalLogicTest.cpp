/*
 * Feeds the client facade the events an engine would send, through its static callbacks, and
 * checks the signals, log rows, toasts and stored state that come out on the program's thread.
 * Since events are handled after the callback has returned, the tests fire first and then run the
 * event loop until the expected result shows. Some tests fire from threads of their own to check
 * folding and order, others run against a simulated device to follow logins and live view. The
 * last part damages the data files before a login and checks that they are set aside and replaced.
 */
#include "ClientEngineTest.h"

#include "app/OperatorNotices.h"
#include "core/CAlarmSound.h"
#include "core/CEngineEvent.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "core/COperationLog.h"
#include "core/CSqlLogManager.h"
#include "core/LogTime.h"
#include "ini/CMainIni.h"
#include "kit/CModelManager.h"
#include "kit/FancyMessageBox.h"

#include "CKorviPaths.h"
#include "FixedText.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <map>
#include <thread>

#include <sys/stat.h>

using WidgetTestKit::waitForGui;
using namespace std::chrono_literals;

namespace {

// The window and the channel differ from each other and from zero, so a signal that swaps or drops
// one of them does not match its row.
constexpr int kWindow = 3;
constexpr int kChannel = 1;
constexpr int kLiveWindow = 0;
constexpr int kLiveChannel = 0;
// The simulator's motion detection event number.

void Fire(int32_t kind, int32_t event, int32_t device, int32_t a, int32_t b, const void* data = nullptr,
          const void* data2 = nullptr, uint32_t c = 0)
{
    // The callback takes plain char pointers, hence the casts; the facade itself goes along as the
    // last argument, as the context the static callback works on.
    CGlobalLogic::ClientMsgCallback(kind, event, device, a, b, static_cast<char*>(const_cast<void*>(data)),
                                    static_cast<char*>(const_cast<void*>(data2)), c,
                                    CGlobalLogic::Instance());
}

// Some events carry a plain number in a pointer argument. The result is such a number in disguise
// and must not be dereferenced.
const void* Number(intptr_t value)
{
    return reinterpret_cast<const void*>(value);
}

// Compares what a signal carried with what a row expects: numbers by value, texts and flags as such.
bool SameArgs(const QList<QVariant>& got, const QVariantList& want)
{
    // A signal may carry more arguments than the row lists, and the surplus is not compared. An
    // empty list therefore matches whatever the signal carried.
    if (got.size() < want.size())
        return false;
    for (qsizetype i = 0; i < want.size(); ++i) {
        // The type of the expected value picks the comparison. An invalid QVariant() in a row
        // falls through to the numeric one and counts as 0, which is also what a record gives that
        // has no numeric form, so it serves as a placeholder for arguments that are not checked.
        const QVariant& w = want[i];
        if (w.typeId() == QMetaType::QString) {
            if (got[i].toString() != w.toString())
                return false;
        } else if (w.typeId() == QMetaType::Bool) {
            if (got[i].toBool() != w.toBool())
                return false;
        } else if (got[i].toLongLong() != w.toLongLong()) {
            return false;
        }
    }
    return true;
}

// Gives the arguments of a failed match as one line for the test output; a value without a text
// form leaves an empty place between its commas.
QString Describe(const QList<QVariant>& args)
{
    QStringList parts;
    for (const QVariant& v : args)
        parts << v.toString();
    return parts.join(QLatin1Char(','));
}

class GlobalLogicTest : public ClientEngineTest
{
protected:
    // A simulated device, logged in and showing channel 0 in window 0, so the engine has nothing left
    // to say about it on its own.
    int addQuietDevice()
    {
        // Returns the device's number, the failed result of adding it, or 0 when no picture came
        // in time. Callers therefore test for a value above zero.
        startDevices(1);
        CGlobalLogic* logic = CGlobalLogic::Instance();
        const int dev = addSimDevice(0, QStringLiteral("cam"));
        if (dev <= 0)
            return dev;
        // The two flags are set by the handlers below while waitForGui runs the event loop. A
        // video answer counts as shown from result 0 upwards; a negative one is a failure.
        bool connected = false, shown = false;
        const QMetaObject::Connection c1 =
            QObject::connect(logic, &CGlobalLogic::deviceConnected, [&](long d) { connected |= d == dev; });
        const QMetaObject::Connection c2 = QObject::connect(logic, &CGlobalLogic::showVideoRsp,
                                                            [&](int result, long) { shown |= result >= 0; });
        logic->createPlayWindow(0, 0, 0);
        logic->startRealPlay(dev, 0, 0, StreamType_Main);
        // The first open may end in a login without a picture. Either sign ends this wait, and if
        // the picture is still missing the channel is opened once more on the connection that now
        // exists.
        waitForGui([&] { return connected || shown; }, 30000ms);
        if (!shown)
            logic->startRealPlay(dev, 0, 0, StreamType_Main);
        const bool ok = waitForGui([&] { return shown; }, 30000ms);
        // The handlers hold references to local variables of this method, while the facade lives
        // on. Left connected, they would write to a dead stack frame at the next event.
        QObject::disconnect(c1);
        QObject::disconnect(c2);
        return ok ? dev : 0;
    }
};

// One signal that must arrive, named by the text the SIGNAL macro makes so that QSignalSpy can
// find it, with the leading arguments it must carry.
struct Expect
{
    const char* signal;
    QVariantList args;
};

// One case of the callback table. The function gets the device number when it runs and fires the
// event; the expected signals may be none, for events that must pass without an effect.
struct Row
{
    const char* name;
    std::function<void(int device)> fire;
    std::vector<Expect> expect;
    // Signals that must stay silent.
    std::vector<const char*> silent = {};
};

TEST_F(GlobalLogicTest, EveryEventOfTheCallbackTableReachesItsSignal)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    const int dev = addQuietDevice();
    ASSERT_GT(dev, 0);
    static const char kRecord[] = "/tmp/rec.h264";
    static const char kSaved[] = "/tmp/saved.avi";
    static const char kPicture[] = "/tmp/pic.bmp";
    // Window signals pack channel and device into one number, the channel from bit 24 up and the
    // device below. Channel 1 of device 5 would be 16777216 + 5 = 16777221.
    const long w = (long(kChannel) << 24) | dev;

    // Several rows come in pairs that differ in the one value which picks the signal: a capture
    // with b = 0 or -1, a saved configuration 42 or 41, an upgrade with a = 1 or 2. The value
    // given as c is unsigned in the callback but signed in the signal, so 0xFFFFFFFF is expected
    // as -1. The row's own silent list makes sure that the other signal of such a pair stays away.
    const std::vector<Row> rows = {
        {"connect with b > 0 announces 1 and the record",
         [](int d) { Fire(Msg_DeviceControl, DeviceControlEvent_Connect, d, 0, 5); },
         {{SIGNAL(updateDeviceStatus(long, int)), {dev, 1}}, {SIGNAL(updateDeviceInfo(Olvar_DeviceInfo)), {}}}},
        {"connect with b = 0 announces 0",
         [](int d) { Fire(Msg_DeviceControl, DeviceControlEvent_Connect, d, 0, 0); },
         {{SIGNAL(updateDeviceStatus(long, int)), {dev, 0}}, {SIGNAL(updateDeviceInfo(Olvar_DeviceInfo)), {}}}},
        {"disconnect announces 0 only",
         [](int d) { Fire(Msg_DeviceControl, DeviceControlEvent_Disconnent, d, 0, 0); },
         {{SIGNAL(updateDeviceStatus(long, int)), {dev, 0}}},
         {SIGNAL(updateDeviceInfo(Olvar_DeviceInfo))}},
        {"modify", [](int d) { Fire(Msg_DeviceControl, DeviceControlEvent_ModifyDevice, d, 0, 0); },
         {{SIGNAL(updateDeviceInfo(Olvar_DeviceInfo)), {}}}},
        {"reboot", [](int d) { Fire(Msg_DeviceControl, DeviceControlEvent_Reboot, d, 0, 1); },
         {{SIGNAL(notifyRebootResult(long, int)), {dev, 1}}}},
        {"log button state",
         [](int d) { Fire(Msg_DeviceControl, DeviceControlEvent_QueryDeviceLog_GetBtnState, d, 1, 0); },
         {{SIGNAL(emitLoginfoDeviceBtnState(long, int, int)), {dev, 1, 0}}}},
        {"record search end carries the count",
         [](int d) { Fire(Msg_DeviceControl, DeviceControlEvent_QueryDeviceRecord, d, 0, 7); },
         {{SIGNAL(recordSearched(long, long, Olvar_RecordInfo, int)), {dev, 0, QVariant(), 7}}}},
        {"auto address", [](int d) { Fire(Msg_DeviceControl, DeviceControlEvent_GetAutoGetAddressInfo, d, 0, 1); },
         {{SIGNAL(updateGetAutoGetAddressInfo(long, int)), {dev, 1}}}},
        {"address change",
         [](int d) { Fire(Msg_DeviceControl, DeviceControlEvent_UpdateModifyDeviceIPResult, d, 0, -4); },
         {{SIGNAL(updateModifyDeviceIPResult(long, int)), {dev, -4}},
          {SIGNAL(updateModifyDeviceIPResultOnTableView(long, int)), {dev, -4}}}},
        {"channel open with negative c",
         [](int d) { Fire(Msg_ChannelControl, ChannelControlEvent_Connect, d, kChannel, 0, nullptr, nullptr, 0xFFFFFFFF); },
         {{SIGNAL(updateRealPlayStatus(long, int, int)), {dev, kChannel, -1}}}},
        {"channel open", [](int d) { Fire(Msg_ChannelControl, ChannelControlEvent_Connect, d, kChannel, 1); },
         {{SIGNAL(updateRealPlayStatus(long, int, int)), {dev, kChannel, 1}},
          {SIGNAL(realPlayStarted(long, int, int)), {dev, kChannel, 1}}}},
        {"channel close", [](int d) { Fire(Msg_ChannelControl, ChannelControlEvent_DisConnect, d, kChannel, 0); },
         {{SIGNAL(updateRealPlayStatus(long, int, int)), {dev, kChannel, 2}},
          {SIGNAL(realPlayStoped(long, int)), {dev, kChannel}}}},
        {"channel dropped by the device",
         [](int d) {
             // The stream travels in c and the window in b; both are expected behind the channel
             // in the signal.
             Fire(Msg_ChannelControl, ChannelControlEvent_DisConnectByDevice, d, kChannel, kWindow, nullptr, nullptr, 1);
         },
         {{SIGNAL(closeVideoByDeviceDisConnect(long, int, int, int)), {dev, kChannel, kWindow, 1}}}},
        {"show video", [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_ShowVideo, d, kChannel, 1); },
         {{SIGNAL(showVideoRsp(int, long)), {1, qlonglong(w)}}, {SIGNAL(showFishEyeEnable(int, long, int)), {1, dev, kChannel}}}},
        {"close video",
         [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_CloseVideo, d, kChannel, -1); },
         {{SIGNAL(closeVideoRsp(int)), {-1}}, {SIGNAL(showFishEyeEnable(int, long, int)), {-1, dev, kChannel}}}},
        {"capture", [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure, d, 0, 0, kPicture); },
         {{SIGNAL(capturePicture(long, int, int, QString)), {dev, 0, 0, QString::fromLatin1(kPicture)}}},
         {SIGNAL(capturePictureByDeviceConfig(long, int, int, QString))}},
        {"capture for the configuration",
         [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure, d, 0, -1, kPicture); },
         {{SIGNAL(capturePictureByDeviceConfig(long, int, int, QString)), {dev, 0, -1, QString::fromLatin1(kPicture)}}},
         {SIGNAL(capturePicture(long, int, int, QString))}},
        {"record start", [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_RecordStart, d, 0, 1, kRecord); },
         {{SIGNAL(updateRecordStatus(long, int, int, bool)), {dev, 0, 1, true}}}},
        {"record stop", [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_RecordStop, d, 0, 1); },
         {{SIGNAL(updateRecordStatus(long, int, int, bool)), {dev, 0, 1, true}}}},
        {"resolution", [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_VideoChangeSize, kWindow, 704, 576); (void)d; },
         {{SIGNAL(resolutionChanged(int, int, int)), {kWindow, 704, 576}}}},
        {"playback open",
         [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_OpenPlayBackVideo, d, kChannel, 0); },
         {{SIGNAL(openPlaybackRsp(int, long)), {0, qlonglong(w)}}}},
        {"playback close", [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_ClosePlayBackVideo, d, 0, 0); },
         {{SIGNAL(closePlayBackRsp(int)), {0}}}},
        {"download progress",
         [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos, d, 0, 9, kRecord, kSaved, 500); },
         {{SIGNAL(updateDownloadFilesPos(long, int, int, char*, char*, long)), {dev, 0, 9, QVariant(), QVariant(), 500}}}},
        {"download by time progress",
         [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_DownloadByTimePos, d, 0, 9, kRecord, kSaved, 250); },
         {{SIGNAL(downloadByTimePosChanged(long, int, int, QString, QString, long)),
           {dev, 0, 9, QString::fromLatin1(kSaved), QString::fromLatin1(kRecord), 250}}}},
        {"download by time state",
         [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_DownloadByTimeState, d, 0, -2, kSaved); },
         {{SIGNAL(downloadByTimeState(long, int, QString, int)), {dev, 0, QString::fromLatin1(kSaved), -2}}}},
        {"playback buttons",
         [](int d) {
             // The window number 260 sits in the second pointer, not in b. With c = 1 the row
             // expects playbackStoped with false and the paused style with true.
             Fire(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeBtnState, d, 0, 0, nullptr, Number(260), 1);
         },
         {{SIGNAL(playbackStoped(bool, long, int, int)), {false, dev, 0, 260}},
          {SIGNAL(emitChangedPausedStyle(bool)), {true}}}},
        {"playback speed", [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_SetChanegdPlayBackSpeed, d, 0, 2); },
         {{SIGNAL(playbackFastedSpeed(int)), {2}}, {SIGNAL(playbackSlowedSpeed(int)), {2}}}},
        {"tour split without a tour widget",
         [](int d) { Fire(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeSplit, d, 0, 4); },
         {},
         {SIGNAL(tourChangeWindowMode(int))}},
        {"configuration read",
         [](int d) { Fire(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetConfig, d, 0, 12, kRecord, Number(64), 1); },
         {{SIGNAL(deviceConfigUpdated(long, int, int, const char*, int, int)), {dev, 0, 12, QVariant(), 64, 1}}}},
        {"output mode saved",
         [](int d) { Fire(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig, d, 0, 42, Number(1)); },
         {{SIGNAL(outputModeConfigChanged(long, int)), {dev, 0}}, {SIGNAL(deviceConfigSaved(long, int, int, int)), {dev, 0, 42, 1}}}},
        {"other configuration saved",
         [](int d) { Fire(Msg_DeviceRemoteConfig, DeviceRemoteConfig_SetConfig, d, 0, 41, Number(-3)); },
         {{SIGNAL(deviceConfigSaved(long, int, int, int)), {dev, 0, 41, -3}}},
         {SIGNAL(outputModeConfigChanged(long, int))}},
        {"fisheye", [](int d) { Fire(Msg_DeviceRemoteConfig, DeviceRemoteConfig_GetFishEyeEnableByDevice, d, 3, 1, nullptr, nullptr, 1); },
         {{SIGNAL(updateFishEyeEnable(long, bool, int, int)), {dev, true, 3, 1}}}},
        {"upgrade progress",
         [](int d) { Fire(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade, d, 1, 0, Number(5), Number(6), 40); },
         {{SIGNAL(updateDeviceUpgradeProgress(long, long, int, int, int, int)), {dev, 40, 1, 0, 5, 6}}},
         {SIGNAL(updateDeviceBatchUpgradeProgress(long, long, int, int, int, int))}},
        {"batch upgrade progress",
         [](int d) { Fire(Msg_DeviceRemoteConfig, DeviceRemoteConfig_Upgrade, d, 2, 1, Number(5), Number(6), 100); },
         {{SIGNAL(updateDeviceBatchUpgradeProgress(long, long, int, int, int, int)), {dev, 100, 2, 1, 5, 6}}},
         {SIGNAL(updateDeviceUpgradeProgress(long, long, int, int, int, int))}},
        {"search kinds are ignored", [](int d) { Fire(Msg_SearchDevice, 0, d, 0, 0); }, {}, {}},
    };

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A spy records from its creation on, so they are all made before the row fires. They are
        // held by pointer because a vector moves its elements when it grows and a spy cannot be
        // moved.
        std::vector<std::unique_ptr<QSignalSpy>> spies, quiet;
        for (const Expect& e : row.expect)
            spies.push_back(std::make_unique<QSignalSpy>(logic, e.signal));
        for (const char* s : row.silent)
            quiet.push_back(std::make_unique<QSignalSpy>(logic, s));
        row.fire(dev);
        // A marker event behind the row's: once it arrived, everything of the row was handled.
        QSignalSpy marker(logic, SIGNAL(playbackSlowedSpeed(int)));
        // The value -999 is used by no row, so it cannot be mistaken for the speed row's own 2.
        Fire(Msg_VideoWindowControl, VideoWindowControlEvent_SetChanegdPlayBackSpeed, dev, 0, -999);
        ASSERT_TRUE(waitForGui([&] {
            // The marker's spy may also catch the speed row's own signal, so the value is searched
            // for; a mere count could end the wait too early.
            for (const QVariantList& args : marker)
                if (args.value(0).toInt() == -999)
                    return true;
            return false;
        }));
        for (std::size_t i = 0; i < row.expect.size(); ++i) {
            // This has to be fatal: the message further down takes the spy's first entry, which an
            // empty spy does not have.
            ASSERT_GE(spies[i]->count(), 1) << row.expect[i].signal;
            // One matching emission is enough. The same signal may also come from the device, and
            // the marker itself sets off the speed signals a second time.
            const bool match =
                std::any_of(spies[i]->begin(), spies[i]->end(),
                            [&](const QList<QVariant>& args) { return SameArgs(args, row.expect[i].args); });
            EXPECT_TRUE(match) << row.expect[i].signal << " got "
                               << Describe(spies[i]->first()).toStdString();
        }
        // Silence can be judged at this point because the marker has arrived, so the row's event
        // is no longer waiting in the queue.
        for (std::size_t i = 0; i < row.silent.size(); ++i)
            EXPECT_EQ(quiet[i]->count(), 0) << row.silent[i];
    }
}

TEST_F(GlobalLogicTest, EventsCarryCopiesOfTheirTextsAndRecords)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    QString path;
    Olvar_RecordInfo found{};
    QByteArray recordName, savedName;
    QObject::connect(logic, &CGlobalLogic::capturePicture, [&](long, int, int, QString p) { path = p; });
    QObject::connect(logic, &CGlobalLogic::recordSearched,
                     [&](long, long, Olvar_RecordInfo r, int) { found = r; });
    // The two names arrive as bare char pointers. Assigning them to a QByteArray copies the text,
    // so the test can read them after the signal has ended.
    QObject::connect(logic, &CGlobalLogic::updateDownloadFilesPos,
                     [&](long, int, int, char* record, char* saved, long) {
                         recordName = record;
                         savedName = saved;
                     });
    {
        // The engine's buffers are gone as soon as the callback returns.
        QByteArray text("/snap/dev_1.bmp");
        Olvar_RecordInfo record{};
        // The record is filled with values other than zero, so that a default record in the signal
        // cannot pass for a copy of this one.
        record.nChannelNo = 3;
        std::strcpy(record.sFileName, "ch03.h264");
        // This name is longer than the event keeps: of its 400 characters the first 255 are
        // expected back.
        QByteArray longName(400, 'x');
        Fire(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure, 1, 0, 0, text.constData());
        Fire(Msg_DeviceControl, DeviceControlEvent_QueryDeviceRecord, 1, 3, 0, &record);
        Fire(Msg_VideoWindowControl, VideoWindowControlEvent_GetDownloadFilePos, 1, 0, 1,
             longName.constData(), "short");
        // The buffers are overwritten before the event loop has run. An event that had kept the
        // pointers would now deliver question marks, or 0x55 bytes in the record.
        text.fill('?');
        std::memset(&record, 0x55, sizeof(record));
        longName.fill('?');
    }
    // The download event was fired last, so once its saved name is there the capture and the
    // record have been handled too.
    ASSERT_TRUE(waitForGui([&] { return !savedName.isEmpty(); }));
    EXPECT_EQ(path, QStringLiteral("/snap/dev_1.bmp"));
    EXPECT_EQ(found.nChannelNo, 3);
    EXPECT_STREQ(found.sFileName, "ch03.h264");
    EXPECT_EQ(recordName, QByteArray(255, 'x'));
    EXPECT_EQ(savedName, QByteArray("short"));
}

TEST_F(GlobalLogicTest, CaptureWithoutPathAppErrorsAndRebootResultsBecomeToasts)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    // As the program's start-up shows them.
    ShowFacadeMessagesAsToasts(logic);
    QSignalSpy captured(logic, &CGlobalLogic::capturePicture);
    // The message box is one shared object that shows the latest text. Each toast is therefore
    // awaited before the next event is fired, or a later one could replace it unseen.
    const auto toastIs = [](const QString& text) {
        return waitForGui([&] { return FancyMessageBox::Instance()->text() == text; });
    };
    // No path is passed, which stands for a failed snapshot: the toast appears and capturePicture
    // must stay silent.
    Fire(Msg_VideoWindowControl, VideoWindowControlEvent_Caputure, 1, 0, 0);
    EXPECT_TRUE(toastIs(QStringLiteral("Could not take the snapshot")));
    EXPECT_EQ(captured.count(), 0);
    Fire(Msg_AppError, 1, 0, 0, 0, "disk gone");
    EXPECT_TRUE(toastIs(QStringLiteral("disk gone")));
    // The engine's own store failures reach the operator too.
    Fire(Msg_AppError, 0, 0, 0, 0, "devices.db: write failed");
    EXPECT_TRUE(toastIs(QStringLiteral("devices.db: write failed")));
    Fire(Msg_DeviceControl, DeviceControlEvent_Reboot, 1, 0, 1);
    EXPECT_TRUE(toastIs(QStringLiteral("Device rebooted")));
    // A negative result is turned into words: the -3 given here is shown as "Offline", the same
    // text parseError gives for that code.
    Fire(Msg_DeviceControl, DeviceControlEvent_Reboot, 1, 0, -3);
    EXPECT_TRUE(toastIs(QStringLiteral("Could not reboot: Offline")));
}

TEST_F(GlobalLogicTest, AlarmsFollowTheirSwitchesAndPlayTheirSounds)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    CGlobalData::Instance()->SetSoundPath(QStringLiteral("/sounds/"));
    QList<Olvar_LogInfo> alarms;
    QObject::connect(logic, &CGlobalLogic::alarmInfo, [&](Olvar_LogInfo info) { alarms << info; });
    // Motion is switched off and blind detection on, so of the three alarms fired below just the
    // blind one is expected to come through.
    CMainIni::EnableMotionDetect(false);
    CMainIni::EnableBlindDetect(true);
    CMainIni::EnableSoundBD(true);
    const QDateTime at(QDate(2024, 5, 6), QTime(7, 8, 9));
    // The engine gives the time as seconds since 1970 while the log record holds calendar fields.
    // The check further down builds a local date and time from those fields and must get this same
    // moment back.
    const int32_t when = static_cast<int32_t>(at.toSecsSinceEpoch());
    // For alarms the event number is the alarm type, a is the channel and b the time. The blind
    // alarm goes last on purpose: when it arrives, the two that must be dropped have already had
    // their turn.
    Fire(Msg_Alarm, AlarmType_Motion, 4, 0, when, Number(1));
    Fire(Msg_Alarm, AlarmType_VideoAnalyse, 4, 0, when, Number(1));
    Fire(Msg_Alarm, AlarmType_Blind, 4, 2, when, Number(1));
    ASSERT_TRUE(waitForGui([&] { return !alarms.isEmpty(); }));
    // One more pass over the pending events gives a surplus alarm the chance to show before the
    // list is counted.
    QCoreApplication::processEvents();
    ASSERT_EQ(alarms.size(), 1);
    const Olvar_LogInfo& a = alarms[0];
    EXPECT_EQ(a.type, 1);
    EXPECT_EQ(a.subType, AlarmType_Blind);
    EXPECT_EQ(a.lDevID, 4);
    EXPECT_EQ(a.nChannel, 2);
    EXPECT_EQ(a.nNo, -1);
    EXPECT_EQ(a.DescrType, 1);
    EXPECT_EQ(QDateTime(QDate(a.time.year, a.time.month, a.time.day),
                        QTime(a.time.hour, a.time.minute, a.time.second)),
              at);
    EXPECT_EQ(CAlarmSound::Instance()->lastPlayed(), QStringLiteral("/sounds/cover.wav"));

    CMainIni::EnableMotionDetect(true);
    CMainIni::EnableSoundMD(true);
    // With its switch on the same kind of alarm now comes through, here with 0 in place of the 1
    // sent before, and the sound changes with the alarm type.
    Fire(Msg_Alarm, AlarmType_Motion, 4, 0, when, Number(0));
    ASSERT_TRUE(waitForGui([&] { return alarms.size() == 2; }));
    EXPECT_EQ(CAlarmSound::Instance()->lastPlayed(), QStringLiteral("/sounds/motion.wav"));
}

// A flood of a few sources' alarms while the program is busy: its event queue folds them, and each alarm
// log row and each row of the alarm list says how many alarms it stands for, so their counts add up to the
// alarms sent.
TEST_F(GlobalLogicTest, FoldedAlarmsKeepTheirCountInTheLogAndTheAlarmList)
{
    // The models must exist before the alarms are fired, since the list checked at the end is
    // filled from the signals as they come.
    CModelManager* models = startModels();
    CMainIni::EnableBlindDetect(true);
    CMainIni::EnableSoundBD(false);
    // Three times the queue's bound cannot be held one by one, so the queue has to fold alarms
    // during the flood.
    constexpr int kAlarms = 3 * int(CEngineEventQueue::kBound);
    constexpr int kSources = 3;
    const int32_t when = static_cast<int32_t>(QDateTime::currentSecsSinceEpoch());
    // The program's thread waits for the engine's, so the alarms queue up as in a flood.
    std::thread engine([&] {
        // The channel runs 0, 1, 2, 0 and so on, with the device, type and time unchanged. That
        // gives three sources whose alarms are alike within each source and can be folded.
        for (int i = 0; i < kAlarms; ++i)
            Fire(Msg_Alarm, AlarmType_Blind, 4, i % kSources, when, Number(1));
    });
    // Joining here keeps this thread out of its event loop until the last alarm has been sent, so
    // nothing is taken from the queue in the meantime.
    engine.join();

    const QString logs = CKorviPaths::DataRoot() + QStringLiteral("/data/users/admin/logs.db");
    qint64 logged = 0;
    int rows = 0;
    // Reads the whole log table anew on each call and so resets both counters first; adding to the
    // previous round's sums would count rows twice.
    const auto readLog = [&] {
        logged = 0;
        rows = 0;
        {
            // The connection and its query live in this inner block because Qt wants them gone
            // before removeDatabase is called. The name is free again afterwards, so the next
            // round can add it anew.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("alarms"));
            db.setDatabaseName(logs);
            QSqlQuery query(db);
            if (db.open() && query.exec(QStringLiteral("select Info from alarmLogInfo"))) {
                while (query.next()) {
                    // A row's count is taken from its Info text. A row for a single alarm has to
                    // count as 1, or the sum could not come to the number sent.
                    logged += CSqlLogManager::coalescedCount(query.value(0).toString());
                    ++rows;
                }
            }
        }
        QSqlDatabase::removeDatabase(QStringLiteral("alarms"));
        // The wait ends at the expected sum or above it; the exact comparison that follows then
        // catches alarms counted twice.
        return logged >= kAlarms;
    };
    EXPECT_TRUE(waitForGui(readLog, 60000ms)) << logged << " alarms logged of " << kAlarms;
    EXPECT_EQ(logged, kAlarms);
    EXPECT_LT(rows, kAlarms) << "nothing was folded";

    QStandardItemModel* list = models->getModel(ModelType_AlarmInfo);
    qint64 listed = 0;
    // In the alarm list the count is the last word of the third column's text, so section with -1
    // cuts off what stands before the last space.
    for (int r = 0; r < list->rowCount(); ++r)
        listed += CSqlLogManager::coalescedCount(list->item(r, 2)->text().section(QLatin1Char(' '), -1));
    EXPECT_EQ(listed, kAlarms);
    // The log and the list must be fed by the same folded alarms: equal sums alone would also
    // allow them to be split into rows differently.
    EXPECT_EQ(list->rowCount(), rows);
}

TEST_F(GlobalLogicTest, EventsFromManyEngineThreadsArriveCompleteAndInOrderPerDevice)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    constexpr int kThreads = 8;
    constexpr int kPerThread = 2000;
    // The map has no lock. The handler runs on whichever thread emits the signal, so this relies
    // on the facade emitting on the test's own thread while it waits, not on the engine threads.
    std::map<long, std::vector<int>> seen;
    QObject::connect(logic, &CGlobalLogic::updateGetAutoGetAddressInfo,
                     [&](long device, int seq) { seen[device].push_back(seq); });
    // The threads spin on this flag until all of them have been made, so that they fire at the
    // same time and not one after another.
    std::atomic<bool> go{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // The thread number is captured by value because the loop variable changes while the
        // threads start; it gives each thread a device of its own, 1 to 8.
        threads.emplace_back([t, &go] {
            while (!go.load())
                std::this_thread::yield();
            for (int i = 0; i < kPerThread; ++i)
                Fire(Msg_DeviceControl, DeviceControlEvent_GetAutoGetAddressInfo, t + 1, 0, i);
        });
    }
    go = true;
    for (std::thread& t : threads)
        t.join();
    // The wait is for the full total, 8 x 2000 = 16000 events; a single lost one lets it run into
    // its timeout.
    ASSERT_TRUE(waitForGui([&] {
        std::size_t total = 0;
        for (const auto& [device, list] : seen)
            total += list.size();
        return total == std::size_t(kThreads) * kPerThread;
    }));
    ASSERT_EQ(seen.size(), std::size_t(kThreads));
    // Each device's numbers must run from 0 to 1999 without a gap or an exchange. How the devices'
    // events mix with each other is left open.
    for (const auto& [device, list] : seen) {
        ASSERT_EQ(list.size(), std::size_t(kPerThread)) << device;
        for (int i = 0; i < kPerThread; ++i)
            ASSERT_EQ(list[std::size_t(i)], i) << "device " << device;
    }
}

TEST_F(GlobalLogicTest, PlaybackLogStateFollowsPlaybacksAndTheirEnd)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    QSignalSpy pos(logic, &CGlobalLogic::playbackTimePos);
    // The window goes in the second pointer and the source in c, the same places the playback
    // button row of the callback table uses.
    const auto step = [&](int window, int source) {
        Fire(Msg_VideoWindowControl, VideoWindowControlEvent_ChangeBtnState, 3, 0, 0, nullptr, Number(window),
             source);
    };
    // The state changes when the queued event is handled, not when it is fired, so it has to be
    // awaited.
    const auto handled = [&](int window, int state) {
        return waitForGui([&] { return logic->playbackLogState(window) == state; });
    };
    // Source 1 puts the window's log state to 1 and source 0 puts it to 2; the end of the playback
    // brings it back to 0.
    step(256, 1);
    EXPECT_TRUE(handled(256, 1));
    step(256, 0);
    EXPECT_TRUE(handled(256, 2));
    // Another window plays a device's recording beside it.
    step(257, 1);
    EXPECT_TRUE(handled(257, 1));
    // The third argument holds two numbers in one: with 1 in the upper half and 77 in the lower,
    // the signal must carry 77 alone and not 4294967373.
    CGlobalLogic::PlayEndCallBack(256, 500, (int64_t(1) << 32) | 77, logic);
    // A position of -1 reports the end of the playback. It must clear the state of window 256 and
    // leave that of window 257, which is still playing, at 1.
    CGlobalLogic::PlayEndCallBack(256, -1, 0, logic);
    EXPECT_TRUE(handled(256, 0));
    EXPECT_EQ(logic->playbackLogState(257), 1);
    // Both calls are announced as positions, the end included, and they arrive in the order in
    // which they were made.
    ASSERT_TRUE(waitForGui([&] { return pos.count() == 2; }));
    EXPECT_EQ(pos[0].value(1).toLongLong(), 500);
    EXPECT_EQ(pos[0].value(2).toLongLong(), 77);
    EXPECT_EQ(pos[1].value(1).toLongLong(), -1);
}

TEST_F(GlobalLogicTest, RecordsStillQueuedReachTheLogFileWhenTheFacadeEnds)
{
    // The closing logout is written just before the program ends: the facade's end must not drop it.
    constexpr int kRecords = 200;
    const QByteArray marker = "closing";
    CSqlLogManager* store = CSqlLogManager::Instance();
    for (int i = 0; i < kRecords; ++i) {
        Olvar_LogInfo info{};
        info.type = LogTypeOperation;
        info.subType = LogType_Operation_Logout;
        info.time = ToLogTime(QDateTime::currentDateTime());
        // DescrInfo is a fixed array, so the copy is given its size. The marker in it is what the
        // query below finds these records by.
        CopyFixedText(info.DescrInfo, sizeof info.DescrInfo, marker);
        // A result of 1 says that the record was accepted; whether it has reached the file is
        // settled after the facade has ended.
        ASSERT_EQ(store->writeLog(info), 1);
    }
    // The file is read straight after this call without any waiting, so the records still queued
    // must have been written by the time it returns.
    CGlobalLogic::Uninstance();
    // The value stays at -1 if the query fails, which tells that case from a log that was read and
    // holds no such record.
    int written = -1;
    {
        // The query and the connection are confined to this block so that they are gone when
        // removeDatabase is called below.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
        db.setDatabaseName(CKorviPaths::DataRoot() + QStringLiteral("/data/users/admin/logs.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // Counting by the marker leaves out other operation records that may be in the same log.
        query.prepare(QStringLiteral("select count(*) from operateLogInfo where Info = :marker"));
        query.bindValue(QStringLiteral(":marker"), QString::fromLatin1(marker));
        if (query.exec() && query.next())
            written = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("check"));
    EXPECT_EQ(written, kRecords);
}

TEST(GlobalLogicTexts, ErrorTextsAndScreenSplitCodes)
{
    // This test has no fixture that would prepare the application, so it sees to that itself.
    WidgetTestKit::ensureApp();
    // The last two pairs are codes without a text of their own. Among them is 0, which does not
    // count as success here: that is 1.
    const std::vector<std::pair<int, const char*>> errors = {
        {1, "Success"},
        {-100, "Saved; it takes effect after the device restarts"},
        {-1, "Invalid Param"},
        {-3, "Offline"},
        {-13, "A device with this IP already exists"},
        {-28, "In the blacklist"},
        {-50, "Not an ONVIF device (HTTP 404)"},
        {-51, "The device answered with a fault"},
        {-10, "Unknown error"},
        {0, "Unknown error"}};
    for (const auto& [code, text] : errors)
        EXPECT_EQ(CGlobalLogic::parseError(code), QString::fromLatin1(text)) << code;
    // Upgrade results have a table of their own, and a positive code is not enough for success: 1
    // is, 2 is unknown.
    const std::vector<std::pair<int, const char*>> upgrade = {
        {1, "Success"}, {0, "Unknown error"}, {-11805, "Invalid Format"}, {2, "Unknown error"}};
    for (const auto& [code, text] : upgrade)
        EXPECT_EQ(CGlobalLogic::getUpgradeError(code), QString::fromLatin1(text)) << code;
    // The pairs sit on both sides of the steps: up to 4 windows give code 2, 5 to 8 give 3,
    // exactly 9 gives 4 and 10 starts code 5. Counts of zero and below fall back to the single
    // window's code 1.
    const std::vector<std::pair<int, int>> splits = {{0, 1},  {1, 1},  {2, 2},  {4, 2},  {5, 3},
                                                     {8, 3},  {9, 4},  {10, 5}, {16, 5}, {17, 6},
                                                     {25, 6}, {26, 7}, {64, 7}, {-3, 1}};
    for (const auto& [windows, code] : splits)
        EXPECT_EQ(CGlobalLogic::screenDivCode(windows), code) << windows;
}

TEST_F(GlobalLogicTest, FailedAdditionsAnnounceNothing)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    QSignalSpy groups(logic, &CGlobalLogic::groupAdded);
    QSignalSpy removed(logic, &CGlobalLogic::groupRemoved);
    // The first addition has to succeed, since the second one is refused just because the name is
    // taken. The count of announcements must then still be 1.
    const int group = logic->addGroup(QStringLiteral("Hall"));
    ASSERT_GT(group, 0);
    EXPECT_EQ(groups.count(), 1);
    EXPECT_LT(logic->addGroup(QStringLiteral("Hall")), 0);
    EXPECT_EQ(groups.count(), 1);
    // A missing output argument is answered with -1 and not written through.
    EXPECT_EQ(logic->getGroupList(nullptr, nullptr), -1);
    EXPECT_EQ(logic->getDeviceInfo(1, nullptr), -1);
    EXPECT_GT(logic->removeGroup(group), 0);
    EXPECT_EQ(removed.count(), 1);

    QSignalSpy records(logic, &CGlobalLogic::recordSearched);
    const QDateTime now = QDateTime::currentDateTime();
    // The search finds nothing, yet the signal still comes once, during the call itself, so that
    // whoever waits for the result is told. A count of -1 marks the failure.
    logic->queryLocalRecordByChannel(1, 0, now.addDays(-1), now, 0);
    ASSERT_EQ(records.count(), 1);
    EXPECT_EQ(records[0].value(3).toInt(), -1);
    // The record that goes with the failure must be zeroed, so a receiver that reads it gets no
    // device and an empty name.
    const Olvar_RecordInfo empty = records[0].value(2).value<Olvar_RecordInfo>();
    EXPECT_EQ(empty.lDevID, 0);
    EXPECT_EQ(empty.sFileName[0], '\0');
}

// A large site: more groups and more devices in one group than one fixed read would hold all reach the
// tree, and removing the group removes every one of its devices.
TEST_F(GlobalLogicTest, DeviceListsReachEveryGroupAndEveryDeviceOfALargeSite)
{
    // The devices are spread over two parts of their address, 250 to each value of the third:
    // device 519 gets 519 / 250 = 2 and 519 % 250 + 1 = 20. No two devices share an address that
    // way.
    constexpr int kGroups = 130;
    constexpr int kDevices = 520;
    CGlobalLogic* logic = CGlobalLogic::Instance();
    QSignalSpy lists(logic, &CGlobalLogic::deviceListLoaded);
    // The signal is expected during updateDeviceList() itself, exactly once. If it comes more
    // often or not at all, the lists are returned empty and the counts below fail.
    const auto loaded = [&] {
        lists.clear();
        logic->updateDeviceList();
        return lists.count() == 1 ? std::make_pair(lists[0].value(0).value<QList<Olvar_DeviceGroupInfo>>(),
                                                   lists[0].value(1).value<QList<Olvar_DeviceInfo>>())
                                  : std::make_pair(QList<Olvar_DeviceGroupInfo>(), QList<Olvar_DeviceInfo>());
    };
    // Groups that exist beforehand are counted first, so the check measures just what this test
    // adds.
    const qsizetype groupsBefore = loaded().first.count();
    // Keeps the number of the group added last; the devices all go into that one, and it is the
    // one removed at the end.
    int group = 0;
    for (int g = 0; g < kGroups; ++g) {
        group = logic->addGroup(QStringLiteral("Floor %1").arg(g));
        ASSERT_GT(group, 0) << g;
    }
    // Addresses where nothing listens, so every login is refused at once.
    for (int n = 0; n < kDevices; ++n)
        ASSERT_GT(logic->addDevice(group, DeviceLoginType_Addr,
                                   QStringLiteral("127.2.%1.%2").arg(n / 250).arg(n % 250 + 1), 1, QString(),
                                   QStringLiteral("admin"), QStringLiteral("admin"),
                                   QStringLiteral("recorder %1").arg(n), DeviceVendor_Olv),
                  0)
            << n;

    const auto [groups, devices] = loaded();
    EXPECT_EQ(groups.count(), groupsBefore + kGroups);
    ASSERT_EQ(devices.count(), kDevices);
    // The last device in the list is the one a read that stops early would lose, so its group is
    // checked besides the count.
    EXPECT_EQ(devices.last().lGroupID, group);

    // The spy is made after the additions, and the removal must announce 520 devices by the time
    // removeGroup returns.
    QSignalSpy removed(logic, &CGlobalLogic::deviceRemoved);
    ASSERT_GT(logic->removeGroup(group), 0);
    EXPECT_EQ(removed.count(), kDevices);
}

// Live view against a simulated device: the connection, the window, the channel dropped with the
// device, and the same window opened again once the device is back.
TEST_F(GlobalLogicTest, DroppedLiveWindowsReopenWhenTheirDeviceReturns)
{
    startDevices(1);
    CGlobalLogic* logic = CGlobalLogic::Instance();
    // The alarm injected at the end of the test is a motion alarm, which the facade passes on just
    // while this switch is on.
    CMainIni::EnableMotionDetect(true);
    QList<long> connected, disconnected, shown;
    QList<Olvar_LogInfo> alarms;
    QObject::connect(logic, &CGlobalLogic::deviceConnected, [&](long d) { connected << d; });
    QObject::connect(logic, &CGlobalLogic::deviceDisconected, [&](long d) { disconnected << d; });
    // Failed opens are left out, so the list grows by one entry for each time a picture really
    // came up.
    QObject::connect(logic, &CGlobalLogic::showVideoRsp, [&](int result, long w) {
        if (result >= 0)
            shown << w;
    });
    QObject::connect(logic, &CGlobalLogic::alarmInfo, [&](Olvar_LogInfo a) { alarms << a; });

    const int dev = addSimDevice(0, QStringLiteral("door"));
    ASSERT_GT(dev, 0);
    // The packed form in which showVideoRsp names channel and device; with channel 0 it equals the
    // device number.
    const long param = (long(kLiveChannel) << 24) | dev;
    ASSERT_EQ(logic->createPlayWindow(kLiveWindow, 0x1000 + kLiveWindow, 0), 0);
    // The first open logs the device in; the page opens again on the connection.
    logic->startRealPlay(dev, kLiveChannel, kLiveWindow, StreamType_Extra);
    ASSERT_TRUE(waitForGui([&] { return connected.contains(dev) || shown.contains(param); }, 30000ms));
    if (!shown.contains(param))
        logic->startRealPlay(dev, kLiveChannel, kLiveWindow, StreamType_Extra);
    ASSERT_TRUE(waitForGui([&] { return shown.contains(param); }, 30000ms));
    ASSERT_EQ(CGlobalData::Instance()->GetRealPlayingChannelCount(), 1);

    // The first opening is already in the list. The reopening is recognised later by the list
    // growing beyond this size, not by the value being in it.
    const qsizetype before = shown.size();
    // A refused login attempt announces a disconnection too.
    disconnected.clear();
    m_sim->StopDevice(0);
    ASSERT_TRUE(waitForGui([&] { return disconnected.contains(dev); }, 30000ms));
    // The engine reports the channel it dropped with the device; when it has not named this one, the
    // report is given here as the engine gives it.
    if (!waitForGui(
            [&] {
                // The window and the stream are not needed yet, so null is passed for both and the
                // answer is just whether the channel is noted for reopening.
                return CGlobalData::Instance()->IsRealPlayReconnectItem(dev, kLiveChannel, nullptr, nullptr);
            },
            5000ms))
        CGlobalLogic::ClientMsgCallback(Msg_ChannelControl, ChannelControlEvent_DisConnectByDevice, dev,
                                        kLiveChannel, kLiveWindow, nullptr, nullptr, StreamType_Extra, logic);
    // Both start at -1, which is neither the expected window nor a stream, so values that were not
    // filled in are noticed.
    int window = -1, stream = -1;
    ASSERT_TRUE(waitForGui([&] {
        return CGlobalData::Instance()->IsRealPlayReconnectItem(dev, kLiveChannel, &window, &stream);
    }));
    EXPECT_EQ(window, kLiveWindow);
    EXPECT_EQ(stream, StreamType_Extra);
    // A channel that waits for its device no longer counts as playing, so it must not be in both
    // lists at once.
    EXPECT_EQ(CGlobalData::Instance()->GetRealPlayingChannelCount(), 0);

    ASSERT_TRUE(m_sim->StartDevice(0));
    // The test does not call startRealPlay again after the device has returned: the new picture
    // has to come from the facade reopening the channel by itself.
    ASSERT_TRUE(waitForGui([&] { return shown.size() > before && shown.last() == param; }, 60000ms));
    const QList<REAL_PLAY_INFO*> playing = CGlobalData::Instance()->GetRealPlayingList();
    ASSERT_EQ(playing.size(), 1);
    // The reopened channel must be back in its old window with the stream it had, the extra one,
    // and not with a default.
    EXPECT_EQ(playing[0]->nWndNo, kLiveWindow);
    EXPECT_EQ(playing[0]->nStream, StreamType_Extra);

    // The alarm shows that the renewed connection carries more than video: events of the device
    // reach the facade again.
    ASSERT_EQ(m_sim->InjectAlarm(0, kLiveChannel, CDevSim::kMotionEvent, 1), 1);
    ASSERT_TRUE(waitForGui([&] { return !alarms.isEmpty(); }, 30000ms));
    EXPECT_EQ(alarms[0].subType, AlarmType_Motion);
    EXPECT_EQ(alarms[0].lDevID, dev);
    EXPECT_EQ(alarms[0].nChannel, kLiveChannel);
}

// The files of the data a start and a login open, each damaged its own way.
class DamagedStoresAtLogin : public WidgetTest
{
protected:
    // The facade ends first, since its end still writes queued records through the log store.
    // Removing the shared objects makes a later test start with new ones and not with stores
    // opened in this home.
    void TearDown() override
    {
        CGlobalLogic::Uninstance();
        CSqlLogManager::Uninstance();
        CGlobalData::UnInstance();
        CAlarmSound::UnInstance();
        FancyMessageBox::UnInstance();
    }
};

// Returns the permission bits with the file type masked out, or -1 if the file cannot be examined,
// which matches no expected mode.
int ModeOf(const QString& path)
{
    struct stat info = {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

TEST_F(DamagedStoresAtLogin, EachIsNamedInAWindowKeptAsItWasAndReplacedByANewOne)
{
    const QString users = home() + "/data/users";
    const QString admin = users + "/admin";
    ASSERT_TRUE(QDir().mkpath(admin));
    // The log store is damaged in another way than the rest: it is a sound SQLite file whose table
    // has the right name but the wrong columns, so opening it alone does not show the damage.
    QSqlDatabase::addDatabase("QSQLITE", "foreign").setDatabaseName(admin + "/logs.db");
    {
        QSqlDatabase db = QSqlDatabase::database("foreign");
        ASSERT_TRUE(QSqlQuery(db).exec("create table operateLogInfo(id INTEGER, what TEXT)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("foreign");
    // Maps each path to the exact bytes written there, which are compared again at the end. The
    // binary content is given with its length of 4 because it contains a zero byte, at which a
    // plain string would stop.
    std::map<QString, QByteArray> damaged = {
        // Empty: a new store here would be the factory administrator without a word.
        {users + "/users.db", QByteArray()},
        {admin + "/devices.db", QByteArray("not a store ").repeated(200)},
        {admin + "/config.ini", "[System\nLogSavingdays=30\n"},
        {home() + "/config.ini", QByteArray("\x01\x02\x00\xff", 4).repeated(30)},
    };
    for (const auto& [path, content] : damaged) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    {
        // This file's bytes come from SQLite and are read back here. The entry is added after the
        // writing loop, which would otherwise have opened and rewritten the file.
        QFile logs(admin + "/logs.db");
        ASSERT_TRUE(logs.open(QIODevice::ReadOnly));
        damaged[admin + "/logs.db"] = logs.readAll();
    }

    // Every window the operator is shown is read and closed.
    QStringList shown;
    QTimer reader;
    // A modal window runs an event loop of its own, and the timer keeps firing inside it. So the
    // windows are read and closed even while the login below is held up by them.
    QObject::connect(&reader, &QTimer::timeout, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        QString text;
        for (QLabel* label : box->findChildren<QLabel*>())
            text += label->text();
        shown << text;
        QTest::keyClick(box, Qt::Key_Escape);
    });
    reader.start(10);
    // The program's first setting read, as its start-up makes it, then the login, which loads the data
    // and writes its log record.
    ShowDamagedFilesInWindows();
    CMainIni::currentLanguage();
    // The login has to succeed although the user store was damaged, which shows that a new store
    // had taken its place by then.
    ASSERT_EQ(CGlobalLogic::Instance()->userLogin("admin", "qorvu", Account_Local, nullptr), 1);
    const auto named = [&](const QString& path) {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const QString& text) { return text.contains(path + " is damaged"); });
    };
    EXPECT_TRUE(waitForGui(
        [&] {
            // Not every file needs to have been named when the login returns, as the log record is
            // written on its own time; hence the wait until each path has appeared in a window.
            return std::all_of(damaged.begin(), damaged.end(), [&](const auto& f) { return named(f.first); });
        },
        60000ms))
        << shown.join('\n').toStdString();

    for (const auto& [path, content] : damaged) {
        const QFileInfo info(path);
        // Exactly one file set aside is expected for each path: none would mean the data was lost,
        // two that the same damage was handled twice.
        const QStringList aside = info.dir().entryList({info.fileName() + ".damaged-*"});
        ASSERT_EQ(aside.size(), 1) << path.toStdString();
        QFile kept(info.dir().filePath(aside[0]));
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The bytes must be those from before the start, so nothing may have been repaired or
        // written in the damaged file before it was moved.
        EXPECT_EQ(kept.readAll(), content) << path.toStdString();
    }
    // The program goes on with new stores of its own, closed to other users.
    EXPECT_TRUE(waitForGui([&] { return QFileInfo::exists(admin + "/logs.db"); }, 60000ms));
    // Mode 0600 lets the owner alone read and write the new stores, and 0700 on the directory
    // keeps other users from entering it.
    for (const char* store : {"/users.db", "/admin/devices.db", "/admin/logs.db"})
        EXPECT_EQ(ModeOf(users + store), 0600) << store;
    EXPECT_EQ(ModeOf(admin), 0700);
}

} // namespace
