#pragma once

#include <QList>
#include <QWidget>

#include <array>

class QCheckBox;
class QLineEdit;
class QTableView;
class QToolButton;

// Upgrades the firmware of the ticked added devices with one file, one device after the other, and
// shows each device's progress and result.
class CBatchUpgradeWidget : public QWidget
{
    Q_OBJECT
public:
    // The engine keeps at most 1000 devices; the id buffer holds a few more.
    static constexpr int kMaxDevices = 1024;

    explicit CBatchUpgradeWidget(QWidget* parent);

    // The path the next batch uses; refused when the engine's field cannot hold it.
    bool setUpgradeFile(const QString& path);
    QLineEdit* pathEdit() const { return lineEditUpgradeFilePath; }
    QToolButton* upgradeButton() const { return toolButtonUpgrade; }
    QCheckBox* selectAllBox() const { return checkBoxSelectAll; }
    QTableView* table() const { return tableViewDeviceUpgrade; }
    const QList<long>& batchDevices() const { return m_devices; }

public slots:
    void onSelectAllChanged(int state);
    void onBtnUpgradeFileBroswe();
    void onBtnUpgrade();
    void onUpdateDeviceBatchUpgradeProgress(long device, long handle, int kind, int percent, int state,
                                            int error);

private:
    bool m_guard = true;
    QList<long> m_devices;
    std::array<int, kMaxDevices> m_ids{};

    QLineEdit* lineEditUpgradeFilePath;
    QToolButton* toolButtonBroswe;
    QToolButton* toolButtonUpgrade;
    QCheckBox* checkBoxSelectAll;
    QTableView* tableViewDeviceUpgrade;
};
