// The program's own start against devsim: whatever start-up forgets to wire (the alarm tip's count, the
// alarm sounds, the device status pass, the facade's toasts, the damaged-file window) shows here, as no test
// that wires things itself can show it.
#include "app/CFuncWidgetManager.h"
#include "app/KorviMain.h"
#include "core/CAlarmSound.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "kit/CModelManager.h"
#include "kit/FancyMessageBox.h"
#include "kit/FunctionWidget.h"
#include "mainwnd/CDesktopInfoTipWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CLoginDlg.h"

#include "DevsimTestKit.h"
#include "LogCapture.h"
#include "ProgramOperator.h"
#include "TempHome.h"
#include "UnopenableFile.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMovie>
#include <QPointer>
#include <QScreen>
#include <QStandardItemModel>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <functional>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int kAlarmRepeatMs = 1000;

class StartUp : public TempHome
{};

TEST_F(StartUp, TheProgramsStartCountsAlarmsOnTheTipPlaysTheirSoundAndRunsTheStatusPass)
{
    {
        QFile config(home() + QStringLiteral("/config.ini"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[GUI]\nshowwizard=false\n[AlarmGlobal]\nMotionDetect=true\nSoundMD=true\n");
    }
    // A recorder: the status pass asks every logged-in device but an IP camera for its channel names.
    std::unique_ptr<CDevSim> sim =
        StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.deviceType = DeviceType_DVR; });
    ASSERT_TRUE(sim);

    QString soundPath;
    QString played;
    QString tipBefore;
    QString tipAfter;
    bool animated = false;
    bool toasted = false;
    std::atomic<long> device{0};
    std::atomic<bool> passAsked{false};
    QElapsedTimer alarmClock;
    QPointer<CModelManager> models;

    // Quiet by default: the whole start, login and alarm let no trace through.
    const LogCapture log;
    QList<Operator::Step> steps;
    steps.append(LoginStep());
    steps.append({"the main window with the alarm tip",
                  [] { return mainWindow() != nullptr && shownTip() != nullptr; },
                  [&] {
                      soundPath = CGlobalData::Instance()->GetSoundPath();
                      models = CModelManager::Instance();
                      tipBefore = shownTip()->infoLabel()->text();
                      // Only the status thread asks from a thread of its own.
                      QObject::connect(
                          CModelManager::Instance(), &CModelManager::getChannelName, qApp,
                          [&](long asked, char*) {
                              if (asked == device && QThread::currentThread() != qApp->thread())
                                  passAsked = true;
                          },
                          Qt::DirectConnection);
                      // As the device manager adds it, then a live view opens it.
                      CGlobalLogic* logic = CGlobalLogic::Instance();
                      device = logic->addDevice(
                          0, DeviceLoginType_Addr, QString::fromStdString(sim->DeviceAddress(0)),
                          sim->DevicePort(0), QString(), QStringLiteral("admin"), QStringLiteral("admin"),
                          QStringLiteral("Gate"), DeviceVendor_Olv);
                      logic->playDevice(device, 0, 0, 1, 0);
                  }});
    steps.append({"the device's login",
                  [&] {
                      Olvar_DeviceInfo info;
                      return device > 0 && CGlobalLogic::Instance()->getDeviceInfo(device, &info) == 1 &&
                             info.loginHandle > 0;
                  },
                  [] {}});
    steps.append({"the tip's count of the alarm",
                  [&] {
                      // The device subscribes to alarms just after its login; a motion alarm
                      // repeats until one arrives.
                      if (!alarmClock.isValid() || alarmClock.elapsed() >= kAlarmRepeatMs) {
                          sim->InjectAlarm(0, 0, CDevSim::kMotionEvent, 1);
                          alarmClock.start();
                      }
                      return shownTip()->infoLabel()->text() != QLatin1String("0");
                  },
                  [&] {
                      tipAfter = shownTip()->infoLabel()->text();
                      animated = shownTip()->movie()->state() == QMovie::Running;
                      played = CAlarmSound::Instance()->lastPlayed();
                  }});
    // What the facade has to tell the operator reaches its toast.
    steps.append({"the status pass", [&] { return passAsked.load(); },
                  [&] { CGlobalLogic::Instance()->rebootDevice(device); }});
    steps.append({"the reboot's toast",
                  [] { return FancyMessageBox::Instance()->text() == QStringLiteral("Device rebooted"); },
                  [&] { toasted = true; }});
    steps.append(CloseSteps());
    const QString failed = RunProgram(steps);

    EXPECT_EQ(failed, QString()) << "the operator waited in vain for " << failed.toStdString();
    // The sounds the alarm settings name lie in the folder start-up gave.
    EXPECT_TRUE(soundPath.endsWith(QStringLiteral("/sound/English/"))) << soundPath.toStdString();
    for (const char* file : {"motion.wav", "cover.wav", "lost.wav", "outAlarm.wav"}) {
        QFile wav(soundPath + QLatin1String(file));
        ASSERT_TRUE(wav.open(QIODevice::ReadOnly)) << file;
        const QByteArray head = wav.read(12);
        EXPECT_TRUE(head.startsWith("RIFF") && head.endsWith("WAVE")) << file;
        EXPECT_GT(wav.size(), 1000) << file;
    }
    EXPECT_EQ(played, soundPath + QStringLiteral("motion.wav"));
    EXPECT_EQ(tipBefore, QStringLiteral("0"));
    EXPECT_GE(tipAfter.toInt(), 1) << tipAfter.toStdString();
    EXPECT_TRUE(animated);
    EXPECT_TRUE(passAsked.load());
    EXPECT_TRUE(toasted);
    // The shutdown releases the device models with the rest of the program.
    EXPECT_TRUE(models.isNull()) << "the model owner outlived the program's shutdown";
    EXPECT_TRUE(log.Traces().isEmpty()) << log.Traces().join('\n').toStdString();
}

