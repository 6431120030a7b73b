#include "app/KorviMain.h"

#include "app/CFuncWidgetManager.h"
#include "app/CSingleInstance.h"
#include "app/CTerminationSignals.h"
#include "app/CommandLine.h"
#include "app/CrashHandling.h"
#include "app/OperatorNotices.h"
#include "app/RestartRequest.h"
#include "app/ResumePreviewPages.h"
#include "core/AppName.h"
#include "core/CAppVersionInfo.h"
#include "core/CAutoCapture.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "core/ClientLog.h"
#include "core/ResumePreview.h"
#include "ini/CMainIni.h"
#include "kit/CMessageBox.h"
#include "kit/CModelManager.h"
#include "kit/CSearchDeviceThread.h"
#include "kit/CStyleManager.h"
#include "kit/FunctionWidget.h"
#include "mainwnd/CDesktopInfoTipWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CLoginDlg.h"
#include "mainwnd/CMainTabBar.h"
#include "mainwnd/CWizardDlg.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "PrivatePath.h"
#include "kit/CenterOnDesktop.h"
#include "mainwnd/WindowSize.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QSplashScreen>
#include <QTranslator>

#include <memory>

namespace {
const QSize kDefaultSize(1080, 720);

// The main window while it exists, for an end the system asks for.
QPointer<CKorviMainWidget> g_mainWindow;

// SIGTERM or SIGINT: every open dialog is cancelled, as none may answer for the operator, and the main
// window closes as on the operator's confirmed close; the shutdown then runs as after any close.
void EndAsAsked()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* widget : windows) {
        if (widget->isVisible() && widget->isModal())
            widget->close();
    }
    if (g_mainWindow)
        g_mainWindow->closeForShutdown();
    QCoreApplication::exit(0);
}

// A second start's call: the window the operator works in comes to the front, a question over the
// main window first, then the main window, else the login.
void ShowFrontWindow()
{
    QWidget* front = QApplication::activeModalWidget();
    if (front == nullptr && g_mainWindow && g_mainWindow->isVisible())
        front = g_mainWindow;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (front == nullptr && widget->isVisible() && (type == Qt::Window || type == Qt::Dialog))
            front = widget;
    }
    if (front == nullptr)
        return;
    if (front->isMinimized())
        front->setWindowState(front->windowState() & ~Qt::WindowMinimized);
    front->raise();
    front->activateWindow();
}

void loadTranslations(QTranslator& program, QTranslator& qt)
{
    const QString folder = CKorviPaths::ResourcePath(QStringLiteral("translations")) + QStringLiteral("/");
    const QString language = CMainIni::currentLanguage();
    if (program.load(folder + language + QStringLiteral(".qm")))
        QApplication::installTranslator(&program);
    if (qt.load(folder + language + QStringLiteral("_Qt.qm")))
        QApplication::installTranslator(&qt);
}

// The alarm sounds of the language; a language without sounds of its own uses the English ones the
// program ships.
QString soundFolder()
{
    const QString language = CMainIni::currentLanguage();
    if (CKorviPaths::IsSafeName(language)) {
        const QString own = CKorviPaths::ResourcePath(QStringLiteral("sound/") + language);
        if (QFileInfo(own).isDir())
            return own + QLatin1Char('/');
    }
    return CKorviPaths::ResourcePath(QStringLiteral("sound/English")) + QLatin1Char('/');
}

