/*
 * Builds a form with one row per alarm type and moves its values between the check boxes and the
 * settings store. The rows come from a constant table of texts, object names and CMainIni
 * accessors, so the constructor, load and onApply each run one loop over it. Every show reads the
 * store through load, and onApply writes back. The sound fields only name a file for Play; onApply
 * doesn't store them. The alarm recording controls are hidden, yet are still loaded and stored
 * with the rest.
 */
#include "alarm/CAlarmGlobalConfigWidget.h"

#include "core/CAlarmSound.h"
#include "core/CGlobalData.h"
#include "ini/CMainIni.h"
#include "kit/FancyMessageBox.h"

#include <QCheckBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSpacerItem>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int kSoundFieldWidth = 320;
// The field's frame and inner margins beside its text.
constexpr int kFieldPadding = 24;

// One form row: its caption, the object names of its controls, a getter and setter pair for each
// check box, and the sound file's name within the sound folder. The accessors are plain function
// pointers, so they can't name non-static members.
struct RowSpec
{
    const char* typeText;
    const char* typeName;
    const char* soundName;
    const char* fileName;
    bool (*isType)();
    void (*setType)(bool);
    bool (*isSound)();
    void (*setSound)(bool);
    const char* soundFile;
};

// Marks a caption for translation in the class's own context; tr(row.typeText) in the constructor
// looks it up there at run time.
#define ROW_TR(text) QT_TRANSLATE_NOOP("CAlarmGlobalConfigWidget", text)
// The entries have to stay in the order of the Row enum, because the same index picks the entry
// here and the controls in m_rows.
const RowSpec kRows[CAlarmGlobalConfigWidget::RowCount] = {
    {ROW_TR("Motion Detect"), "checkBoxEnableMotionDetect", "checkBoxEnableMDSound", "lineEditSoundFileMD",
     CMainIni::isEnableMotionDetect, CMainIni::EnableMotionDetect, CMainIni::isEnableSoundMD,
     CMainIni::EnableSoundMD, "motion.wav"},
    {ROW_TR("Camera Masking"), "checkBoxBlindDetect", "checkBoxBDSound", "lineEditSoundFileBD",
     CMainIni::isEnableBlindDetect, CMainIni::EnableBlindDetect, CMainIni::isEnableSoundBD,
     CMainIni::EnableSoundBD, "cover.wav"},
    {ROW_TR("Video Loss"), "checkBoxEnableVideoLoss", "checkBoxEnableVLSound", "lineEditSoundFileVL",
     CMainIni::isEnableVideoLoss, CMainIni::EnableVideoLoss, CMainIni::isEnableSoundVL,
     CMainIni::EnableSoundVL, "lost.wav"},
    {ROW_TR("IO Alarm"), "checkBoxEnableIOAlarm", "checkBoxEnableIOASound", "lineEditSoundFileIOA",
     CMainIni::isEnableIOAlarm, CMainIni::EnableIOAlarm, CMainIni::isEnableSoundIOAlarm,
     CMainIni::EnableSoundIOAlarm, "outAlarm.wav"},
};
#undef ROW_TR

// The style sheet draws every Browse and Play button alike by this name.
QToolButton* soundButton(QWidget* parent, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QStringLiteral("SoundToolButton"));
    button->setText(text);
    return button;
}

} // namespace