// Runs the action inside the login's wait for the engine: the dialog is disabled while the login runs,
// and what is posted then comes before the login's end.
class WhileLoggingIn : public QObject
{
public:
    WhileLoggingIn(QWidget* login, std::function<void()> action) : QObject(login), m_action(std::move(action))
    {
        login->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* login = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::EnabledChange && !login->isEnabled() && m_action) {
            QTimer::singleShot(0, this, std::exchange(m_action, {}));
        }
        return false;
    }

private:
    std::function<void()> m_action;
};

bool LoggedIn(long device)
{
    Olvar_DeviceInfo info;
    return device > 0 && CGlobalLogic::Instance()->getDeviceInfo(device, &info) == 1 && info.loginHandle > 0;
}

// What a tree or list shows of a device, or why it does not show it as connected.
QString ConnectedIn(int type, long device, long group)
{
    CModelManager* models = CModelManager::Instance();
    QStandardItem* item = models->findDeviceItem(type, device);
    if (item == nullptr)
        return QStringLiteral("not listed");
    if (type == ModelType_DeviceListAdded) {
        const QString status = models->getModel(type)->item(item->row(), 5)->text();
        return status == QStringLiteral("Connected") ? QString() : status;
    }
    if (item->parent() == nullptr || item->parent()->data(NIDRole).toLongLong() != group)
        return QStringLiteral("outside its group");
    return item->data(CommandRole).toInt() > 0 ? QString() : QStringLiteral("not connected");
}