// Start-up from the login to the event loop; returns the loop's exit code, 0 after a cancelled login.
// The folder of a user who restores the live view is kept for the save at shutdown.
int runLoggedIn(CLoginDlg& login, QString& resumeFolder, const CTerminationSignals& termination)
{
    const bool loggedIn = (CMainIni::isAutoLogin() && login.onAccept()) || login.exec() == QDialog::Accepted;
    if (!loggedIn || termination.isRequested())
        return 0;
    QApplication::setQuitOnLastWindowClosed(true);

    std::unique_ptr<QSplashScreen> splash;
    const QPixmap picture(CStyleManager::styleDir() + QStringLiteral("/logos/logo.png"));
    if (!picture.isNull()) {
        splash = std::make_unique<QSplashScreen>(picture);
        splash->show();
        splash->showMessage(QObject::tr("Loading"), Qt::AlignLeft | Qt::AlignBottom, Qt::white);
    }
    CFuncWidgetManager* pages = CFuncWidgetManager::Instance();
    QObject::connect(pages, &CFuncWidgetManager::closeAllWidget, qApp, &QApplication::closeAllWindows);

    CGlobalLogic* logic = CGlobalLogic::Instance();
    Olvar_UserInfo user{};
    logic->getCurrentUser(&user);
    // Built before the main window starts its LAN search, whose finds it proposes.
    std::unique_ptr<CWizardDlg> wizard;
    if (CMainIni::isShowWizard() && user.accountType == Account_Local)
        wizard = std::make_unique<CWizardDlg>(nullptr);
    const Qt::WindowFlags flags = CMainIni::isHasFrame() ? Qt::WindowFlags() : Qt::FramelessWindowHint;
    CKorviMainWidget window(nullptr, flags, Korvi_MainWidgetType_Main, user);
    g_mainWindow = &window;
    logic->updateDeviceList();
    logic->updateViewProjectList();
    window.setWindowTitle(QApplication::applicationName());
    QSize available;
    if (QScreen* screen = QGuiApplication::primaryScreen())
        available = screen->availableGeometry().size();
    // The file may say anything; the window stays on the screen.
    window.setMinimumSize(fitToScreen(CMainIni::minimizeSize(), kDefaultSize, available));
    if (available.isValid())
        window.setMaximumSize(available);
    const QRect desktop = desktopGeometry();
    const QSize size = fitToScreen(CMainIni::lastSize(), kDefaultSize, available);
    window.setGeometry((desktop.width() - size.width()) / 2, (desktop.height() - size.height()) / 2,
                       size.width(), size.height());
    window.showWndStatus(CMainIni::windowStatus());
    if (splash)
        splash->finish(&window);
    // The splash waits for the window with the loop's events before the loop runs, when Qt does not
    // quit on the last window closed: a main window closed meanwhile ends the start-up here.
    if (window.isHidden())
        return 0;
    CModelManager* models = CModelManager::Instance();
    models->StartJudgeDeviceStatusThread();
    QObject::connect(pages, &CFuncWidgetManager::activated, &window, &CKorviMainWidget::OnSystemTrayClicked);

    auto* tip = qobject_cast<CDesktopInfoTipWidget*>(pages->getFuncWidget(Widget_DesktopAlarmTip));
    QObject::connect(tip, &CDesktopInfoTipWidget::showFunction, &window,
                     &CKorviMainWidget::onSelectedFuction);
    QObject::connect(models, &CModelManager::updateUnprocessedAlarmNum, tip,
                     &CDesktopInfoTipWidget::onUpdateUnprocessedInfoNum);
    // Over the tab bar's empty stretch the always-on-top tip hides none of the program's controls.
    window.tabBar()->keepFreeWidth(tip->dockedWidth());
    tip->stayAbove(&window);
    tip->dockTo(window.tabBar()->freeArea());
    tip->show();

    resumeFolder = resume_preview_folder();
    if (!resumeFolder.isEmpty()) {
        CGlobalData::Instance()->SetResumePreviewState(true);
        parse_resume_preview(resumeFolder, &window);
    }
    auto_start_tour(&window);
    // The device manager and the wizard keep the option in the user file, whatever the account type.
    logic->enableAutoModDeviceIP(CIniSettings(CMainIni::userFileOf(QString::fromLocal8Bit(user.name)))
                                     .value(QStringLiteral("System/automodifyip"), false)
                                     .toBool());

    if (wizard) {
        wizard->setParent(&window, wizard->windowFlags());
        QObject::connect(wizard.get(), &CWizardDlg::sig_action, &window,
                         &CKorviMainWidget::onSelectedFuction);
        wizard->show();
    }
    CAutoCapture::Instance()->onAutoCapture(CMainIni::isAutoCapture(), CMainIni::GetAutoCaptureTime());
    // A signal that came during the start-up, before any event loop handed it on, ends it here.
    if (termination.isRequested())
        window.closeForShutdown();
    const int code = termination.isRequested() ? 0 : QApplication::exec();
    // The status pass reads the engine's lists: it ends before the engine does.
    models->StopJudgeDeviceStatusThread();
    wizard.reset();
    delete tip;
    return code;
}
} // namespace

