/*
 * Builds function pages on demand from a fixed id table and keeps them, the tray icon, the device
 * search thread and the torn-off windows behind one shared instance. getFuncWidget() looks the id
 * up, builds or reuses the page and, for a live view id, marks its slot as in use;
 * getUserfulFuncWidget() and resetFuncWidget() work on the same slots. Pages and windows are held
 * by QPointer, so one destroyed elsewhere turns null instead of dangling. Tray events go out as
 * signals for others to act on, while a captured picture is handled here, from showing it to
 * removing its file.
 */
#include "app/CFuncWidgetManager.h"

#include "alarm/CAlarmConfigWidget.h"
#include "alarm/CAlarmInfoWidget.h"
#include "backup/CBackupWidget.h"
#include "core/CAppVersionInfo.h"
#include "core/CGlobalLogic.h"
#include "devconfig/CDeviceConfigWidget.h"
#include "devmgr/CBatchUpgradeWidget.h"
#include "devmgr/CDeviceManagerWidget.h"
#include "emap/CEMapWidget.h"
#include "kit/CSearchDeviceThread.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "kit/FunctionWidget.h"
#include "live/CCaptureDialog.h"
#include "live/CRealPlayWidget.h"
#include "live/CRecordSettings.h"
#include "live/LiveViewRules.h"
#include "log/CLogInfoWidget.h"
#include "mainwnd/CDesktopInfoTipWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CMyCloudWidget.h"
#include "playback/CPlaybackWidget.h"
#include "recordplan/CHevloWidget.h"
#include "settings/CSystemConfigWidget.h"
#include "tour/CTourConfigWidget.h"
#include "tvwall/CDecCofingPanel.h"
#include "users/CUserManageWidget.h"

#include <QFile>
#include <QMenu>

namespace {
// Must agree with the size of _bRealPlayWidgetShown and with the four livePage entries of the
// table.
constexpr int kLivePages = 4;
// The playback page's engine windows follow the four live pages' 64 windows each.
constexpr int kPlaybackWindowBase = 256;

using PageBuilder = QWidget* (*)();

// Live view page n owns the engine windows from n * 64 on.
template <int n> QWidget* livePage()
{
    // Page 3 starts at 3 * 64 = 192 and ends at 255, just below the playback base of 256.
    return new CRealPlayWidget(nullptr, n * LiveViewRules::kPageWindows);
}

// The pages this program has; a function whose page is missing here is offered nowhere.
const QMap<int, PageBuilder>& builders()
{
    // Filled once, on the first call. The lambdas capture nothing, so they convert to plain
    // function pointers like the livePage instances.
    static const QMap<int, PageBuilder> table{
        {Widget_Monitor1, livePage<0>},
        {Widget_Monitor2, livePage<1>},
        {Widget_Monitor3, livePage<2>},
        {Widget_Monitor4, livePage<3>},
        {Widget_RecordSettings, []() -> QWidget* { return new CRecordSettings(nullptr); }},
        {Widget_DesktopAlarmTip, []() -> QWidget* { return new CDesktopInfoTipWidget(nullptr); }},
        {Widget_LogManager, []() -> QWidget* { return new CLogInfoWidget(nullptr); }},
        {Widget_DeviceConfig, []() -> QWidget* { return new CDeviceConfigWidget(nullptr); }},
        {Widget_DeviceManager, []() -> QWidget* { return new CDeviceManagerWidget(nullptr); }},
        {Widget_BatchUpgrade, []() -> QWidget* { return new CBatchUpgradeWidget(nullptr); }},
        {Widget_Map, []() -> QWidget* { return new CEMapWidget(nullptr); }},
        {Widget_Playback, []() -> QWidget* { return new CPlaybackWidget(nullptr, kPlaybackWindowBase); }},
        {Widget_Hevlo, []() -> QWidget* { return new CHevloWidget(nullptr); }},
        {Widget_Backup, []() -> QWidget* { return new CBackupWidget(nullptr); }},
        {Widget_SystemConfig, []() -> QWidget* { return new CSystemConfigWidget(nullptr); }},
        {Widget_TourConfig, []() -> QWidget* { return new CTourConfigWidget(nullptr); }},
        {Widget_UserManager, []() -> QWidget* { return new CUserManageWidget(nullptr); }},
        {Widget_MyCloud, []() -> QWidget* { return new CMyCloudWidget(nullptr); }},
        {Widget_AlarmInfo, []() -> QWidget* { return new CAlarmInfoWidget(nullptr); }},
        {Widget_AlarmConfig, []() -> QWidget* { return new CAlarmConfigWidget(nullptr); }},
        {Widget_DecodeTVWall, []() -> QWidget* { return new CDecCofingPanel(nullptr); }},
    };
    return table;
}

// Relies on the four monitor ids being consecutive: id - Widget_Monitor1 is then the slot index, 0
// to 3.
bool isLivePage(int id)
{
    return id >= Widget_Monitor1 && id <= Widget_Monitor4;
}
} // namespace

