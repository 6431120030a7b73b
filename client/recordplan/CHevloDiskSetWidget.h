#pragma once

#include "core/RecordDrives.h"

#include <QList>
#include <QWidget>

#include <cstdint>

class QCheckBox;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QToolButton;

// One local drive as the record plan offers it; sizes in whole GiB.
struct tagOlvar_DiskInfo
{
    uint8_t bEnable;
    uint8_t bError;
    uint8_t bSystemDisk;
    char szDiskNo[64];
    uint32_t ulTotalSize;
    uint32_t ulUseSize;
    uint32_t ulFreeSize;
};

// The record plan's drives and file settings, kept in the user's settings for the service.
class CHevloDiskSetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CHevloDiskSetWidget(QWidget* parent = nullptr);

    void getDiskInfo();
    static bool GetDiskSpace(uint32_t& total, uint32_t& used, uint32_t& free, const QByteArray& path);
    void showDiskInfo();
    void removeAllDiskInfo();
    bool IsDiskUsed(const QString& path) const;
    QString getSelectDiskInfo() const;

    const QList<tagOlvar_DiskInfo>& disks() const { return m_diskInfoList; }
    const QList<RecordDrive>& drives() const { return m_drives; }
    QStandardItemModel* model() const { return _modelRecordDisks; }
    QLineEdit* reserveEdit() const { return lineEditDiskReserveSpace; }
    QLineEdit* packetEdit() const { return lineEditPackageTime; }
    QLineEdit* alarmEdit() const { return lineEditAlarmRecordTime; }
    QCheckBox* overwriteBox() const { return checkBoxOverwrite; }

public slots:
    void onBtnSave();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QList<tagOlvar_DiskInfo> m_diskInfoList;
    // Row by row beside m_diskInfoList: a path longer than szDiskNo holds stays whole here.
    QList<RecordDrive> m_drives;
    QStandardItemModel* _modelRecordDisks;
    QLineEdit* lineEditDiskReserveSpace;
    QLineEdit* lineEditPackageTime;
    QLineEdit* lineEditAlarmRecordTime;
    QCheckBox* checkBoxOverwrite;
    QTableView* tableViewDisk;
    QToolButton* toolButtonOK;
};
