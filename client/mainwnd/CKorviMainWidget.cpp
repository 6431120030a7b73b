/*
 * Runs one top-level window: a tab bar above a stack of function pages. Choices made on the home
 * page, in the tab bar or by a live page arrive in onSelectedFuction(), which checks the user's
 * rights, fetches the page and brings tab and stack into step. m_mapTabInfo holds the functions
 * this window offers, m_mapWidgetTransfer the tab id for a page in the stack. Pages are shared
 * between windows, so when another window takes one, onWidgetRemoved() closes the tab left behind.
 * Closing runs through closeEvent() or, without a question, closeForShutdown().
 */
#include "mainwnd/CKorviMainWidget.h"

#include "app/CFuncWidgetManager.h"
#include "core/CAppVersionInfo.h"
#include "core/COperationLog.h"
#include "core/CSqlLogManager.h"
#include "devconfig/CDeviceConfigWidget.h"
#include "ini/CMainIni.h"
#include "kit/CMessageBox.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "kit/FunctionWidget.h"
#include "kit/RoundedMask.h"
#include "live/CRealPlayWidget.h"
#include "mainwnd/CHomeWidget.h"
#include "mainwnd/CMainTabBar.h"
#include "mainwnd/WindowSize.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr int kTabBarHeight = 80;
constexpr int kBorderRadius = 5;
// One LAN search when the main window opens: its finds are what the wizard adds.
constexpr int kStartupSearchMs = 4000;
constexpr int kSearchIpv4 = 0;

// One function the window can offer. The id ties together its home page button, its tab and the
// page the manager supplies.
struct FunctionRow
{
    int id;
    const char* name;
    const char* icon;
    // Home page panel, -1 for none.
    int panel;
    // Name of the home page picture, to which CHomeWidget adds "_normal.png", while icon only gets
    // ".png". The two can differ in case: "decoder" and "Decoder".
    const char* image;
};

// The window's functions in table order; live view pages 2 to 5 follow the home button of 1.
const FunctionRow kFunctions[] = {
    {Widget_DeviceManager, QT_TRANSLATE_NOOP("CKorviMainWidget", "Device Manager"), "DeviceManager", 0,
     "DeviceManager"},
    {Widget_Playback, QT_TRANSLATE_NOOP("CKorviMainWidget", "Playback"), "PlayBack", 0, "PlayBack"},
    {Widget_RecordSettings, QT_TRANSLATE_NOOP("CKorviMainWidget", "Record Settings"), "RecordSettings", 0,
     "RecordSettings"},
    {Widget_LogManager, QT_TRANSLATE_NOOP("CKorviMainWidget", "Log"), "Log", 0, "Log"},
    {Widget_Hevlo, QT_TRANSLATE_NOOP("CKorviMainWidget", "Record Plan"), "RecordPlan", 0, "RecordPlan"},
    {Widget_AlarmInfo, QT_TRANSLATE_NOOP("CKorviMainWidget", "Alarm Info"), "AlarmInfo", 0, "AlarmInfo"},
    {Widget_DeviceConfig, QT_TRANSLATE_NOOP("CKorviMainWidget", "Device Config"), "DeviceConfig", 1,
     "DeviceConfig"},
    {Widget_AlarmConfig, QT_TRANSLATE_NOOP("CKorviMainWidget", "Alarm Config"), "AlarmConfig", 1,
     "AlarmConfig"},
    {Widget_TourConfig, QT_TRANSLATE_NOOP("CKorviMainWidget", "Tour Config"), "TourConfig", 1, "TourConfig"},
    {Widget_UserManager, QT_TRANSLATE_NOOP("CKorviMainWidget", "User Manager"), "UserManager", 1,
     "UserManager"},
    {Widget_SystemConfig, QT_TRANSLATE_NOOP("CKorviMainWidget", "System Config"), "SystemConfig", 1,
     "SystemConfig"},
    {Widget_Map, QT_TRANSLATE_NOOP("CKorviMainWidget", "Map"), "Map", 2, "Map"},
    {Widget_DecodeTVWall, QT_TRANSLATE_NOOP("CKorviMainWidget", "Decoder"), "decoder", 2, "Decoder"},
    {Widget_Backup, QT_TRANSLATE_NOOP("CKorviMainWidget", "Backup"), "Backup", 2, "Backup"},
    {Widget_BatchUpgrade, QT_TRANSLATE_NOOP("CKorviMainWidget", "Batch Upgrade"), "BatchUpgrade", 2,
     "BatchUpgrade"},
};