CFuncWidgetManager* CFuncWidgetManager::s_instance = nullptr;

CFuncWidgetManager* CFuncWidgetManager::Instance()
{
    if (s_instance == nullptr)
        s_instance = new CFuncWidgetManager;
    return s_instance;
}

void CFuncWidgetManager::Uninstance()
{
    delete s_instance;
    // With the pointer cleared, a later Instance() builds a fresh manager instead of returning the
    // deleted one.
    s_instance = nullptr;
}

// The tray icon is a child of the manager, but the menu has no parent, and setContextMenu() takes
// no ownership, so the destructor deletes it.
CFuncWidgetManager::CFuncWidgetManager() : m_trayIcon(new QSystemTrayIcon(this)), m_trayMenu(new QMenu)
{
    m_trayIcon->setIcon(QIcon(CStyleManager::styleDir() + QStringLiteral("/icons/korvi.png")));
    m_trayIcon->setToolTip(CAppVersionInfo::Instance()->versionInfo().strAppName);
    m_actionHideAlarmTip = m_trayMenu->addAction(tr("Hide alarm tip"));
    // The target is itself a signal: the click is only forwarded, as are Quit and the icon's
    // activation below.
    connect(m_actionHideAlarmTip, &QAction::triggered, this, &CFuncWidgetManager::setAlarmTipWidget);
    connect(m_trayMenu->addAction(tr("Quit")), &QAction::triggered, this,
            &CFuncWidgetManager::closeAllWidget);
    m_trayIcon->setContextMenu(m_trayMenu);
    m_trayIcon->setVisible(true);
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, &CFuncWidgetManager::activated);
    connect(CGlobalLogic::Instance(), &CGlobalLogic::capturePicture, this,
            &CFuncWidgetManager::onPictureCaptured);
}

CFuncWidgetManager::~CFuncWidgetManager()
{
    // Windows go before pages: a page shown in one is deleted with it and its QPointer turns null,
    // so the page loop below cannot delete it a second time.
    for (const QPointer<CKorviMainWidget>& window : std::as_const(m_subMainWidgetList))
        delete window.data();
    m_subMainWidgetList.clear();
    delete m_trayMenu;
    delete m_captureDialog;
    // Pages belong to the windows that show them; one that never found a window goes with us.
    for (const QPointer<QWidget>& page : std::as_const(m_pages)) {
        if (!page.isNull() && page->parent() == nullptr)
            delete page.data();
    }
}

bool CFuncWidgetManager::hasFuncWidget(int id)
{
    return builders().contains(id);
}

QWidget* CFuncWidgetManager::getFuncWidget(int id)
{
    const PageBuilder build = builders().value(id, nullptr);
    if (build == nullptr)
        return nullptr;
    // A reference into the map, so the assignment below stores the new page. The pointer is null
    // on the first request and again after the page was destroyed, and both cases build it.
    QPointer<QWidget>& page = m_pages[id];
    if (page.isNull())
        page = build();
    // From the desktop alarm tip on, the alarm list follows the alarm counts, hidden until it is opened.
    if (id == Widget_DesktopAlarmTip) {
        // This may insert a second entry while `page` still refers to the first; inserting into a
        // QMap leaves references to its other entries valid.
        QPointer<QWidget>& alarms = m_pages[Widget_AlarmInfo];
        if (alarms.isNull()) {
            alarms = builders().value(Widget_AlarmInfo)();
            alarms->hide();
        }
    }
    // Handing out a live page reserves its slot, so getUserfulFuncWidget() passes over it until
    // resetFuncWidget() or SetRealPlayWidgetShowed() frees it.
    if (isLivePage(id))
        _bRealPlayWidgetShown[id - Widget_Monitor1] = true;
    page->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return page;
}

