/*
 * Edits how a channel records: file length, pre-record time and storage flags in rows of its own,
 * mode and weekly schedule through the base class. The constructor gives the base pointers into
 * the record, so mode and schedule are changed there in place. onUpdateConfig fills the controls
 * when the data is for this page. On OK or Apply the base calls checkInput first and onSaveConfig
 * last, which copies the edited fields into the record before passing on to the general save.
 */
#include "devconfig/schedule/CRecordConfig.h"

#include "kit/FancyMessageBox.h"

#include <OlvarConfigStorage.h>
#include <OlvarConfigTypes.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kMostRecordMinutes = 120;
constexpr int kMostPreRecordSeconds = 30;

// The validator still lets a field be empty, so a field that must have a value needs its own test,
// as in checkInput. The validator belongs to the field and goes with it.
QLineEdit* NumberField(QWidget* parent, const char* name, int top)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMaximumWidth(100);
    edit->setValidator(new QIntValidator(0, top, edit));
    return edit;
}

QLabel* RecordConfigText(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

CRecordConfig::CRecordConfig(QWidget* parent) : CConfigPage(parent, "DeviceConfigWidget_CRecordConfig")
{
    // The base keeps these addresses, so the record must stay where it is for as long as the page
    // is in use.
    bindSchedule(&record().stRecordConfig.wcWorkSheet, record().stRecordConfig.typeMask,
                 &record().stRecordConfig.iRecordMode);
    QGridLayout* rows = pageRows();
    lineEditRecordLen = NumberField(this, "lineEditRecordLen", kMostRecordMinutes);
    lineEditPreRecord = NumberField(this, "lineEditPreRecord", kMostPreRecordSeconds);
    addRange(lineEditRecordLen, 0, kMostRecordMinutes, tr("Record Length"));
    addRange(lineEditPreRecord, 0, kMostPreRecordSeconds, tr("Pre-record"));
    rows->addWidget(RecordConfigText(this, "labelRecordLen", tr("Record Length")), 0, 0);
    rows->addWidget(lineEditRecordLen, 0, 1);
    rows->addWidget(RecordConfigText(this, "labelMinter", tr("Minute")), 0, 2);
    rows->addWidget(RecordConfigText(this, "labelPreRecord", tr("Pre-record")), 1, 0);
    rows->addWidget(lineEditPreRecord, 1, 1);
    rows->addWidget(RecordConfigText(this, "labelSecond", tr("Second")), 1, 2);
    checkBoxEnableReduce = new QCheckBox(tr("Redundancy"), this);
    checkBoxEnableReduce->setObjectName(QStringLiteral("checkBoxEnableReduce"));
    checkBoxEnableSD = new QCheckBox(tr("SD"), this);
    checkBoxEnableSD->setObjectName(QStringLiteral("checkBoxEnableSD"));
    checkBoxEnableUSB = new QCheckBox(tr("USB"), this);
    checkBoxEnableUSB->setObjectName(QStringLiteral("checkBoxEnableUSB"));
    rows->addWidget(checkBoxEnableReduce, 2, 0);
    rows->addWidget(checkBoxEnableSD, 2, 1);
    rows->addWidget(checkBoxEnableUSB, 2, 2);
    // The empty fourth column takes the spare width and keeps the fields together on the left.
    rows->setColumnStretch(3, 1);
}

void CRecordConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    // Comes before loadSchedule, which greys out the time rows in closed and manual mode; enabling
    // everything afterwards could undo that.
    onEnableAllControl(ok != 0);
    const tagOlvar_RecordConfig& r = record().stRecordConfig;
    // A later device with the flag set shows the control again.
    showAlarmColumn(record().bAlarmShow != 0);
    checkBoxEnableSD->setVisible(record().bSDShow != 0);
    checkBoxEnableUSB->setVisible(record().bUSBShow != 0);
    checkBoxEnableReduce->setChecked(r.bRedundancy != 0);
    checkBoxEnableSD->setChecked(record().stRecordStorageType.SD_as != 0);
    checkBoxEnableUSB->setChecked(record().stRecordStorageType.USB_as != 0);
    lineEditRecordLen->setText(QString::number(r.iPacketLength));
    lineEditPreRecord->setText(QString::number(r.iPreRecord));
    // Reads sheet, masks and mode through the pointers bound in the constructor, so the record
    // must already hold the new data.
    loadSchedule();
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

bool CRecordConfig::checkInput()
{
    // Tested before zero, because an empty text also converts to 0 and would bring up the wrong
    // message.
    if (lineEditRecordLen->text().isEmpty()) {
        FancyMessageBox::showMessage(tr("The record length can't be empty"));
        return false;
    }
    // The field's validator accepts 0, so a zero length has to be refused here. A pre-record time
    // of 0 is allowed.
    if (lineEditRecordLen->text().toInt() == 0) {
        FancyMessageBox::showMessage(tr("The record length can't be zero"));
        return false;
    }
    return true;
}

void CRecordConfig::onSaveConfig()
{
    tagOlvar_RecordConfig& r = record().stRecordConfig;
    if (isEdited(checkBoxEnableReduce))
        r.bRedundancy = checkBoxEnableReduce->isChecked() ? 1 : 0;
    if (isEdited(checkBoxEnableSD))
        record().stRecordStorageType.SD_as = checkBoxEnableSD->isChecked() ? 1 : 0;
    if (isEdited(checkBoxEnableUSB))
        record().stRecordStorageType.USB_as = checkBoxEnableUSB->isChecked() ? 1 : 0;
    if (isEdited(lineEditRecordLen))
        r.iPacketLength = lineEditRecordLen->text().toInt();
    if (isEdited(lineEditPreRecord))
        r.iPreRecord = lineEditPreRecord->text().toInt();
    // The schedule has to be in the record before the base saves it. After checkAndSave this is a
    // second pass that changes nothing, since only differences are written.
    saveSchedule();
    CConfigPageBase::onSaveConfig();
}
