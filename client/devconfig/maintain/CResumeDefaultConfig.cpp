/*
 * Builds a grid of tick boxes, one per restorable part, and turns the ticks into the record's
 * vSetDefaultKinds flags. The box table drives the constructor, which files each box in m_parts
 * under its part number; from then on the other methods work through that array. Ticks flow both
 * ways between the part boxes and "All Default", and saving passes through confirmed() before the
 * base class sends anything on.
 */
#include "devconfig/maintain/CResumeDefaultConfig.h"

#include "kit/CMessageBox.h"

#include <OlvarConfigSystem.h>
#include <OlvarConfigTypes.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QToolButton>

#include <algorithm>

namespace {
// The text is only marked for translation in the table; the lookup happens when the constructor
// passes it to tr(), so the context given there must stay the class name.
struct PartBox
{
    int part;
    const char* name;
    const char* text;
};

// The grid, row by row.
const PartBox kBoxes[] = {
    {OLVAR_DEFAULT_CFG_GENERAL, "checkBoxGeneralConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "General Config")},
    {OLVAR_DEFAULT_CFG_ENCODE, "checkBoxEncodeConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Encode Config")},
    {OLVAR_DEFAULT_CFG_RECORD, "checkBoxRecordConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Record Config")},
    {OLVAR_DEFAULT_CFG_ALARM, "checkBoxAlarmConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Alarm Config")},
    {OLVAR_DEFAULT_CFG_NET_COMMON, "checkBoxNetCommonConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Network Config")},
    {OLVAR_DEFAULT_CFG_NET_SERVICE, "checkBoxNetService",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Network Service")},
    {OLVAR_DEFAULT_CFG_PREVIEW, "checkBoxDisplayConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Display Config")},
    {OLVAR_DEFAULT_CFG_USERMANAGER, "checkBoxUserManager",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "User Manager")},
    {OLVAR_DEFAULT_CFG_PTZCOMM, "checkBoxCommConfig",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Common Config")},
    {OLVAR_DEFAULT_CFG_CAMERA_PARAM, "checkBoxCameraPara",
     QT_TRANSLATE_NOOP("CResumeDefaultConfig", "Camera Parameter")},
};
} // namespace

CResumeDefaultConfig::CResumeDefaultConfig(QWidget* parent) : CConfigPage(parent, "CResumeDefaultConfig")
{
    m_grid->setContentsMargins(40, 40, 40, 30);
    m_grid->setVerticalSpacing(16);
    auto* label = new QLabel(tr("Please select the items to restore to their defaults"), this);
    label->setObjectName(QStringLiteral("label"));
    addWidgetRow(label);
    checkBoxAllDefault = addCheck("checkBoxAllDefault", tr("All Default"));
    // Two parts a row; every part goes to the device as the box shows it, changed or not.
    bool left = true;
    // With left true, addCheck() starts a row; otherwise the box is placed beside the one before
    // it. The flag flips each time, so the ten entries fill five rows, and reordering the table
    // moves the boxes without changing which flag they set.
    for (const PartBox& box : kBoxes) {
        QCheckBox* check = nullptr;
        if (left) {
            check = addCheck(box.name, tr(box.text));
        } else {
            check = new QCheckBox(tr(box.text), this);
            check->setObjectName(QLatin1String(box.name));
            addBeside(check);
        }
        left = !left;
        // The table must name each part from 0 to 9 exactly once. A part left out would leave a
        // null pointer that the loops over m_parts then dereference.
        m_parts[std::size_t(box.part)] = check;
        connect(check, &QCheckBox::stateChanged, this, &CResumeDefaultConfig::onPartChanged);
    }
    const PageButtons buttons = addPageButtons(QStringLiteral("NormalControlButton"));
    // It listens to clicked, not stateChanged, because onPartChanged() also sets this box. With
    // all ten ticked, unticking one part clears "All Default" by code, which emits no click, so
    // the other nine keep their ticks.
    connect(checkBoxAllDefault, &QCheckBox::clicked, this, &CResumeDefaultConfig::onStateChangedAllDefault);
    connect(buttons.apply, &QToolButton::clicked, this, &CResumeDefaultConfig::onApply);
    connect(buttons.ok, &QToolButton::clicked, this, &CResumeDefaultConfig::onOK);
    connect(buttons.cancel, &QToolButton::clicked, this, &CResumeDefaultConfig::returnToMainPanel);
}

void CResumeDefaultConfig::loaded()
{
    // Hiding a box does not take it out of m_parts: "All Default" still sets it and store() still
    // writes its flag.
    m_parts[OLVAR_DEFAULT_CFG_ENCODE]->setVisible(record().bSupportEncodeSet != 0);
    m_parts[OLVAR_DEFAULT_CFG_CAMERA_PARAM]->setVisible(record().bCameraResume != 0);
    m_parts[OLVAR_DEFAULT_CFG_PTZCOMM]->setVisible(record().bCommPTZ != 0);
    // Each load starts with nothing ticked, so choices made before it are not carried into the
    // next restore.
    onStateChangedAllDefault(false);
}

// Each box that changes calls onPartChanged() straight away. Ticking from an empty form therefore
// clears "All Default" on the first nine boxes and sets it again on the tenth, so it ends up
// ticked.
void CResumeDefaultConfig::onStateChangedAllDefault(bool checked)
{
    for (QCheckBox* box : m_parts)
        box->setChecked(checked);
}

void CResumeDefaultConfig::onPartChanged(int state)
{
    if (state != Qt::Checked) {
        checkBoxAllDefault->setChecked(false);
        return;
    }
    checkBoxAllDefault->setChecked(
        std::all_of(m_parts.begin(), m_parts.end(), [](const QCheckBox* box) { return box->isChecked(); }));
}

bool CResumeDefaultConfig::confirmed() const
{
    // The device's own address or accounts may change under this program, which then loses it.
    if (!m_parts[OLVAR_DEFAULT_CFG_NET_COMMON]->isChecked() &&
        !m_parts[OLVAR_DEFAULT_CFG_USERMANAGER]->isChecked())
        return true;
    // The answer is the position of the button pressed, with "Yes" as 0, so swapping the two
    // button texts would turn the meaning round.
    return CMessageBox::question(QApplication::activeWindow(), tr("Prompt"),
                                 tr("Restoring the default network or user settings can cut this program off "
                                    "from the device. Restore them?"),
                                 tr("Yes"), tr("No")) == 0;
}

// Writes all ten flags, zeros included, so that a 1 still in the record from an earlier restore
// does not repeat it.
void CResumeDefaultConfig::store()
{
    // The device's capability flags and its factory flag go back as they came.
    for (std::size_t part = 0; part < m_parts.size(); ++part)
        record().stSetDefaultCfgTypes.vSetDefaultKinds[part] = m_parts[part]->isChecked() ? 1 : 0;
}

void CResumeDefaultConfig::onSaveConfig()
{
    if (confirmed())
        CNetPage::onSaveConfig();
}

void CResumeDefaultConfig::onOK()
{
    // A refusal returns before the signal, leaving the page open with its ticks. The base save is
    // called directly below because this class's onSaveConfig() would ask the same question again.
    if (!confirmed())
        return;
    CNetPage::onSaveConfig();
    emit returnToMainPanel();
}

void CResumeDefaultConfig::onApply()
{
    onSaveConfig();
}