QIcon functionIcon(const char* file)
{
    return QIcon(CStyleManager::styleDir() + QStringLiteral("/buttons/") + QLatin1String(file) +
                 QStringLiteral(".png"));
}

// Relies on the live page ids being consecutive, as do the loop in buildFunctionTable() and the
// index in addFunctionWidget().
bool korviMainWidgetIsLivePage(int id)
{
    return id >= Widget_Monitor1 && id <= Widget_Monitor4;
}
} // namespace

CKorviMainWidget::CKorviMainWidget(QWidget* parent, Qt::WindowFlags flags, Korvi_MainWidgetType type,
                                   const Olvar_UserInfo& user)
    : QWidget(parent, flags), m_tabBar(nullptr), m_centerLayout(new QStackedLayout), m_homeWidget(nullptr),
      m_nMainWidgetType(type), m_user(user)
{
    setObjectName(QStringLiteral("MainWindow"));
    setMouseTracking(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* top = new QFrame(this);
    top->setObjectName(QStringLiteral("MainTop"));
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    m_tabBar = new CMainTabBar(this);
    m_tabBar->setTitle(QString());
    m_tabBar->setFixedHeight(kTabBarHeight);
    topLayout->addWidget(m_tabBar);
    layout->addWidget(top);
    m_centerLayout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_centerLayout);
    auto* licence = new QLabel(CMainIni::MainLicence() + QStringLiteral("   "), this);
    licence->setObjectName(QStringLiteral("Licence"));
    licence->setAlignment(Qt::AlignRight);
    licence->setVisible(!CMainIni::MainLicence().isEmpty());
    layout->addWidget(licence);
    connect(m_tabBar, &CMainTabBar::dropWidget, this, &CKorviMainWidget::onDropWidget);

    m_homeWidget = new CHomeWidget(this);
    m_homeWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Needs the tab bar and the home widget, as it adds to both. The selection signals are
    // connected after it, so nothing the tab bar sends during the build reaches the slots.
    buildFunctionTable();

    connect(m_tabBar, &CMainTabBar::selectedFunction, this, &CKorviMainWidget::onSelectedFuction);
    connect(m_tabBar, &CMainTabBar::tabIsEmpty, this, &QWidget::close);
    // Fires when another window puts one of this window's pages into its own stack.
    connect(m_centerLayout, &QStackedLayout::widgetRemoved, this, &CKorviMainWidget::onWidgetRemoved);
    connect(m_homeWidget, &CHomeWidget::selectedFuction, this, &CKorviMainWidget::onSelectedFuction);
    // Sub windows come from dragged tabs and must not start the search again.
    if (type == Korvi_MainWidgetType_Main)
        CFuncWidgetManager::Instance()->startSearchDevicesThread(kStartupSearchMs, kSearchIpv4);
}

// The stack reports removals while the base class deletes the children. By then the maps of this
// class are gone, so onWidgetRemoved() must no longer be called.
CKorviMainWidget::~CKorviMainWidget()
{
    // Pages are shared by all windows: the one that shows a page last keeps it alive.
    disconnect(m_centerLayout, nullptr, this, nullptr);
}

// Registers what this window offers. Home alone gets a tab here; the other functions are only
// entered in m_mapTabInfo, and their tab and page follow when they are first selected.
void CKorviMainWidget::buildFunctionTable()
{
    addFunction(Widget_Home, tr("Home"), functionIcon("Home"), true, false);
    const QIcon monitorIcon = functionIcon("Monitor");
    const bool hasLive = CFuncWidgetManager::hasFuncWidget(Widget_Monitor1);
    if (hasLive) {
        // One button stands for all live pages: its id is Widget_Monitor, which CHomeWidget
        // replaces with a definite page when clicked.
        m_homeWidget->appendButton(0, tr("Monitor"), tr("Monitor"), monitorIcon, Widget_Monitor,
                                   QStringLiteral("Monitor"));
        for (int id = Widget_Monitor1; id <= Widget_Monitor4; ++id)
            addFunction(id, tr("Monitor") + QStringLiteral("(%1)").arg(id - 1), monitorIcon, false, true);
    }
    for (const FunctionRow& row : kFunctions) {
        if (!CFuncWidgetManager::hasFuncWidget(row.id))
            continue;
        // A row skipped here or below is missing from m_mapTabInfo too, so onSelectedFuction()
        // ignores its id wherever the request comes from.
        if (row.id == Widget_UserManager && m_user.type != UserType_Admin)
            continue;
        if (row.id == Widget_Backup && m_user.accountType != Account_Local)
            continue;
        const QString name = tr(row.name);
        const QIcon icon = functionIcon(row.icon);
        m_homeWidget->appendButton(row.panel, name, name, icon, row.id, QLatin1String(row.image));
        addFunction(row.id, name, icon, false, true);
    }
}

