#pragma once

#include <QFrame>
#include <QStyledItemDelegate>

class QComboBox;
class QTableWidget;
class QTreeView;
struct Olvar_AlarmArmConfig;

// Edits, for one channel's alarm kind, the video channels linked to it, straight in the channel's
// arming record, which its host owns.
class CAlarmLinkPanel : public QFrame
{
    Q_OBJECT
public:
    explicit CAlarmLinkPanel(QWidget* parent = nullptr);

    // Saves the list on show into the record bound so far, then binds the new one (null binds none).
    void setChannel(int device, int channelType, int channel, Olvar_AlarmArmConfig* config);
    void saveData();
    void changeAlarmTypeCmb(int channelType);
    void updateLinkinfo();
    void appandLinkChannel(int device, int channel, int stream, int window, int preset, int stayTime);

    QTableWidget* linkList() const { return m_linkList; }
    QComboBox* alarmTypeBox() const { return m_cmbAlarmType; }
    QTreeView* deviceTree() const { return m_deviceTree; }

public slots:
    void onPolicyAlarmType(int index);
    void onTreeDoubleClicked(const QModelIndex& index);
    void onDeletePolicy();

private:
    QComboBox* m_cmbAlarmType;
    QTableWidget* m_linkList;
    QTreeView* m_deviceTree;
    int m_nDeviceID = -1;
    int m_nChannel = -1;
    int m_nCurType = -1;
    Olvar_AlarmArmConfig* m_armConfig = nullptr;
    bool m_loading = false;
};

// Spin box editors for the window, preset and stay time columns.
class CAlarmLinkDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
};
