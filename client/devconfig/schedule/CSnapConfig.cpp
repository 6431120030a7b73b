/*
 * Keeps a channel's snapshot settings in step between the device record and the widgets, adding
 * one row, the picture count before an event, to the weekly schedule that the base class handles.
 * onUpdateConfig fills the widgets from the record; onSaveConfig writes them back before
 * CConfigPageBase takes over.
 */
#include "devconfig/schedule/CSnapConfig.h"

#include <OlvarConfigStorage.h>
#include <OlvarConfigTypes.h>

#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>

namespace {
constexpr int kFewestPictures = 1;
constexpr int kMostPictures = 3;
} // namespace

CSnapConfig::CSnapConfig(QWidget* parent)
    : CConfigPage(parent, "DeviceConfigWidget_CSnapConfig"), lineEditPreRecord(new QLineEdit(this))
{
    // Hands the base pointers into this page's record, so it must come before the first
    // loadSchedule or saveSchedule.
    bindSchedule(&record().wcWorkSheet, record().typeMask, &record().iSnapMode);
    auto* label = new QLabel(tr("Pre-snapshot"), this);
    label->setObjectName(QStringLiteral("labelPreRecord"));
    auto* unit = new QLabel(tr("Pictures"), this);
    unit->setObjectName(QStringLiteral("labelSeconds"));
    lineEditPreRecord->setObjectName(QStringLiteral("lineEditPreRecord"));
    lineEditPreRecord->setMaximumWidth(100);
    // The validator accepts more than the page allows; onPrePictureChanged then pulls the number
    // into 1 to 3.
    lineEditPreRecord->setValidator(new QIntValidator(0, 30, lineEditPreRecord));
    addRange(lineEditPreRecord, kFewestPictures, kMostPictures, label->text());
    pageRows()->addWidget(label, 0, 0);
    pageRows()->addWidget(lineEditPreRecord, 0, 1);
    pageRows()->addWidget(unit, 0, 2);
    pageRows()->setColumnStretch(3, 1);
    connect(lineEditPreRecord, &QLineEdit::textChanged, this, &CSnapConfig::onPrePictureChanged);
}

// Empty text converts to 0 and becomes 1, while 12 becomes 3. setText emits textChanged again, but
// the second pass finds a number in range and stops.
void CSnapConfig::onPrePictureChanged(const QString& text)
{
    const int pictures = text.toInt();
    if (pictures > kMostPictures)
        lineEditPreRecord->setText(QString::number(kMostPictures));
    else if (pictures < kFewestPictures)
        lineEditPreRecord->setText(QString::number(kFewestPictures));
}

void CSnapConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    onEnableAllControl(ok != 0);
    lineEditPreRecord->setText(QString::number(record().iPreSnap));
    loadSchedule();
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CSnapConfig::onSaveConfig()
{
    // The record's count is replaced only when isEdited reports a change.
    if (isEdited(lineEditPreRecord))
        record().iPreSnap = lineEditPreRecord->text().toInt();
    saveSchedule();
    CConfigPageBase::onSaveConfig();
}
