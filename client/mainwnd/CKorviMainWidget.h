#pragma once

#include "OlvarClientDefine.h"
#include "mainwnd/sTabInfo.h"

#include <QMap>
#include <QSystemTrayIcon>
#include <QWidget>

class CHomeWidget;
class CMainTabBar;
class QStackedLayout;

enum Korvi_MainWidgetType
{
    Korvi_MainWidgetType_Main = 0,
    Korvi_MainWidgetType_Sub = 1
};

// The main window and every torn-off window: a tab bar over a stack of function pages. A page lives
// in one window at a time; opening it in one window takes it out of the other, whose tab closes.
class CKorviMainWidget : public QWidget
{
    Q_OBJECT
public:
    // The user is the logged-in one; it decides which functions the window offers.
    CKorviMainWidget(QWidget* parent, Qt::WindowFlags flags, Korvi_MainWidgetType type,
                     const Olvar_UserInfo& user);
    ~CKorviMainWidget() override;

    // A Qt window state: minimised, maximised or full screen fill the available area.
    void showWndStatus(int status);
    Korvi_MainWidgetType getCurrentWidgetType() const { return m_nMainWidgetType; }

    CMainTabBar* tabBar() const { return m_tabBar; }
    CHomeWidget* homeWidget() const { return m_homeWidget; }
    QWidget* currentPage() const;
    bool offers(int id) const { return m_mapTabInfo.contains(id); }
    int addFunctionWidget(QWidget* page, const QString& name, const QIcon& icon, bool addTab, bool canClose,
                          int id);

public slots:
    void onSelectedFuction(int id);
    // The "Config" command of a device tree: the configuration window, bound to the device.
    void onConfigDevice(long device);
    void onCommand(int code);
    void onDropWidget(const sTabInfo& info, int type);
    void onWidgetRemoved(int position);
    void OnSystemTrayClicked(QSystemTrayIcon::ActivationReason reason);
    // The operator's confirmed close without the question, for an end the system asked for; also
    // while the question is open, which then has no say.
    void closeForShutdown();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    // Presses along the edges of the frameless window reach its native window before any page.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int addFunction(int id, const QString& name, const QIcon& icon, bool addTab, bool canClose);
    void buildFunctionTable();
    // 0 a torn-off window, 1 keep the main window open, 2 close it.
    int isMainWidgetAndNeedClose();
    void writeLogoutRecord();
    // Kept for the next start: whether the main window was maximised.
    void rememberWindowState() const;

    CMainTabBar* m_tabBar;
    QStackedLayout* m_centerLayout;
    QMap<int, sTabInfo> m_mapTabInfo;
    CHomeWidget* m_homeWidget;
    // Keyed by page, not by stack position: positions shift when a page leaves the stack.
    QMap<QWidget*, int> m_mapWidgetTransfer;
    Korvi_MainWidgetType m_nMainWidgetType;
    Olvar_UserInfo m_user;
    bool m_bShutDown = false;
};