// Finds and reserves the lowest free live view slot in one step. With slots 0 and 1 in use it
// marks slot 2 and returns 2; with all four in use, or for a type other than Widget_Monitor, it
// returns -1. The result is a slot index, not a page id.
int CFuncWidgetManager::getUserfulFuncWidget(int type)
{
    if (type != Widget_Monitor)
        return -1;
    for (int i = 0; i < kLivePages; ++i) {
        if (!_bRealPlayWidgetShown[i]) {
            _bRealPlayWidgetShown[i] = true;
            return i;
        }
    }
    return -1;
}

bool CFuncWidgetManager::GetUserPower(int id)
{
    // A negative right means that the page needs none, so it is open without asking the engine.
    const int right = PageRight(id);
    return right < 0 || CGlobalLogic::Instance()->getUserPower(right);
}

CSearchDeviceThread* CFuncWidgetManager::getSearchThread()
{
    if (m_threadSearchDevice == nullptr)
        m_threadSearchDevice = new CSearchDeviceThread(this);
    return m_threadSearchDevice;
}

int CFuncWidgetManager::startSearchDevicesThread(int timeout, int searchType)
{
    CSearchDeviceThread* thread = getSearchThread();
    // A running search keeps its own timeout and type; the caller gets the same 1 as for a new
    // search.
    if (thread->isRunning())
        return 1;
    // Set while the thread is stopped, so run settings never change under a search in progress.
    thread->setTimeout(timeout);
    thread->setSearchType(searchType);
    thread->clearCancel();
    thread->start();
    return 1;
}

void CFuncWidgetManager::resetFuncWidget(int id)
{
    if (isLivePage(id))
        _bRealPlayWidgetShown[id - Widget_Monitor1] = false;
}

// The index is the slot, 0 to 3, not a page id, and is not checked here.
void CFuncWidgetManager::SetRealPlayWidgetShowed(int index, bool shown)
{
    _bRealPlayWidgetShown[index] = shown;
}

bool CFuncWidgetManager::IsRealPlayWidgetShowed(int index) const
{
    return _bRealPlayWidgetShown[index];
}

int CFuncWidgetManager::addKorviMainWidget(CKorviMainWidget* window)
{
    m_subMainWidgetList.append(window);
    return 1;
}

int CFuncWidgetManager::closeAllSubKorviMainWidget()
{
    // Deletes windows of the Sub type, then empties the whole list, so a window of another type
    // stays open but is no longer returned by subMainWidgets().
    for (const QPointer<CKorviMainWidget>& window : std::as_const(m_subMainWidgetList)) {
        if (!window.isNull() && window->getCurrentWidgetType() == Korvi_MainWidgetType_Sub)
            delete window.data();
    }
    m_subMainWidgetList.clear();
    return 1;
}

QList<CKorviMainWidget*> CFuncWidgetManager::subMainWidgets() const
{
    QList<CKorviMainWidget*> windows;
    // Windows closed since they were added have left null entries, which are skipped here rather
    // than removed.
    for (const QPointer<CKorviMainWidget>& window : m_subMainWidgetList) {
        if (!window.isNull())
            windows.append(window.data());
    }
    return windows;
}

void CFuncWidgetManager::onSetActionText(const QString& text)
{
    m_actionHideAlarmTip->setText(text);
}

CCaptureDialog* CFuncWidgetManager::captureDialog()
{
    // Built at the first use and reused for later pictures; it has no parent, so the destructor
    // deletes it.
    if (m_captureDialog == nullptr)
        m_captureDialog = new CCaptureDialog(nullptr);
    return m_captureDialog;
}

void CFuncWidgetManager::onPictureCaptured(long device, int channel, int result, const QString& path)
{
    CCaptureDialog* dialog = captureDialog();
    const bool loaded = dialog->setImage(device, channel, result, path) >= 0;
    if (!loaded)
        FancyMessageBox::showMessage(tr("Could not load the picture"));
    // A picture that failed to load never opens the dialog. Its file is removed just like that of
    // a dialog closed without accepting.
    const bool kept = loaded && dialog->exec() == QDialog::Accepted;
    if (!kept && !path.isEmpty())
        QFile::remove(path);
}