int KorviMain(int argc, char* argv[], const std::function<void()>& started)
{
    if (const std::optional<int> answered = AnswerCommandLine(argc, argv, stdout, stderr))
        return *answered;
    CreateFilesOwnerOnly();
    int code = 0;
    {
        QApplication app(argc, argv);
        // Before anything else can fail.
        InstallCrashHandling();
        ShowDamagedFilesInWindows();
        CTerminationSignals termination;
        QObject::connect(&termination, &CTerminationSignals::requested, &EndAsAsked);
        QApplication::setApplicationName(AppNameFromPath(QApplication::applicationFilePath()));
        QTranslator program;
        QTranslator qt;
        loadTranslations(program, qt);
        CGlobalData::Instance()->SetSoundPath(soundFolder());
        QCoreApplication::addLibraryPath(CKorviPaths::ProgramDir() + QStringLiteral("/plugins"));
        CStyleManager::applySkin();
        if (started)
            started();

        CSingleInstance instance(QApplication::applicationName());
        if (!instance.tryLock()) {
            // Only a lock held by another process means a second start; any other failure is the folder's.
            if (!instance.lockError().isEmpty()) {
                CMessageBox::warning(
                    nullptr, QString(),
                    QObject::tr("%1 cannot start: its data folder %2 cannot be written (%3).")
                        .arg(QApplication::applicationName(), CKorviPaths::DataRoot(), instance.lockError()),
                    QObject::tr("OK"));
                return 1;
            }
            if (instance.askRunningToShow())
                return 0;
            CMessageBox::information(
                nullptr, QString(),
                QStringLiteral("%1 %2").arg(QApplication::applicationName(), QObject::tr("is running")),
                QObject::tr("OK"));
            return 0;
        }
        instance.answerStarts(&ShowFrontWindow);
        // The model owner makes the facade, whose construction starts the engine, before the login:
        // the engine logs the stored devices in during it, and the models hear each connection. The
        // engine's events reach the operator through the event loop, so none comes before this
        // connection.
        CModelManager::Instance();
        ShowFacadeMessagesAsToasts(CGlobalLogic::Instance());
        QString resumeFolder;
        {
            CLoginDlg login(nullptr);
            code = runLoggedIn(login, resumeFolder, termination);
        }
        if (!resumeFolder.isEmpty())
            save_resume_preview(resumeFolder);
        CAutoCapture::UnInstance();
        // The start-up LAN search runs in the engine: it ends before the engine does.
        CSearchDeviceThread* search = CFuncWidgetManager::Instance()->getSearchThread();
        search->cancel();
        search->wait();
        // So does the update check, which asks the engine.
        CAppVersionInfo::Uninstance();
        CGlobalLogic::Uninstance();
        qCDebug(lcClientApp) << "CMainIni::saveData"
                             << "before";
        CMainIni::saveData();
        qCDebug(lcClientApp) << "CFuncWidgetManager::UnInstance"
                             << "before";
        CFuncWidgetManager::Uninstance();
        qCDebug(lcClientApp) << "CModelManager::UnInstance"
                             << "before";
        CModelManager::Uninstance();
        qCDebug(lcClientApp) << "CModelManager::UnInstance"
                             << "after";
        if (code == kRestartExitCode)
            instance.restart(QApplication::applicationFilePath());
    }
    return 0;
}
