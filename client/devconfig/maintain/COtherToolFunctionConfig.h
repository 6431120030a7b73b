/*
 * Declares a page bound to one DeviceConfig_OtherToolFunction record that takes file and folder
 * choices through plain methods and results through slots. Export and import results each have a
 * slot of their own, apart from onUpdateConfig(). Leaving the page and handing upgrade data on are
 * signals, so neither has an effect until something is connected to them.
 */
#pragma once

#include "devconfig/CConfigPage.h"

#include <memory>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
struct tagOlvar_CloudUpgradeVersion;
struct tagOlvar_DeviceImportAndExportConfig;

// Automatic maintenance, firmware upgrade from a file or online, and the device's configuration
// exported to and imported from a file.
class COtherToolFunctionConfig : public CConfigPage<DeviceConfig_OtherToolFunction>
{
    Q_OBJECT
public:
    explicit COtherToolFunctionConfig(QWidget* parent);
    // Defined out of line because both unique_ptr members hold types that are only forward
    // declared here; a destructor generated in this header would have to delete an incomplete type
    // and would not compile.
    ~COtherToolFunctionConfig() override;

    // What the file dialogs hand over.
    bool setUpgradeFile(const QString& path);
    void exportConfig(const QString& folder);
    void importConfig(const QString& path);
    QString exportedFile() const { return m_lastExport; }

signals:
    void returnToMainPanel();
    // Qt copies the char* and not the bytes behind it, so with a queued connection the buffer has
    // to outlive the emit.
    void startUpgrade(char* data, int size, int type);

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onAutoRebootDayChanged(int index);
    void onAutoDeleteChanged(int index);
    void onDaysAgoChanged(const QString& text);
    void onBtnImportConfig();
    void onBtnExportConfig();
    void onUpdateExportDeviceConfig(long device, int channel, int type, char* config, int result);
    void onUpdateDeviceImportConfigResult(long device, int channel, int type, int result);
    void onBtnLocalUpgradeBrowse();
    void onBtnLocalUpgradeUpgrade();
    void onBtnOnlineUpgradeUpgrade();
    void onOK();
    void onApply();
    void onEnableAllControl(bool enable);

private:
    void showOnlineRow();

    std::unique_ptr<tagOlvar_CloudUpgradeVersion> m_cloudUpgradeVersion;
    QString m_strExportFileName;
    QString m_lastExport;
    std::unique_ptr<tagOlvar_DeviceImportAndExportConfig> m_ImportAndExportConfig;
    QByteArray m_upgradePath;
    QGroupBox* groupBoxUpgrade;
    QList<QWidget*> m_localUpgrade;
    QLineEdit* lineEditFilePath;
    QLabel* labelUpgradeOnlineUpgrade;
    QLabel* labelOnlineUpgradeVersion;
    QToolButton* toolButtonOnlineUpgrade;
    QComboBox* comboBoxAutoReboot;
    QLabel* labelAt;
    QComboBox* comboBoxAtTime;
    QComboBox* comboBoxAutoDelete;
    QLineEdit* lineEditDaysAgo;
    QLabel* labelDaysAgo;
    QLabel* labelOnlineUpgrade;
    QCheckBox* checkBoxAutoUpgrade;
    QToolButton* toolButtonCancel;
};
