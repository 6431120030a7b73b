#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSystemTrayIcon>

class CCaptureDialog;
class CKorviMainWidget;
class CSearchDeviceThread;
class QAction;
class QMenu;
class QWidget;

// The owner of the function pages: each page is built on its first request and handed out again
// later. It also owns the tray icon with its menu, knows which live view pages are in use and keeps
// the torn-off windows.
class CFuncWidgetManager : public QObject
{
    Q_OBJECT
public:
    static CFuncWidgetManager* Instance();
    static void Uninstance();

    // Null for ids without a page in this program.
    QWidget* getFuncWidget(int id);
    // Whether this program builds a page for the id; the windows offer no other function.
    static bool hasFuncWidget(int id);
    int getUserfulFuncWidget(int type);
    // Whether the logged-in user may open the page; the engine knows the user's rights.
    bool GetUserPower(int id);
    void resetFuncWidget(int id);
    void SetRealPlayWidgetShowed(int index, bool shown);
    bool IsRealPlayWidgetShowed(int index) const;

    CSearchDeviceThread* getSearchThread();
    // One LAN search at a time; a request while one runs starts no second.
    int startSearchDevicesThread(int timeout, int searchType);

    int addKorviMainWidget(CKorviMainWidget* window);
    int closeAllSubKorviMainWidget();
    QList<CKorviMainWidget*> subMainWidgets() const;

    QMenu* trayMenu() const { return m_trayMenu; }
    QAction* alarmTipAction() const { return m_actionHideAlarmTip; }
    CCaptureDialog* captureDialog();

signals:
    void setAlarmTipWidget();
    void closeAllWidget();
    void activated(QSystemTrayIcon::ActivationReason reason);

public slots:
    void onSetActionText(const QString& text);
    // Shows a snapshot the engine reports; only Save keeps its file.
    void onPictureCaptured(long device, int channel, int result, const QString& path);

private:
    CFuncWidgetManager();
    ~CFuncWidgetManager() override;

    QList<QPointer<CKorviMainWidget>> m_subMainWidgetList;
    QMap<int, QPointer<QWidget>> m_pages;
    bool _bRealPlayWidgetShown[4] = {false, false, false, false};
    CSearchDeviceThread* m_threadSearchDevice = nullptr;
    QAction* m_actionHideAlarmTip;
    QSystemTrayIcon* m_trayIcon;
    QMenu* m_trayMenu;
    CCaptureDialog* m_captureDialog = nullptr;

    static CFuncWidgetManager* s_instance;
};
