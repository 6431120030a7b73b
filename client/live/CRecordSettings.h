/*
 * Declares the settings page with its form widgets, the plan cache and the clipboard for one plan.
 * The slots work on the window in nCurrent, which follows the selection in the window box, and
 * unit() is their way to a plan that may not be cached yet. The accessors hand out the live
 * widgets, so a change made through them acts like one made by the operator.
 */
#pragma once

#include "OlvarClientRecords.h"
#include "kit/CDropWidget.h"

#include <QMap>

class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QGroupBox;
class QLabel;
class QRadioButton;
class QSpinBox;
class QTimeEdit;
class QToolButton;

// The record settings page: the daily record plan of each window of the first live view page, and
// the storage of local recording (drives, space kept free, file length, overwrite or stop when full).
class CRecordSettings : public CDropWidget
{
    Q_OBJECT
public:
    explicit CRecordSettings(QWidget* parent);
    ~CRecordSettings() override;

    // Serves as item data in the window box and as a key in m_plans; being negative, it cannot
    // collide with windows 0 to 63.
    static constexpr int kAllWindows = -1;
    static constexpr int kWindows = 64;

    // Whole free gibibytes of the path's drive, -1 when unknown.
    static int GetDiskFreeSpaceW(const char* path);

    QComboBox* windowBox() const { return m_comboBoxWindow; }
    QCheckBox* enableBox() const { return m_ckbEnable; }
    QTimeEdit* startEdit() const { return m_teStart; }
    QTimeEdit* endEdit() const { return m_teEnd; }
    QSpinBox* leaveSpaceBox() const { return m_sbLeaveSpace; }
    QSpinBox* packageTimeBox() const { return m_sbPackageTime; }
    QRadioButton* overwriteButton() const { return m_rbRecover; }
    QRadioButton* stopButton() const { return m_rbStopRec; }
    QToolButton* applyButton() const { return m_btnApply; }
    QToolButton* defaultButton() const { return m_btnDefault; }
    const QMap<QString, QCheckBox*>& diskChecks() const { return m_diskChecks; }

public slots:
    void onUpdateDevices();
    void onCurrentWindow(int index);
    void onApply();
    void onCopy();
    void onPaste();
    void onCopyAll();
    void onDefault();
    void onAddWeek();
    void onCheckEveryDay(int state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void updateWindows();
    void updateSettings();
    void updateDiskInfo();
    void removeDiskCheckBox();
    HevloUnit* unit(int window);
    void showPlan(const HevloUnit& plan);
    void takeDays(HevloUnit& plan) const;

    // Keyed by drive path. The boxes belong to the drive group in the form and are deleted only
    // through removeDiskCheckBox, which keeps the map in step.
    QMap<QString, QCheckBox*> m_diskChecks;
    HevloUnit m_copyPlan;
    // Set by the first onCopy and never reset; until then onPaste refuses, as m_copyPlan holds
    // just the default plan.
    bool m_bCopy = false;
    // Owns its plans, which the destructor frees. An entry appears when unit() is first asked for
    // that window.
    QMap<int, HevloUnit*> m_plans;
    // A window from 0 to 63 or kAllWindows. It is 0 only until the window list is first filled,
    // which selects All.
    int nCurrent = 0;

    QGroupBox* m_groupStorage;
    QGroupBox* m_groupPlaning;
    QGroupBox* m_groupRecord;
    QGridLayout* m_diskLayout;
    QWidget* m_recordPathRow;
    QSpinBox* m_sbLeaveSpace;
    QLabel* m_labelReseveSpace;
    QSpinBox* m_sbPackageTime;
    QLabel* m_labelPacketTime;
    QRadioButton* m_rbStopRec;
    QRadioButton* m_rbRecover;
    QCheckBox* m_ckbEveryDay;
    QFrame* m_weekFrame;
    QCheckBox* m_weekDays[7];
    QWidget* m_left;
    QComboBox* m_comboBoxWindow;
    QCheckBox* m_ckbEnable;
    QTimeEdit* m_teStart;
    QTimeEdit* m_teEnd;
    QToolButton* m_btnCopy;
    QToolButton* m_btnPaste;
    QToolButton* m_btnCopyALL;
    QToolButton* m_btnApply;
    QToolButton* m_btnDefault;
};
