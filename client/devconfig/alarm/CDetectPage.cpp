/*
 * Builds and runs the common form of the detection pages, while a derived class supplies the
 * pointers into its record through parts(). onUpdateConfig carries the record into the controls
 * and the linkage, and onSaveConfig writes edited controls back; loadMore and saveMore let a
 * derived page join in just before the base class takes over.
 */
#include "devconfig/alarm/CDetectPage.h"

#include "core/ClientLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>

CDetectPage::CDetectPage(QWidget* parent, const QString& className, bool sensitivity, bool interval)
    : CAlarmEventPage(parent, className), m_grid(new QGridLayout(this))
{
    m_grid->setHorizontalSpacing(6);
    m_grid->setVerticalSpacing(15);
    m_grid->setContentsMargins(40, 40, 40, 40);
    checkBoxEnable = new QCheckBox(tr("Enable"), this);
    checkBoxEnable->setObjectName(QStringLiteral("checkBoxEnable"));
    m_grid->addWidget(checkBoxEnable, 0, 0, 1, 2);
    int row = 1;
    // Without a sensitivity the linkage moves up to row 1 and comboBoxSensitivity stays null,
    // which loading and saving test for.
    if (sensitivity) {
        m_grid->addWidget(new QLabel(tr("Sensitivity"), this), row, 0);
        comboBoxSensitivity = new QComboBox(this);
        comboBoxSensitivity->setObjectName(QStringLiteral("comboBoxSensitivity"));
        comboBoxSensitivity->setMinimumWidth(130);
        comboBoxSensitivity->addItems(
            {tr("Lowest"), tr("Lower"), tr("Middle"), tr("Higher"), tr("Very High"), tr("Highest")});
        m_grid->addWidget(comboBoxSensitivity, row, 1, 1, 2);
        ++row;
    }
    buildLinkage(m_grid, row, row + 1, interval, true);
    m_grid->setRowStretch(m_linkage->lastRow() + 1, 1);
    m_grid->setColumnStretch(6, 1);
    connect(checkBoxEnable, &QCheckBox::stateChanged, this, &CDetectPage::onEnableCheckStatusChanged);
}

void CDetectPage::onEnableAllControl(bool enable)
{
    enableChildren(enable, {});
}

void CDetectPage::onEnableCheckStatusChanged(int state)
{
    // The box itself stays usable, or a detection once switched off could not be switched on
    // again.
    enableChildren(state == Qt::Checked, {checkBoxEnable});
}

void CDetectPage::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    qCDebug(lcClientConfig) << "update" << metaObject()->className();
    const Parts p = parts();
    onEnableAllControl(ok != 0);
    onEnableCheckStatusChanged(*p.enable != 0 ? Qt::Checked : Qt::Unchecked);
    {
        // The rule above already ran for the loaded state.
        const QSignalBlocker blocker(checkBoxEnable);
        checkBoxEnable->setChecked(*p.enable != 0);
    }
    // Levels 1 to 6 map to indexes 0 to 5, so 3 shows Middle; another value shows no selection.
    if (comboBoxSensitivity != nullptr && p.level != nullptr)
        comboBoxSensitivity->setCurrentIndex(*p.level >= 1 && *p.level <= 6 ? *p.level - 1 : -1);
    m_linkage->load(*p.event, p.offers);
    loadMore();
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CDetectPage::onSaveConfig()
{
    const Parts p = parts();
    // A refused linkage ends the save before the other fields are written.
    if (!m_linkage->save(*p.event, editedTest()))
        return;
    if (isEdited(checkBoxEnable))
        *p.enable = checkBoxEnable->isChecked() ? 1 : 0;
    // Writing only an edited level matters for one out of range: its index is -1, and storing that
    // would turn the device's value into 0.
    if (comboBoxSensitivity != nullptr && p.level != nullptr && isEdited(comboBoxSensitivity))
        *p.level = comboBoxSensitivity->currentIndex() + 1;
    saveMore();
    CConfigPageBase::onSaveConfig();
}