// Apart from home, the page is stored as null and is fetched by onSelectedFuction(). With a tab,
// the id the tab bar returns is the one used as key.
int CKorviMainWidget::addFunction(int id, const QString& name, const QIcon& icon, bool addTab, bool canClose)
{
    QWidget* page = id == Widget_Home ? m_homeWidget : nullptr;
    if (addTab) {
        id = m_tabBar->addTab(name, icon, canClose, page, id);
        if (page != nullptr) {
            m_centerLayout->addWidget(page);
            m_centerLayout->setCurrentWidget(page);
            m_mapWidgetTransfer.insert(page, id);
        }
    }
    m_mapTabInfo.insert(id, sTabInfo{id, name, icon, canClose, page});
    return id;
}

// Takes over a function together with a page that may already exist, as when a tab moves between
// windows. The entry replaces the one made by buildFunctionTable(). The page is not yet in
// m_mapWidgetTransfer; onSelectedFuction() enters it when it is shown here.
int CKorviMainWidget::addFunctionWidget(QWidget* page, const QString& name, const QIcon& icon, bool addTab,
                                        bool canClose, int id)
{
    if (addTab) {
        id = m_tabBar->addTab(name, icon, canClose, page, id);
        // Adding the page to this stack gives it a new parent and so takes it out of the window
        // that held it.
        if (page != nullptr && m_centerLayout->indexOf(page) < 0)
            m_centerLayout->addWidget(page);
        // The manager counts live pages from 0, so Widget_Monitor1 becomes index 0.
        if (korviMainWidgetIsLivePage(id))
            CFuncWidgetManager::Instance()->SetRealPlayWidgetShowed(id - Widget_Monitor1, true);
    }
    m_mapTabInfo.insert(id, sTabInfo{id, name, icon, canClose, page});
    return id;
}

QWidget* CKorviMainWidget::currentPage() const
{
    return m_centerLayout->currentWidget();
}

// The central switch for showing a function. The order matters: unknown ids and missing rights end
// it before tab or stack change, and the page must be in the stack before it can become the
// current one.
void CKorviMainWidget::onSelectedFuction(int id)
{
    if (isMinimized())
        showNormal();
    if (m_tabBar->tabCount() == 0)
        hide();
    // Not offered in this window, for example user management for a user who is not an
    // administrator.
    if (!m_mapTabInfo.contains(id))
        return;
    if (!CFuncWidgetManager::Instance()->GetUserPower(id)) {
        FancyMessageBox::showMessage(tr("No permission"));
        return;
    }
    m_tabBar->setCurrentIndex(id);
    sTabInfo& info = m_mapTabInfo[id];
    // Fetched on first use and then kept in m_mapTabInfo, so later selections reuse the pointer.
    if (info.widgetContent == nullptr)
        info.widgetContent = CFuncWidgetManager::Instance()->getFuncWidget(id);
    if (!m_tabBar->hasTab(id))
        m_tabBar->addTab(info.name, info.icon, true, info.widgetContent, id);
    QWidget* page = info.widgetContent;
    if (page == nullptr)
        return;
    // The page may be new or be sitting in another window; in the second case this pulls it over
    // here.
    if (m_centerLayout->indexOf(page) < 0)
        m_centerLayout->addWidget(page);
    m_centerLayout->setCurrentWidget(page);
    // Lets onWidgetRemoved() find the tab to close once the page has left.
    m_mapWidgetTransfer.insert(page, id);
    // A live view page asks for other functions (its record question's "go to set") in the window
    // that shows it now, once.
    if (auto* live = qobject_cast<CRealPlayWidget*>(page)) {
        // Drops all receivers, other windows included. Without it, selecting the page three times
        // would make one signal run the slot three times.
        disconnect(live, &CRealPlayWidget::emitGotoFunctionWidget, nullptr, nullptr);
        connect(live, &CRealPlayWidget::emitGotoFunctionWidget, this, &CKorviMainWidget::onSelectedFuction);
    }
}

