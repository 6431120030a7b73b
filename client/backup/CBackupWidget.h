#pragma once

#include <QWidget>

#include "backup/CDataBackup.h"

class CAviConversion;
class CBackupRun;
class QLabel;
class QLineEdit;
class QProgressBar;
class QToolButton;

// The backup page: the user's data set copied to a folder, recovered from one through Vemba, and a raw
// H.264 record converted to AVI.
class CBackupWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CBackupWidget(QWidget* parent = nullptr);
    ~CBackupWidget() override;

    // Where Vemba is started from: beside the program unless a test says otherwise.
    void setVembaProgram(const QString& program);

private slots:
    void onDevicesExportPathBtnClicked();
    void onDevicesExportClicked();
    void onDevicesImportPathBtnClicked();
    void onDevicesImportClicked();
    void onbtnH264BackClicked();
    void onbtnAviBrowseClicked();
    void onbtnConvertClicked();

private:
    void chooseFolder(QLineEdit* field);
    void onConversionFinished(bool ok, const QString& target);
    void onBackupProgress(const QString& name, int done, int total);
    void onBackupFinished(const CDataBackup::Result& result);

    QLineEdit* m_leDevicesExportPath = nullptr;
    QLineEdit* m_leDevicesImportPath = nullptr;
    QLineEdit* m_leH264FilePath = nullptr;
    QLineEdit* m_leAviFilePath = nullptr;
    QToolButton* m_btnConvert = nullptr;
    QToolButton* m_btnBackup = nullptr;
    QToolButton* m_btnRecovery = nullptr;
    QLabel* m_backupState = nullptr;
    QProgressBar* m_backupProgress = nullptr;
    CAviConversion* m_conversion = nullptr;
    CBackupRun* m_backup = nullptr;
    QString m_vembaProgram;
};
