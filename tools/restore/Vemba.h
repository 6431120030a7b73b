#pragma once

#include "ui_Vemba.h"

#include <QDialog>

// The restore notice: waits until the program is gone, restores the data set and starts the program
// again beside this one.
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

    // The id of a running process (other than this one) whose program file has this name, else 0.
    static qint64 findProcessByName(const QString& name);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void runRestore();
    void fail(const QString& text);

    Ui_VembaClass ui;
    QString m_backupPath;
    QString m_userDataPath;
    QString m_appName;
    int m_timerId = 0;
    int m_nWaited = 0;
    int m_nWaitLimit;
    bool m_bFailed = false;
};
