/*
 * Declares the disk page, whose selection, three numbers set by a table click, decides which disk
 * an action is sent for.
 */
#pragma once

#include "devconfig/CConfigPage.h"

class QStandardItemModel;
class QTableView;
class QToolButton;

// The device's disks and partitions, and the disk actions: set a use, format, recover, partition.
class CDiskConfig : public CConfigPage<DeciceConfig_StorageInfo>
{
    Q_OBJECT
public:
    explicit CDiskConfig(QWidget* parent);

    QTableView* diskTable() const { return tableViewDisk; }
    QStandardItemModel* diskModel() const { return _modelDisk; }

    // Takes megabytes and switches to GB from 1024 on.
    static QString sizeText(int megabytes);
    // Gives empty text for an all-zero time.
    static QString timeText(const tagOlvar_Time& time);

signals:
    void returnToMainPanel();
    // Emitted after a successful save, to have the configuration read again.
    void getConfigByRefush(int type, char* config, int size);

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onSaveConfig() override;
    void onClickedTableViewDisk(const QModelIndex& index);
    void onClickedBtnReadWriteDisk();
    void onClickedBtnSnapshotDisk();
    void onClickedBtnReadOnlyDisk();
    void onClickedBtnRedundantDisk();
    void onClickedBtnFormatDisk();
    void onClickedBtnRecoverDisk();
    void onClickedBtnPartitionDisk();
    void onUpdateSaveOpertionStorageInfoResult(long device, int channel, int type, int result);
    void onEnableAllControl(bool enable);

private:
    bool hasSelection();
    // Asks the question and sends the action only if there is a selection and the user agrees.
    void runAction(const QString& question, int action, int type);
    void clearSelection();

    QStandardItemModel* _modelDisk;
    // The disk number shown in the row less one, or -1 for no selection.
    int m_nPhyNo = -1;
    int m_nPartNo = -1;
    // Position in the record's disk array, which the device gets as iSerialNo; it can differ from
    // m_nPhyNo.
    int m_nLogicNo = -1;
    QTableView* tableViewDisk;
    QToolButton* toolButtonRWDisk;
    QToolButton* toolButtonSnapshotDisk;
    QToolButton* toolButtonReadOnlyDisk;
    QToolButton* toolButtonRedundantDisk;
    QToolButton* toolButtonFormat;
    QToolButton* toolButtonRecover;
    QToolButton* toolButtonPartition;
    QToolButton* toolButtonCancel;
};
