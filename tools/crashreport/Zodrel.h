#pragma once

#include "ui_Zodrel.h"

#include <QDialog>

// The crash report dialog: the report, an optional description, and a restart of the program.
class Zodrel : public QDialog
{
    Q_OBJECT

public:
    explicit Zodrel(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    void setAppFatalInfo(const QString& programPath, const QString& report);

public slots:
    void onCheckSendReportStateChanged(int state);
    // Writes the report when asked to, then closes; the title bar and Escape close without it.
    void close();
    void onRestartApp();

private:
    Ui_ZodrelClass ui;
    QString m_report;
    QString m_restartTarget;
};