void CKorviMainWidget::onConfigDevice(long device)
{
    // Only the active window answers, so a request that reaches several windows opens the page in
    // one of them.
    if (!isActiveWindow())
        return;
    onSelectedFuction(Widget_DeviceConfig);
    if (auto* window = qobject_cast<CDeviceConfigWidget*>(
            CFuncWidgetManager::Instance()->getFuncWidget(Widget_DeviceConfig)))
        window->selectDevice(device);
}

void CKorviMainWidget::onWidgetRemoved(int)
{
    // The stack reports a position that no longer holds the page; find the pages that left.
    for (auto it = m_mapWidgetTransfer.begin(); it != m_mapWidgetTransfer.end();) {
        if (m_centerLayout->indexOf(it.key()) >= 0) {
            ++it;
            continue;
        }
        // The id is copied before erase() ends the entry, and the map is up to date again before
        // closeTab() runs. The entry in m_mapTabInfo stays, page pointer included, so selecting
        // the function again brings the page back.
        const int id = it.value();
        it = m_mapWidgetTransfer.erase(it);
        m_tabBar->closeTab(id, false);
    }
}

// Ends the dragging of a tab. Type 0 opens a new sub window for it; type 1 takes the tab into this
// window, provided it was dropped on this window's own tab bar.
void CKorviMainWidget::onDropWidget(const sTabInfo& info, int type)
{
    if (type == 0) {
        if (!m_mapTabInfo.contains(info.index))
            return;
        // Copied from this window's own table, which holds the page pointer, before the new window
        // takes the page over.
        const sTabInfo entry = m_mapTabInfo.value(info.index);
        const Qt::WindowFlags flags = CMainIni::isHasFrame() ? Qt::WindowFlags() : Qt::FramelessWindowHint;
        auto* window = new CKorviMainWidget(nullptr, flags, Korvi_MainWidgetType_Sub, m_user);
        CFuncWidgetManager::Instance()->addKorviMainWidget(window);
        window->setWindowTitle(QApplication::applicationName());
        window->setMinimumSize(CMainIni::minimizeSize());
        window->setGeometry(QRect(QCursor::pos(), CMainIni::lastSize()));
        window->showNormal();
        const int id =
            window->addFunctionWidget(entry.widgetContent, entry.name, entry.icon, true, true, entry.index);
        // Shows the page instead of the home page the new window starts with, and records it in
        // the new window's m_mapWidgetTransfer.
        window->onSelectedFuction(id);
    } else if (type == 1 && m_tabBar->isDropOnMine()) {
        const int id = addFunctionWidget(info.widgetContent, info.name, info.icon, true, true, info.index);
        m_tabBar->dropedTab(id);
    }
}

void CKorviMainWidget::OnSystemTrayClicked(QSystemTrayIcon::ActivationReason reason)
{
    // Other uses of the tray icon, such as the click for its context menu, must not bring the
    // window up.
    if (reason != QSystemTrayIcon::Trigger && reason != QSystemTrayIcon::DoubleClick)
        return;
    activateWindow();
    showNormal();
}

void CKorviMainWidget::onCommand(int code)
{
    if (code == 0)
        QApplication::closeAllWindows();
}

void CKorviMainWidget::showWndStatus(int status)
{
    // A minimised state is treated like the two large ones, so the window opens maximised and not
    // out of sight.
    if (status == Qt::WindowMinimized || status == Qt::WindowMaximized || status == Qt::WindowFullScreen) {
        m_tabBar->setMaxWindow(true);
        show();
    } else {
        showNormal();
    }
}

// Returns 0 for a sub window, which closes without a question, 1 if the user wants to stay and 2
// if the main window is to close. The question's result 0 stands for its first button, Yes.
int CKorviMainWidget::isMainWidgetAndNeedClose()
{
    if (m_nMainWidgetType != Korvi_MainWidgetType_Main)
        return 0;
    const QString text = QStringLiteral("%1 %2?").arg(tr("Do you want to close"),
                                                      CAppVersionInfo::Instance()->versionInfo().strAppName);
    return CMessageBox::question(this, tr("Prompt"), text, tr("Yes"), tr("No")) == 0 ? 2 : 1;
}

