#pragma once

#include "ui_Vemba.h"

#include <QDialog>

#include <functional>

// The restore notice: waits until the program is gone, checks the backup, stops the user's record plan
// service, restores the data set and starts the program (and the service) again beside this one.
class Vemba : public QDialog
{
    Q_OBJECT

public:
    explicit Vemba(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void setBackupPath(const QString& path);
    void setUserDataPath(const QString& path);
    // Starts the wait; called last.
    void setAppName(const QString& name);
    // How many one-second polls the program may take to end before the restore is given up.
    void setWaitLimit(int seconds);
    // 0 once restored and started again, else 1.
    int exitCode() const;
    // Closed before the restore began: the program (and the service) come back without it.
    void closedWhileWaiting();

    // The id of a running process (other than this one) whose program file has this name, else 0.
    static qint64 findProcessByName(const QString& name);
    // The program of this data root and user, else 0.
    static qint64 findProgram(const QString& name);
    // The record plan service of this data root running for the user, else 0.
    static qint64 findService(const QString& userName);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    static qint64 findProcess(const QString& name, const std::function<bool(const QString& proc)>& also);

    enum class EPhase
    {
        WaitProgram,
        WaitService,
    };

    void programEnded();
    void runRestore();
    // Gives the restore up before anything was changed and brings the program back.
    void refuse(const QString& text);
    bool startProgram();
    void restartService();
    void stopTimer();
    void fail(const QString& text);

    Ui_VembaClass ui;
    QString m_backupPath;
    QString m_userDataPath;
    QString m_appName;
    int m_timerId = 0;
    int m_nWaited = 0;
    int m_nWaitLimit;
    EPhase m_ePhase = EPhase::WaitProgram;
    bool m_bServiceStopped = false;
    bool m_bFailed = false;
};