TEST_F(StartUp, StoredDevicesThatLogInDuringTheLoginShowConnectedInTheDeviceListTheLiveTreeAndTheTVWallTrees)
{
    {
        QFile config(home() + QStringLiteral("/config.ini"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write("[GUI]\nshowwizard=false\n");
    }
    // A decoder with analog and digital channels and a camera, in a group of their own.
    std::unique_ptr<CDevSim> sim = StartDevSim(2, [](int index, DevsimDeviceConfig& c) {
        if (index == 0) {
            c.deviceType = DeviceType_HVR;
            c.channels.resize(2);
            c.digitalChannels = 2;
        }
    });
    ASSERT_TRUE(sim);
    long group = 0;
    long decoder = 0;
    long camera = 0;
    QList<Operator::Step> first = {LoginStep()};
    first.append({"the main window", [] { return mainWindow() != nullptr; },
                  [&] {
                      CGlobalLogic* logic = CGlobalLogic::Instance();
                      group = logic->addGroup(QStringLiteral("Wall"));
                      const auto add = [&](int i, const char* name) {
                          return logic->addDevice(
                              int(group), DeviceLoginType_Addr, QString::fromStdString(sim->DeviceAddress(i)),
                              sim->DevicePort(i), QString(), QStringLiteral("admin"), QStringLiteral("admin"),
                              QLatin1String(name), DeviceVendor_Olv);
                      };
                      decoder = add(0, "Decoder");
                      camera = add(1, "Camera");
                  }});
    first.append({"the devices' first login", [&] { return LoggedIn(decoder) && LoggedIn(camera); }, [] {}});
    first.append(CloseSteps());
    ASSERT_EQ(RunProgram(first), QString());
    ASSERT_GT(group, 0);

    // The restart: the engine logs the stored devices in while the login dialog still waits for the
    // user's login, before the program goes on to its main window.
    int heard = 0;
    QHash<int, QHash<long, QString>> shown;
    const QList<int> types = {ModelType_DeviceListAdded, ModelType_DeviceTreeNormal, ModelType_DeviceTreeNVR,
                              ModelType_DeviceTreeIPCAndDVR};
    const auto state = [&] {
        shown.clear();
        for (int type : types) {
            shown[type][decoder] = ConnectedIn(type, decoder, group);
            if (type != ModelType_DeviceTreeNVR)
                shown[type][camera] = ConnectedIn(type, camera, group);
        }
        for (const QHash<long, QString>& devices : shown)
            for (const QString& why : devices)
                if (!why.isEmpty())
                    return false;
        return true;
    };
    QList<Operator::Step> restart = {LoginStep([&] {
        QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::deviceConnected, qApp,
                         [&](long device) { heard += device == decoder || device == camera ? 1 : 0; });
        // Once the login is under way, its wait is held until both connections have reached the
        // program.
        auto* login = qobject_cast<CLoginDlg*>(QApplication::activeModalWidget());
        new WhileLoggingIn(login, [&heard] {
            QElapsedTimer clock;
            clock.start();
            while (heard < 2 && clock.elapsed() < kStepBoundMs)
                QCoreApplication::processEvents(QEventLoop::AllEvents, kPollMs);
        });
    })};
    restart.append({"every device connected in the device list, the live tree and the TV wall trees",
                    [&] { return mainWindow() != nullptr && state(); }, [] {}});
    restart.append(CloseSteps());
    const QString failed = RunProgram(restart);

    EXPECT_EQ(heard, 2) << "the connections did not come during the login";
    EXPECT_EQ(failed, QString()) << "the operator waited in vain for " << failed.toStdString();
    const char* const names[] = {"device list", "live tree", "decoder tree", "camera tree"};
    for (int t = 0; t < types.size(); ++t)
        for (auto it = shown[types[t]].cbegin(); it != shown[types[t]].cend(); ++it)
            EXPECT_EQ(it.value(), QString())
                << names[t] << ": " << (it.key() == decoder ? "decoder" : "camera");
}

TEST_F(StartUp, ADamagedSettingsFileIsNamedInAWindowBeforeTheLogin)
{
    const QString file = home() + QStringLiteral("/config.ini");
    const QByteArray damaged = QByteArray("\x01\x02\x00\xff", 4).repeated(30);
    {
        QFile config(file);
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(damaged);
    }

    QString shown;
    bool textCut = true;
    int boxWidth = 0;
    int screenWidth = 0;
    // The notice is also written to the log.
    const LogCapture log;
    QList<Operator::Step> steps;
    steps.append({"the damaged-file window",
                  [] {
                      QWidget* box = QApplication::activeModalWidget();
                      return box != nullptr && qobject_cast<CLoginDlg*>(box) == nullptr;
                  },
                  [&] {
                      QWidget* box = QApplication::activeModalWidget();
                      for (QLabel* label : box->findChildren<QLabel*>()) {
                          shown += label->text();
                          // Every line of the notice, the set-aside name among them, within the box.
                          if (!label->text().isEmpty() && label->pixmap().isNull())
                              textCut = label->heightForWidth(label->width()) > label->height() ||
                                        (!label->wordWrap() && label->sizeHint().width() > label->width());
                      }
                      boxWidth = box->frameGeometry().width();
                      screenWidth = box->screen()->availableGeometry().width();
                      QTest::keyClick(box, Qt::Key_Escape);
                  }});
    steps.append({"the login dialog",
                  [] { return qobject_cast<CLoginDlg*>(QApplication::activeModalWidget()) != nullptr; },
                  [] { QApplication::activeModalWidget()->close(); }});
    const QString failed = RunProgram(steps);

    EXPECT_EQ(failed, QString()) << "the operator waited in vain for " << failed.toStdString();
    EXPECT_TRUE(shown.contains(file + QStringLiteral(" is damaged"))) << shown.toStdString();
    // A long notice wraps, narrower than the screen.
    EXPECT_FALSE(textCut);
    EXPECT_GT(boxWidth, 0);
    EXPECT_LE(boxWidth, screenWidth);
    const QStringList aside = QDir(home()).entryList({QStringLiteral("config.ini.damaged-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QDir(home()).filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
}

// A data root that takes no file is no second start: the program names the folder and why, and ends.
TEST_F(StartUp, ADataRootThatCannotBeWrittenIsNamedWithItsReasonAtStart)
{
    const CUnopenableFile readOnly(home());
    ASSERT_TRUE(readOnly.isSet());
    // What the system answers the program's lock file there.
    const QByteArray probe = QFile::encodeName(home() + QStringLiteral("/probe"));
    const int fd = ::open(probe.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    if (fd >= 0)
        ::close(fd);
    ASSERT_LT(fd, 0) << "the folder still takes new files";

    QString shown;
    QList<Operator::Step> steps;
    steps.append({"the start-up notice", [] { return QApplication::activeModalWidget() != nullptr; },
                  [&] {
                      QWidget* box = QApplication::activeModalWidget();
                      if (qobject_cast<CLoginDlg*>(box) == nullptr)
                          for (QLabel* label : box->findChildren<QLabel*>())
                              shown += label->text();
                      QTest::keyClick(box, Qt::Key_Escape);
                  }});
    const QString failed = RunProgram(steps);

    EXPECT_EQ(failed, QString()) << "the operator waited in vain for " << failed.toStdString();
    EXPECT_TRUE(shown.contains(home())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(reason)) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QStringLiteral("is running"))) << shown.toStdString();
}

} // namespace
