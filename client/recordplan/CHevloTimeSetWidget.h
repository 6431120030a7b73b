#pragma once

#include "OlvarClientRecords.h"

#include <QList>
#include <QVector>
#include <QWidget>

class CCheckCombox;
class CHevloTimWeekDayWidget;
class QComboBox;
class QToolButton;

// The week schedule of one record plan channel at a time: seven painted rows, the period dialog per
// weekday, Default and Save, and the channels a saved schedule is copied to.
class CHevloTimeSetWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CHevloTimeSetWidget(QWidget* parent = nullptr);

    int showDevicesList(const Olvar_HevloDevice* devices, int count);
    bool isHasChanged() const;

    QComboBox* channelBox() const { return comboBoxRecordChannel; }
    CCheckCombox* copyList() const { return m_checkComboxCopyChannel; }
    QToolButton* saveButton() const { return toolButtonSave; }
    QToolButton* defaultButton() const { return toolButtonDefault; }
    const QList<QToolButton*>& periodButtons() const { return m_periodButtons; }
    const QList<CHevloTimWeekDayWidget*>& rows() const { return m_listTimeWeekDayWidget; }
    const Olvar_HevloTime& editedPlan() const { return m_hevloTimeNew; }

public slots:
    void onPeriodSetSignalMapper(int weekDay);
    void onRecordChannelChanged(int index);
    void onBtnDefault();
    void onBtnSave();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Writes the edited plan under its channel and under every ticked copy; false when any write failed.
    bool writePlanAndCopies();
    void showPlan();
    void setChannelLoaded(int index);

    QComboBox* comboBoxRecordChannel;
    QToolButton* toolButtonDefault;
    QToolButton* toolButtonSave;
    CCheckCombox* m_checkComboxCopyChannel;
    QList<CHevloTimWeekDayWidget*> m_listTimeWeekDayWidget;
    QList<QToolButton*> m_periodButtons;
    Olvar_HevloTime m_hevloTime{};
    Olvar_HevloTime m_hevloTimeNew{};
    QVector<Olvar_HevloDevice> m_pDeviceInfo;
    int m_DeviceNum = 0;
    int m_nLastRecordChannelIndex = -1;
    bool m_bNeedGetTimeConfig = false;
};
