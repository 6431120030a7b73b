/*
 * Lets the operator edit five events through one shared set of controls, so the controls stand for
 * whichever event is selected at the time. shown() turns an event number into pointers to that
 * event's enable byte and handler. The overrides of prepare(), store() and rememberLoadedValues()
 * tie the page into the CConfigPage template.
 */
#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CNetPage.h"

#include <OlvarConfigAlarm.h>

#include <QVector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;

// How the device reacts to its abnormal events, one event at a time: storage missing, low or
// failing, an address conflict and a network disconnection.
class CExceptionHandling : public CConfigPage<DeviceConfig_ExceptionHandling, CNetPage>
{
    Q_OBJECT
public:
    explicit CExceptionHandling(QWidget* parent);

signals:
    void returnToMainPanel();

public slots:
    void onEventSelected(int index);
    void onSelectRecordChannel(int index);
    void onEnableChannelRecord(int state);
    void onEnableFunction(int state);
    void onOK();
    void onApply();

protected:
    void prepare() override;
    void store() override;
    void rememberLoadedValues() override;

private:
    QVector<bool> recordFlags() const;
    // The values run from 0 to 4 without gaps and travel as plain int into shown(), so inserting
    // an entry in the middle renumbers those after it.
    enum Event
    {
        NoExist,
        LowSpace,
        Failed,
        IpConflict,
        NetAbort
    };
    // Holds bare pointers and owns nothing, so it must not outlive the data it points to.
    struct Shown
    {
        uint8_t* enable;
        tagOlvar_EventHandler* handler;
    };

    Shown shown(int event);
    bool recordRowOffered() const;

    QLabel* labelEventTag;
    QComboBox* comboBoxExceptionHandlingEvent;
    QCheckBox* checkBoxEnable;
    QLabel* labelLowerLimit;
    QLineEdit* lineEditLowerLimit;
    QLabel* labelPercent;
    QCheckBox* checkBoxScreenTip;
    QCheckBox* checkBoxBusser;
    QCheckBox* checkBoxWriteLog;
    QCheckBox* checkBoxSendEmail;
    QCheckBox* checkBoxPMS;
    QLabel* labelRecord;
    QComboBox* comboBoxRecordChannel;
    QCheckBox* checkBoxEnableRecord;
    QToolButton* toolButtonApply;
    QToolButton* toolButtonOK;
    QToolButton* toolButtonCancel;
    QVector<bool> m_loadedRecord;
};
