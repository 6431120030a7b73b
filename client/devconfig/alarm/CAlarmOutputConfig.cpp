/*
 * Shows the mode of each alarm output as a column of three radio buttons, with an extra column
 * that sets one mode for all outputs and a row showing which outputs are active. onUpdateConfig
 * fills the radios from the record, rememberLoadedValues notes the modes they show, and
 * onSaveConfig writes back those that differ. The single radios and the ones for all outputs drive
 * each other through their toggled signals, and this settles because a checked radio in an
 * exclusive group cannot be unchecked directly.
 */
#include "devconfig/alarm/CAlarmOutputConfig.h"

#include "core/ClientLog.h"
#include "devconfig/CPageButtons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

namespace {
// Mode 0 is automatic and has no constant. The numbers are also the positions in radioButtonAll
// and in the local arrays of radio lists, and kModeClosed serves as the highest valid mode.
constexpr int kModeManual = 1;
constexpr int kModeClosed = 2;
} // namespace

CAlarmOutputConfig::CAlarmOutputConfig(QWidget* parent) : CConfigPage(parent)
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CAlarmOutputConfig"));
    auto* grid = new QGridLayout(this);
    grid->setHorizontalSpacing(20);
    grid->setVerticalSpacing(15);
    grid->setContentsMargins(40, 40, 40, 40);

    grid->addWidget(new QLabel(tr("Alarm Mode"), this), 0, 0);
    labelAll = new QLabel(tr("All"), this);
    grid->addWidget(labelAll, 0, 1);
    const QString modes[] = {tr("Auto"), tr("Manual"), tr("Closed")};
    for (int m = 0; m < 3; ++m) {
        grid->addWidget(new QLabel(modes[m], this), m + 1, 0);
        radioButtonAll[m] = new QRadioButton(this);
        radioButtonAll[m]->setObjectName(QStringLiteral("radioButton0_%1").arg(m + 1));
        // These three share a parent, so auto-exclusion would keep the checked one from being
        // cleared by code. They must all be able to go off, as when the outputs have different
        // modes.
        radioButtonAll[m]->setAutoExclusive(false);
        grid->addWidget(radioButtonAll[m], m + 1, 1);
    }
    grid->addWidget(new QLabel(tr("Status"), this), 4, 0);
    for (int i = 0; i < kOutputs; ++i) {
        auto* head = new QLabel(QString::number(i + 1), this);
        listLabel << head;
        grid->addWidget(head, 0, i + 2);
        // One group per column: the radios of an output exclude each other but not those of its
        // neighbours.
        auto* group = new QButtonGroup(this);
        group->setExclusive(true);
        QList<QRadioButton*>* lists[] = {&listRadioButtonAuto, &listRadioButtonManual, &listRadioButtonClose};
        for (int m = 0; m < 3; ++m) {
            auto* radio = new QRadioButton(this);
            radio->setObjectName(QStringLiteral("radioButton%1_%2").arg(i + 1).arg(m + 1));
            group->addButton(radio);
            grid->addWidget(radio, m + 1, i + 2);
            *lists[m] << radio;
        }
        connect(listRadioButtonAuto[i], &QRadioButton::toggled, this, &CAlarmOutputConfig::onAutoBtnToggled);
        connect(listRadioButtonManual[i], &QRadioButton::toggled, this,
                &CAlarmOutputConfig::onManualBtnToggled);
        connect(listRadioButtonClose[i], &QRadioButton::toggled, this,
                &CAlarmOutputConfig::onCloseBtnToggled);
        auto* status = new QCheckBox(this);
        status->setObjectName(QStringLiteral("checkBox%1").arg(i + 1));
        // The status is for display; onEnableAllControl skips these boxes so that they stay
        // disabled.
        status->setEnabled(false);
        listCheckBox << status;
        grid->addWidget(status, 4, i + 2);
    }
    // The outputs end at column kOutputs + 1; the empty column beyond them takes the spare width
    // and keeps the others together.
    grid->setColumnStretch(kOutputs + 3, 1);
    const PageButtons buttons = AddPageButtons(this, grid, 6, QStringLiteral("NormalControlButton"));
    toolButtonCancel = buttons.cancel;
    connect(buttons.ok, &QToolButton::clicked, this, &CAlarmOutputConfig::onOK);
    connect(buttons.cancel, &QToolButton::clicked, this, &CAlarmOutputConfig::returnToMainPanel);
    connect(buttons.apply, &QToolButton::clicked, this, &CAlarmOutputConfig::onApply);
    connect(radioButtonAll[0], &QRadioButton::toggled, this, &CAlarmOutputConfig::onAutoAllToggled);
    connect(radioButtonAll[1], &QRadioButton::toggled, this, &CAlarmOutputConfig::onManualAllToggled);
    connect(radioButtonAll[2], &QRadioButton::toggled, this, &CAlarmOutputConfig::onCloseAllToggled);
}

CAlarmOutputConfig::~CAlarmOutputConfig() = default;

int CAlarmOutputConfig::outputCount() const
{
    return record().nAlarmOutCount;
}

void CAlarmOutputConfig::onEnableAllControl(bool enable)
{
    for (QWidget* child : PageControls(this)) {
        auto* box = qobject_cast<QCheckBox*>(child);
        // Cancel stays usable after a failed read, so the operator can still leave the page.
        if (child != toolButtonCancel && (box == nullptr || !listCheckBox.contains(box)))
            child->setEnabled(enable);
    }
}