void CKorviMainWidget::writeLogoutRecord()
{
    Olvar_LogInfo info{};
    info.type = LogTypeOperation;
    info.subType = LogType_Operation_Logout;
    // The clock is read once, so that date and time belong to the same moment even around
    // midnight.
    const QDateTime now = QDateTime::currentDateTime();
    info.time.year = now.date().year();
    info.time.month = now.date().month();
    info.time.day = now.date().day();
    info.time.hour = now.time().hour();
    info.time.minute = now.time().minute();
    info.time.second = now.time().second();
    // A logout concerns no device or channel, so these fields hold -1 and not the 0 left by the
    // initialiser.
    info.lDevID = -1;
    info.nChannel = -1;
    info.nNo = -1;
    CSqlLogManager::Instance()->writeLog(info);
}

// Closes without asking. The flag is set first: it makes a second call do nothing and lets
// closeEvent() return at once, so the logout is recorded and the window state saved a single time.
// The tab bar gets 2, the same value as after a Yes.
void CKorviMainWidget::closeForShutdown()
{
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    writeLogoutRecord();
    rememberWindowState();
    m_tabBar->onCloseKorviMainWidget(2);
    hide();
}

void CKorviMainWidget::closeEvent(QCloseEvent* event)
{
    if (m_bShutDown)
        return;
    const int answer = isMainWidgetAndNeedClose();
    // Ended while the question was open: that end has closed the window.
    if (m_bShutDown)
        return;
    // The user wants to stay. Without ignore() Qt would go on and close the window, as a close
    // event starts out accepted.
    if (answer == 1) {
        event->ignore();
        return;
    }
    // Main window only; a sub window answers 0, and closing it is neither a logout nor a reason to
    // save the window state.
    if (answer == 2) {
        writeLogoutRecord();
        rememberWindowState();
    }
    m_tabBar->onCloseKorviMainWidget(answer);
}

void CKorviMainWidget::rememberWindowState() const
{
    // The tab bar keeps its own maximised state, so both are asked. Full screen is saved as
    // maximised, and any other state, minimised included, as normal.
    const bool maximised = m_tabBar->isMaximized() || isMaximized() || isFullScreen();
    CMainIni::setWindowStatus(maximised ? Qt::WindowMaximized : Qt::WindowNoState);
}

void CKorviMainWidget::showEvent(QShowEvent* event)
{
    // Installed again after each show: the native window may be new.
    if (QWindow* native = windowHandle())
        native->installEventFilter(this);
    QWidget::showEvent(event);
}

// Lets a frameless window be resized at its edges. Watching the native window shows mouse events
// before they are handed to child widgets, so the edges work where a child covers them.
bool CKorviMainWidget::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == windowHandle() && (type == QEvent::MouseMove || type == QEvent::MouseButtonPress) &&
        !CMainIni::isHasFrame()) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A maximised window fills the screen's area and is not resized.
        const Qt::Edges edges =
            m_tabBar->isMaximized() ? Qt::Edges() : edgesNear(size(), mouse->position().toPoint());
        // Just hovering: show the resize cursor near an edge and take it back elsewhere, but only
        // if one has been set.
        if (type == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
            if (edges != Qt::Edges())
                setCursor(edgeCursor(edges));
            else if (testAttribute(Qt::WA_SetCursor))
                unsetCursor();
        } else if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton &&
                   edges != Qt::Edges() && windowHandle()->startSystemResize(edges)) {
            // The system has taken over the resize, so the press must not also reach the widget
            // under the pointer. If the system declines, the press goes its normal way.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CKorviMainWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setPen(CStyleManager::color(Color_Border));
    painter.setBrush(Qt::NoBrush);
    // The rectangle lies one pixel outside the window on each side. The straight sides are
    // therefore cut off, and only the arcs at the corners reach into the visible area.
    painter.drawRoundedRect(QRect(-1, -1, width() + 2, height() + 2), kBorderRadius, kBorderRadius);
    QWidget::paintEvent(event);
}

void CKorviMainWidget::resizeEvent(QResizeEvent* event)
{
    // With a system frame the window's shape is left to the platform. Without one, the corners are
    // cut here, again for each new size.
    if (!CMainIni::isHasFrame())
        setMask(roundedMask(size(), CMainIni::currentKorviMainWidgetArcR()));
    QWidget::resizeEvent(event);
}
