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
#include "TempHome.h"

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
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

namespace {

constexpr int kPollMs = 20;
constexpr int kAlarmRepeatMs = 1000;
// The status pass runs every 30 seconds; a step waits longer than one pause.
constexpr qint64 kStepBoundMs = 75000;

// The operator at the program's keyboard: steps run in order, each once its condition holds.
class Operator : public QObject
{
public:
    struct Step
    {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    Operator(QList<Step> steps, QString* failed) : QObject(qApp), m_steps(std::move(steps)), m_failed(failed)
    {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, &Operator::poll);
        timer->start(kPollMs);
        m_clock.start();
    }

private:
    void poll()
    {
        if (m_steps.isEmpty())
            return;
        if (m_steps.first().ready()) {
            const Step step = m_steps.takeFirst();
            step.act();
            m_clock.restart();
            return;
        }
        if (m_clock.elapsed() < kStepBoundMs)
            return;
        *m_failed = QString::fromLatin1(m_steps.first().what);
        m_steps.clear();
        QCoreApplication::exit(1);
    }

    QList<Step> m_steps;
    QString* m_failed;
    QElapsedTimer m_clock;
};

CKorviMainWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<CKorviMainWidget*>(w);
        if (window != nullptr && window->isVisible())
            return window;
    }
    return nullptr;
}

CDesktopInfoTipWidget* shownTip()
{
    if (!CFuncWidgetManager::hasFuncWidget(Widget_DesktopAlarmTip))
        return nullptr;
    auto* tip = qobject_cast<CDesktopInfoTipWidget*>(
        CFuncWidgetManager::Instance()->getFuncWidget(Widget_DesktopAlarmTip));
    return tip != nullptr && tip->isVisible() ? tip : nullptr;
}

// Runs the program as its main does while the operator takes the steps; what the operator waited for in
// vain, or nothing.
QString RunProgram(const QList<Operator::Step>& steps)
{
    QString failed;
    char name[] = "korvi-startup-test";
    char* argv[] = {name, nullptr};
    int argc = 1;
    KorviMain(argc, argv, [&] { new Operator(steps, &failed); });
    return failed;
}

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
    steps.append({"the login dialog",
                  [] { return qobject_cast<CLoginDlg*>(QApplication::activeModalWidget()) != nullptr; },
                  [] {
                      auto* login = qobject_cast<CLoginDlg*>(QApplication::activeModalWidget());
                      QTest::keyClicks(login->passwordEdit(), QStringLiteral("qorvu"));
                      login->acceptButton()->click();
                  }});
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
    // The close asks first; "Yes" confirms it.
    steps.append({"the close", [] { return true; },
                  [] { QTimer::singleShot(0, qApp, [] { mainWindow()->close(); }); }});
    steps.append({"the close question", [] { return QApplication::activeModalWidget() != nullptr; },
                  [] {
                      for (QAbstractButton* b :
                           QApplication::activeModalWidget()->findChildren<QAbstractButton*>())
                          if (b->text() == QStringLiteral("Yes") && b->isVisible())
                              b->click();
                  }});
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

} // namespace