// Gives -1 when no radio of the output is checked, as when the device first reports a mode without
// a radio.
int CAlarmOutputConfig::shownMode(int output) const
{
    if (listRadioButtonManual[output]->isChecked())
        return kModeManual;
    if (listRadioButtonClose[output]->isChecked())
        return kModeClosed;
    return listRadioButtonAuto[output]->isChecked() ? 0 : -1;
}

void CAlarmOutputConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    qCDebug(lcClientConfig) << "update AlarmOutputConfig";
    onEnableAllControl(ok != 0);
    const int n = outputCount();
    // The loops below index the record and the lists by output, so a count outside 1 to kOutputs
    // ends here, before the radios are touched and without the base call.
    if (n > kOutputs || n <= 0)
        return;
    const bool all = bound().nAlarmOutNum > 1;
    labelAll->setVisible(all);
    for (QRadioButton* radio : radioButtonAll)
        radio->setVisible(all);
    for (int i = 0; i < kOutputs; ++i) {
        for (QWidget* w :
             std::initializer_list<QWidget*>{listRadioButtonAuto[i], listRadioButtonManual[i],
                                             listRadioButtonClose[i], listCheckBox[i], listLabel[i]})
            w->setVisible(i < n);
    }
    for (int i = 0; i < n; ++i) {
        const tagOlvar_AlarmOutCfg& out = record().stOutputConfig.stOutputConfigs[i];
        QList<QRadioButton*>* lists[] = {&listRadioButtonAuto, &listRadioButtonManual, &listRadioButtonClose};
        // The test also keeps an unknown mode from indexing past the three lists. Checking a radio
        // runs the toggled slots, so the radios for all outputs follow: modes 1, 1, 1 turn Manual
        // on there, 1, 1, 0 leave all three off.
        if (out.nAlarmOutType >= 0 && out.nAlarmOutType <= kModeClosed)
            (*lists[out.nAlarmOutType])[i]->setChecked(true);
        listCheckBox[i]->setChecked(out.nAlarmOutStatus != 0);
    }
    // Comes last, so that what the base class reads from the page is already the new record.
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CAlarmOutputConfig::rememberLoadedValues()
{
    CConfigPageBase::rememberLoadedValues();
    m_loadedModes.clear();
    const int n = std::clamp(outputCount(), 0, kOutputs);
    for (int i = 0; i < n; ++i)
        m_loadedModes << shownMode(i);
}

void CAlarmOutputConfig::onSaveConfig()
{
    // Before a first load m_loadedModes is empty, so nothing is written; the smaller of the two
    // also keeps the index inside both.
    const int n = std::min(outputCount(), static_cast<int>(m_loadedModes.size()));
    // An output whose radios still show what was loaded keeps the device's mode, even one the radios
    // cannot show; the active state is the device's and goes back as read.
    for (int i = 0; i < n; ++i) {
        // If the device sent mode 7 and no radio was checked, -1 was remembered and -1 is shown,
        // so 7 stays. Choosing Manual gives 1, which differs and is written. max() keeps -1 itself
        // out of the record.
        const int mode = shownMode(i);
        if (mode != m_loadedModes[i])
            record().stOutputConfig.stOutputConfigs[i].nAlarmOutType = std::max(mode, 0);
    }
    CConfigPageBase::onSaveConfig();
}

void CAlarmOutputConfig::onOK()
{
    onSaveConfig();
    emit returnToMainPanel();
}

void CAlarmOutputConfig::onApply()
{
    onSaveConfig();
}

// With two outputs on Auto, turning on Manual for all checks the first output's Manual. One of two
// is not all, so outputToggled turns the shared radio off for a moment, which cannot uncheck the
// output. The second output makes it two of two, and the shared radio comes on again.
void CAlarmOutputConfig::allToggled(const QList<QRadioButton*>& radios, QRadioButton* all, bool on)
{
    const int n = std::clamp(outputCount(), 0, kOutputs);
    // An output's group keeps its one mode when the radio is turned off.
    for (int i = 0; i < n; ++i)
        radios[i]->setChecked(on);
    if (!on)
        return;
    for (QRadioButton* other : radioButtonAll) {
        if (other != all)
            other->setChecked(false);
    }
}

void CAlarmOutputConfig::outputToggled(const QList<QRadioButton*>& radios, QRadioButton* all)
{
    const int n = std::clamp(outputCount(), 0, kOutputs);
    int on = 0;
    for (int i = 0; i < n; ++i)
        on += radios[i]->isChecked() ? 1 : 0;
    // Without n > 0, a device with no outputs would have 0 == 0 and show the mode as set for all.
    all->setChecked(n > 0 && on == n);
}

void CAlarmOutputConfig::onAutoAllToggled(bool on)
{
    allToggled(listRadioButtonAuto, radioButtonAll[0], on);
}

void CAlarmOutputConfig::onManualAllToggled(bool on)
{
    allToggled(listRadioButtonManual, radioButtonAll[1], on);
}

void CAlarmOutputConfig::onCloseAllToggled(bool on)
{
    allToggled(listRadioButtonClose, radioButtonAll[2], on);
}

void CAlarmOutputConfig::onAutoBtnToggled(bool)
{
    outputToggled(listRadioButtonAuto, radioButtonAll[0]);
}

void CAlarmOutputConfig::onManualBtnToggled(bool)
{
    outputToggled(listRadioButtonManual, radioButtonAll[1]);
}

void CAlarmOutputConfig::onCloseBtnToggled(bool)
{
    outputToggled(listRadioButtonClose, radioButtonAll[2]);
}
