/*
 * Declares a page that works on two threads: a poll loop that only emits signals, and slots that
 * change the widgets. The signals carry the state from one to the other, which keeps the loop away
 * from the widgets.
 */
#pragma once

#include <QWidget>

#include <atomic>

class CHevloDeviceSetWidget;
class CHevloDiskSetWidget;
class CHevloTimeSetWidget;
class CHevloVersionWidget;
class QLabel;
class QTabWidget;
class QThread;
class QToolButton;

// The record plan page: starts the record plan service, asks it to stop, shows its state from the
// state key, and holds the tabs that edit what it records (disabled while it runs).
class CHevloWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CHevloWidget(QWidget* parent = nullptr);
    ~CHevloWidget() override;

    // Static with an untyped argument, so it can serve as a thread's entry; page must point to a
    // CHevloWidget or be null.
    static unsigned int checkRunStatus(void* page);
    void runStatus();

    QTabWidget* tabs() const { return _tabWidget; }
    CHevloDeviceSetWidget* deviceSetTab() const { return _deviceSetWidget; }
    CHevloDiskSetWidget* diskSetTab() const { return _diskSetWidget; }
    CHevloTimeSetWidget* timeSetTab() const { return _timeSetWidget; }
    QToolButton* runButton() const { return m_btnSetRunStatus; }
    QLabel* runLabel() const { return m_labelRun; }
    QLabel* recordLabel() const { return m_labelRecord; }
    // Tells what the page last showed or was asked for by a click, not a fresh reading of the
    // service.
    bool isRunStatus() const { return m_bRunStatus; }

signals:
    void setRecordText(const QString& text);
    void setRunText(const QString& text);
    void setRunStatusStyle(bool running);
    void setRecordStatus(int recordState, int runState);

public slots:
    void onSetRunStatus();
    void onSetRunStatusStyle(bool running);
    void onSetRecordStatus(int recordState, int runState);
    // True disables the tabs, false enables them.
    void onSetWidgetEnableAndVisible(bool disable);

private:
    void startHevlo();
    void setButtonStyle(bool running);
    void setTabsEnabled(bool enabled);

    // Has no Qt parent; the destructor deletes it after the loop has ended.
    QThread* m_checkRunStatusThread;
    // Atomic because the page's thread sets it while the poll thread reads it.
    std::atomic<bool> m_bExitThread{false};
    QTabWidget* _tabWidget;
    CHevloDeviceSetWidget* _deviceSetWidget;
    CHevloDiskSetWidget* _diskSetWidget;
    CHevloTimeSetWidget* _timeSetWidget;
    CHevloVersionWidget* _versionWidget;
    QToolButton* m_btnSetRunStatus;
    QLabel* m_labelRecord;
    QLabel* m_labelRun;
    bool m_bRunStatus = false;
};
