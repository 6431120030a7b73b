#pragma once

#include <QFrame>

class CAlarmDefinedPanel;
class QModelIndex;
class QToolButton;
class QTreeView;

// The alarm arming panel: a device tree, the chosen device's channels with their arming choices and
// linkage lists, and Apply, which sends them all to the engine.
class CAlarmConfigPanel : public QFrame
{
    Q_OBJECT
public:
    explicit CAlarmConfigPanel(QWidget* parent = nullptr);

    void updateDefindInfo(int device);
    CAlarmDefinedPanel* definedTable() const { return m_definedTable; }
    QTreeView* deviceTree() const { return m_deviceTree; }
    QToolButton* applyButton() const { return m_btnApply; }

public slots:
    void onTreePressed(const QModelIndex& index);
    void onApply();

private:
    QTreeView* m_deviceTree;
    CAlarmDefinedPanel* m_definedTable;
    QToolButton* m_btnApply;
    int m_nCurDeviceID = -1;
};