CAlarmGlobalConfigWidget::CAlarmGlobalConfigWidget(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout(this);
    grid->setSpacing(15);
    grid->setContentsMargins(20, 20, 20, 20);
    for (int r = 0; r < RowCount; ++r) {
        const RowSpec& row = kRows[r];
        Controls& c = m_rows[r];
        c.type = new QCheckBox(tr(row.typeText), this);
        c.type->setObjectName(QLatin1String(row.typeName));
        c.sound = new QCheckBox(tr("Sound"), this);
        c.sound->setObjectName(QLatin1String(row.soundName));
        c.file = new QLineEdit(this);
        c.file->setObjectName(QLatin1String(row.fileName));
        c.file->setReadOnly(true);
        c.file->setEnabled(false);
        c.file->setMinimumWidth(kSoundFieldWidth);
        c.browse = soundButton(this, tr("Browse"));
        c.play = soundButton(this, tr("Play"));
        grid->addWidget(c.type, r, 0, 1, 3);
        grid->addWidget(c.sound, r, 3);
        grid->addWidget(c.file, r, 4, 1, 2);
        grid->addWidget(c.browse, r, 6);
        grid->addWidget(c.play, r, 7);
    }
    grid->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 8);

    m_alarmRecord = new QCheckBox(tr("Start recording when an alarm occurs"), this);
    m_alarmRecord->setObjectName(QStringLiteral("checkBoxAlarmRecord"));
    // Grid rows 0 to 3 are taken by the alarm types, so the fixed rows start at 4; a further type
    // would need these numbers moved.
    grid->addWidget(m_alarmRecord, 4, 0, 1, 6);
    auto* preLabel = new QLabel(tr("Pre-record:"), this);
    preLabel->setObjectName(QStringLiteral("label"));
    m_preRecord = new QLineEdit(this);
    m_preRecord->setObjectName(QStringLiteral("lineEditPreRecord"));
    auto* seconds = new QLabel(tr("seconds"), this);
    seconds->setObjectName(QStringLiteral("label_2"));
    grid->addWidget(preLabel, 5, 0);
    grid->addWidget(m_preRecord, 5, 1);
    grid->addWidget(seconds, 5, 2, 1, 2);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 6, 0);

    m_apply = new QToolButton(this);
    m_apply->setText(tr("Apply"));
    auto* applyRow = new QHBoxLayout;
    applyRow->setSpacing(6);
    applyRow->addStretch();
    applyRow->addWidget(m_apply);
    applyRow->addStretch();
    grid->addLayout(applyRow, 7, 0, 1, 8);
    grid->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 8, 0);

    m_apply->setObjectName(QStringLiteral("CommonToolButton"));
    // Limits typing to 0 to 10; the setText in load isn't held back by a validator.
    m_preRecord->setValidator(new QIntValidator(0, 10, m_preRecord));
    // Matches the box's unchecked start: stateChanged isn't emitted when load sets a box to the
    // state it already has, so the slot alone wouldn't disable the field.
    m_preRecord->setEnabled(false);
    for (QWidget* hidden : {static_cast<QWidget*>(m_alarmRecord), static_cast<QWidget*>(preLabel),
                            static_cast<QWidget*>(m_preRecord), static_cast<QWidget*>(seconds)})
        hidden->hide();
    for (Controls& c : m_rows)
        c.browse->hide();

    connect(m_alarmRecord, &QCheckBox::stateChanged, this,
            &CAlarmGlobalConfigWidget::onAlarmRecordStateChanged);
    connect(m_apply, &QToolButton::clicked, this, &CAlarmGlobalConfigWidget::onApply);
    // The row is captured by value, since the loop variable is gone by the time a button is
    // clicked.
    for (int r = 0; r < RowCount; ++r) {
        connect(m_rows[r].play, &QToolButton::clicked, this, [this, r] { onPlaySound(r); });
        connect(m_rows[r].browse, &QToolButton::clicked, this, [this, r] { onBrowseSound(r); });
    }
}

void CAlarmGlobalConfigWidget::showEvent(QShowEvent* event)
{
    load();
    QWidget::showEvent(event);
}

void CAlarmGlobalConfigWidget::load()
{
    // No separator is added between folder and file name, so the folder has to end with one.
    const QString folder = CGlobalData::Instance()->GetSoundPath();
    for (int r = 0; r < RowCount; ++r) {
        m_rows[r].type->setChecked(kRows[r].isType());
        m_rows[r].sound->setChecked(kRows[r].isSound());
        showSoundFile(m_rows[r].file, folder + QLatin1String(kRows[r].soundFile));
    }
    m_alarmRecord->setChecked(CMainIni::isEnableAlarmRecord());
    m_preRecord->setText(QString::number(CMainIni::GetPreRecordTime()));
}

void CAlarmGlobalConfigWidget::onApply()
{
    for (int r = 0; r < RowCount; ++r) {
        kRows[r].setType(m_rows[r].type->isChecked());
        kRows[r].setSound(m_rows[r].sound->isChecked());
    }
    CMainIni::EnableAlarmRecord(m_alarmRecord->isChecked());
    // An empty field gives 0 from toInt.
    CMainIni::SetPreRecordTime(m_preRecord->text().toInt());
    FancyMessageBox::showMessage(tr("Saved"));
}

void CAlarmGlobalConfigWidget::onPlaySound(int row)
{
    CAlarmSound::Instance()->play(m_rows[row].file->text());
}

// A cancelled dialog returns an empty path and leaves the field as it was. A chosen file is used
// by Play until the next show, when load puts the row's own file back.
void CAlarmGlobalConfigWidget::onBrowseSound(int row)
{
    const QString path = QFileDialog::getOpenFileName(this, tr("Select Sound File"), QString(),
                                                      tr("Sound File") + QStringLiteral("(*.wav)"));
    if (!path.isEmpty())
        showSoundFile(m_rows[row].file, path);
}

// Puts a path in the field and fits the field to it: a text 400 pixels wide asks for 424, one 200
// wide stays at 320. Since the minimum is set anew each time, a shorter path lets the field shrink
// again.
void CAlarmGlobalConfigWidget::showSoundFile(QLineEdit* field, const QString& path)
{
    field->setText(path);
    // The whole path from its start: a field scrolled to the text's end shows only its tail.
    field->setMinimumWidth(
        std::max(kSoundFieldWidth, field->fontMetrics().horizontalAdvance(path) + kFieldPadding));
    field->setCursorPosition(0);
    field->setToolTip(path);
}

void CAlarmGlobalConfigWidget::onAlarmRecordStateChanged(int state)
{
    m_preRecord->setEnabled(state == Qt::Checked);
}
