#pragma once

#include "devconfig/CConfigPageBase.h"

#include <OlvarConfigAlarm.h>

#include <QList>
#include <QObject>
#include <QVector>

#include <functional>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

// What a device offers the linkage of one alarm record.
struct LinkageOffers
{
    bool record;
    bool snapshot;
    bool ptz;
    bool writeLog;
    bool phoneReport;
    bool ftp;
    int channels;
    int alarmOuts;
};

// The alarm and detection records name these offers alike.
template <typename Record> LinkageOffers OffersOf(const Record& r)
{
    return {r.bHDDRecord != 0,
            r.bSnap != 0,
            r.bPtz != 0,
            r.bWriteLog != 0,
            r.bPMS != 0,
            r.bFTP != 0,
            r.nGenChnCount + r.nDigChnCount,
            r.nAlarmOutCount};
}

// The controls of one alarm linkage record, laid into a page's grid: which channels record, take a
// snapshot or join a tour, which alarm outputs switch, the PTZ action of each channel, the delays and
// the on/off actions. The lists' item data are the working copy of the masks until the page saves.
class CAlarmLinkage : public QObject
{
    Q_OBJECT
public:
    using Edited = std::function<bool(const QWidget*)>;

    // Rows from firstRow down; the interval row first when the page has one.
    CAlarmLinkage(QWidget* page, QGridLayout* grid, int firstRow, bool interval);

    // Fills every list whether or not its row is shown, so hidden rows save what they loaded.
    void load(const tagOlvar_EventHandler& event, const LinkageOffers& offers, bool showMessageRow = true);
    // Refuses a delay the operator typed out of range (with its message) and writes nothing then;
    // otherwise writes what was edited since the load and leaves the rest as loaded.
    bool save(tagOlvar_EventHandler& event, const Edited& edited) const;
    // The channel lists as they are now count as what the record holds.
    void remember();

    int lastRow() const { return m_lastRow; }
    // The rows' controls that follow the page's enable box.
    QList<QWidget*> switchable() const;

    QLabel* labelAlarmOut;
    QComboBox* comboBoxAlarmOutChannel;
    QCheckBox* checkBoxEnableAlarmOut;
    QLabel* labelDelayAlarmOut;
    QLineEdit* lineEditAlarmOutDelay;
    QLabel* labelSecondAlarmOut;
    QLabel* labelRecord;
    QComboBox* comboBoxRecordChannel;
    QCheckBox* checkBoxEnableRecord;
    QLabel* labelDelayRecord;
    QLineEdit* lineEditRecordDelay;
    QLabel* labelSecondRecord;
    QLabel* labelSnapshot;
    QComboBox* comboBoxSnapshotChannel;
    QCheckBox* checkBoxEnableSnapshot;
    QLabel* labelTour;
    QComboBox* comboBoxTourChannel;
    QCheckBox* checkBoxEnableTour;
    QLabel* labelPTZLink;
    QComboBox* comboBoxPTZActivitionChannel;
    QComboBox* comboBoxPTZActionOpr;
    QLineEdit* lineEditPTZActivitionParam;
    QLabel* labelShowMessage;
    QComboBox* comboBoxShowMessage;
    QLabel* labelSendEmail;
    QComboBox* comboBoxSendEmail;
    QLabel* labelWriteLog;
    QComboBox* comboBoxWriteLog;
    QLabel* labelBuzzer;
    QComboBox* comboBoxBuzzer;
    QLabel* labelFTP;
    QComboBox* comboBoxFTP;
    QLabel* labelPMS;
    QComboBox* comboBoxPhoneReport;
    QLineEdit* lineEditInterval = nullptr;

public slots:
    void onRecordChannelSelected(int index);
    void onAlarmOutChannelSelected(int index);
    void onSnapshotChannelSelected(int index);
    void onTourChannelSelected(int index);
    void onRecordEnableStatusChanged(int state);
    void onAlarmOutEnableStatusChanged(int state);
    void onSnapshotEnableStatusChanged(int state);
    void onTourEnableStatusChanged(int state);
    void onPTZActivitionChannelSelected(int index);
    void onPTZActiveOprSelected(int type);
    void onPTZActivitionParamEdit(const QString& text);

private:
    static QString channelText(int index, bool set);
    static QString ptzText(int index, int link);
    static QVector<int> itemValues(const QComboBox* list);
    static void fillMask(QComboBox* list, const uint8_t* mask, int count);
    static void select(QComboBox* list, QCheckBox* box, int index);
    static void setFlag(QComboBox* list, int state);
    static void saveMask(const QComboBox* list, const QVector<int>& loaded, uint8_t* mask, uint8_t& enable);

    // The first column's labels and the actions' labels made one width, once the page is built.
    void alignActions();

    QWidget* m_page;
    QGridLayout* m_grid = nullptr;
    QList<QLabel*> m_actionLabels;
    bool m_aligned = false;
    int m_lastRow = 0;
    QVector<int> m_loadedAlarmOut;
    QVector<int> m_loadedRecord;
    QVector<int> m_loadedSnapshot;
    QVector<int> m_loadedTour;
    QVector<int> m_loadedPtz;
};

// "OFF" and "ON", index 0 and 1.
void AddOffOn(QComboBox* combo);
