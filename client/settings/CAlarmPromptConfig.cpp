/*
 * Shows one alarm sound path per alarm kind, together with the linked video stream and the loop
 * flag, and stores them in the logged-in user's settings file. The constructor reads that file
 * once into the widgets, and edits then live in the widgets until onApply writes them back. The
 * browse slots put a chosen file into a line edit, and the listen slots play whatever the line
 * edit shows. One row table drives it all, and its order is shared by the arrays in the
 * constructor, the array in onApply and the fixed indexes in the browse slots.
 */
#include "settings/CAlarmPromptConfig.h"

#include "CIniSettings.h"
#include "FixedText.h"
#include "core/CAlarmSound.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {
// The constructor reads these keys and onApply writes them, so a changed name would orphan the
// values already in users' files.
const QString kLinkVideoType = QStringLiteral("AlarmSoundPath/AlarmLinkVideoType");
const QString kLoop = QStringLiteral("AlarmSoundPath/isLoop");

// The label and filter are source texts that go through tr() only when they are used, while the
// key goes to the settings file as it stands and must not be translated.
struct SoundRow
{
    const char* label;
    const char* key;
    const char* filter;
};

// The row order is a contract: row i belongs to fields[i], browseSlots[i] and listenSlots[i] in
// the constructor and to fields[i] in onApply. A row that is moved or inserted must be moved in
// all of them, and in the numbers used by the browse slots. QT_TRANSLATE_NOOP only marks the texts
// for extraction under this class's context.
const SoundRow kAlarmPromptConfigRows[] = {
    {QT_TRANSLATE_NOOP("CAlarmPromptConfig", "Camera Masking:"), "AlarmSoundPath/CameraMaskingPath",
     QT_TRANSLATE_NOOP("CAlarmPromptConfig", "Camera Masking File")},
    {QT_TRANSLATE_NOOP("CAlarmPromptConfig", "Motion Detect:"), "AlarmSoundPath/MotionDetectPath",
     QT_TRANSLATE_NOOP("CAlarmPromptConfig", "Motion Detect File")},
    {QT_TRANSLATE_NOOP("CAlarmPromptConfig", "Video Loss:"), "AlarmSoundPath/VideoLossPath",
     QT_TRANSLATE_NOOP("CAlarmPromptConfig", "Video Loss File")},
    {QT_TRANSLATE_NOOP("CAlarmPromptConfig", "Disk Full:"), "AlarmSoundPath/DiskFullPath",
     QT_TRANSLATE_NOOP("CAlarmPromptConfig", "Disk Full File")},
    {QT_TRANSLATE_NOOP("CAlarmPromptConfig", "Disk Error:"), "AlarmSoundPath/DiskErrorPath",
     QT_TRANSLATE_NOOP("CAlarmPromptConfig", "Disk Error File")},
    {QT_TRANSLATE_NOOP("CAlarmPromptConfig", "External:"), "AlarmSoundPath/ExternalPath",
     QT_TRANSLATE_NOOP("CAlarmPromptConfig", "External File")},
};

// Null while no user is logged in or the name cannot name a folder.
std::unique_ptr<CIniSettings> userSettings()
{
    // Zeroed first, so that a call that fills nothing in leaves an empty name.
    Olvar_UserInfo user{};
    CGlobalLogic::Instance()->getCurrentUser(&user);
    const QString file = CMainIni::userFileOf(ReadFixedText(user.name));
    // The caller owns the settings object. The user is looked up at each call, so onApply writes
    // to the file of whoever is logged in at that moment.
    return file.isEmpty() ? nullptr : std::make_unique<CIniSettings>(file);
}

// An empty widget that takes up spare room through its size policy; the parent owns it.
QWidget* filler(QWidget* parent, QSizePolicy::Policy horizontal, QSizePolicy::Policy vertical)
{
    auto* widget = new QWidget(parent);
    widget->setSizePolicy(horizontal, vertical);
    return widget;
}
} // namespace

CAlarmPromptConfig::CAlarmPromptConfig(QWidget* parent) : QWidget(parent)
{
    const auto ini = userSettings();
    // Without a user this gives an invalid QVariant, which converts to 0 or an empty string, so
    // the panel opens with the first stream, no loop and empty paths.
    const auto read = [&ini](const QString& key) { return ini ? ini->value(key) : QVariant(); };
    auto* grid = new QGridLayout(this);

    auto* linkLabel = new QLabel(tr("Link video type:"), this);
    linkLabel->setFixedSize(150, 25);
    _linkvideotypeComboBox = new QComboBox(this);
    _linkvideotypeComboBox->setFixedSize(100, 35);
    _linkvideotypeComboBox->addItem(tr("Main Stream"));
    _linkvideotypeComboBox->addItem(tr("Sub Stream"));
    // The item's position is the stored value, 0 for the main stream and 1 for the sub stream, so
    // the two items must keep their order. A missing key reads as 0.
    _linkvideotypeComboBox->setCurrentIndex(read(kLinkVideoType).toInt());
    grid->addWidget(linkLabel, 0, 0);
    grid->addWidget(_linkvideotypeComboBox, 0, 1);
    grid->addWidget(filler(this, QSizePolicy::Expanding, QSizePolicy::Preferred), 0, 2, 1, 3);

    auto* fixedFiller = new QWidget(this);
    fixedFiller->setFixedSize(150, 25);
    _openvideoCheckBox = new QCheckBox(tr("Open Video"), this);
    _loopplayCheckBox = new QCheckBox(tr("Loop Play"), this);
    _loopplayCheckBox->setChecked(read(kLoop).toInt() != 0);
    grid->addWidget(fixedFiller, 1, 0);
    grid->addWidget(_openvideoCheckBox, 1, 1);
    grid->addWidget(_loopplayCheckBox, 1, 2);
    grid->addWidget(filler(this, QSizePolicy::Expanding, QSizePolicy::Expanding), 1, 3, 1, 3);

    // Holds the addresses of the members, because the loop below creates the line edits and
    // assigns them through this array.
    QLineEdit** const fields[] = {&_CameraMaskingLineEdit, &_MotionDetectLineEdit, &_VideoLossLineEdit,
                                  &_DiskFullLineEdit,      &_DiskErrorLineEdit,    &_ExternalLineEdit};
    using Slot = void (CAlarmPromptConfig::*)();
    // The slots take no argument, so the bool that clicked carries is dropped on connecting. The
    // order follows the row table.
    const Slot browseSlots[] = {
        &CAlarmPromptConfig::onOpenCameraMaskingFilePath, &CAlarmPromptConfig::onOpenMotionDetectFilePath,
        &CAlarmPromptConfig::onOpenVideoLossFilePath,     &CAlarmPromptConfig::onOpenDiskFullFilePath,
        &CAlarmPromptConfig::onOpenDiskErrorFilePath,     &CAlarmPromptConfig::onOpenExternalFilePath};
    const Slot listenSlots[] = {
        &CAlarmPromptConfig::onListenSoundCameraMasking, &CAlarmPromptConfig::onListenSoundMotionDetect,
        &CAlarmPromptConfig::onListenSoundVideoLoss,     &CAlarmPromptConfig::onListenSoundDiskFull,
        &CAlarmPromptConfig::onListenSoundDiskError,     &CAlarmPromptConfig::onListenSoundExternal};
    for (int i = 0; i < 6; ++i) {
        // Grid rows 0 and 1 hold the stream choice and the check boxes, so the sounds take rows 2
        // to 7. The fillers at 8 and 9 and the buttons at 10 must move if a sound is added.
        const int row = i + 2;
        auto* label = new QLabel(tr(kAlarmPromptConfigRows[i].label), this);
        label->setFixedSize(150, 25);
        *fields[i] = new QLineEdit(read(QLatin1String(kAlarmPromptConfigRows[i].key)).toString(), this);
        auto* browseButton = new QPushButton(tr("Browse"), this);
        browseButton->setFixedSize(80, 35);
        auto* listenButton = new QToolButton(this);
        listenButton->setText(tr("Listen"));
        listenButton->setFixedSize(80, 35);
        grid->addWidget(label, row, 0);
        // The field spans columns 1 and 2, which leaves column 3 for Browse and column 4 for
        // Listen.
        grid->addWidget(*fields[i], row, 1, 1, 2);
        grid->addWidget(browseButton, row, 3);
        grid->addWidget(listenButton, row, 4);
        connect(browseButton, &QPushButton::clicked, this, browseSlots[i]);
        connect(listenButton, &QToolButton::clicked, this, listenSlots[i]);
    }
    grid->addWidget(filler(this, QSizePolicy::Expanding, QSizePolicy::Expanding), 8, 0, 1, 3);
    grid->addWidget(filler(this, QSizePolicy::Expanding, QSizePolicy::Expanding), 9, 0, 1, 3);

    auto* buttons = new QHBoxLayout;
    auto* apply = new QToolButton(this);
    apply->setText(tr("Apply"));
    auto* defaults = new QToolButton(this);
    defaults->setText(tr("Default"));
    buttons->addWidget(filler(this, QSizePolicy::Expanding, QSizePolicy::Preferred));
    for (QToolButton* button : {apply, defaults}) {
        button->setObjectName(QStringLiteral("CommonToolButton"));
        button->setFixedSize(80, 35);
        buttons->addWidget(button);
    }
    buttons->addWidget(filler(this, QSizePolicy::Expanding, QSizePolicy::Preferred));
    grid->addLayout(buttons, 10, 0, 1, 4);
    connect(apply, &QToolButton::clicked, this, &CAlarmPromptConfig::onApply);
    connect(defaults, &QToolButton::clicked, this, &CAlarmPromptConfig::onsettingDefault);
}

// Changes the line edit only; the path reaches the settings file with the next onApply.
void CAlarmPromptConfig::browse(QLineEdit* field, const QString& filter)
{
    // A cancelled dialog returns an empty string, and the field then keeps its path.
    const QString file = QFileDialog::getOpenFileName(this, tr("Open File"), QString(), filter);
    if (!file.isEmpty())
        field->setText(file);
}

// Plays the path as it is shown now, applied or not, so a sound can be tried before it is stored.
// An empty field plays nothing.
void CAlarmPromptConfig::listen(const QLineEdit* field)
{
    if (!field->displayText().isEmpty())
        CAlarmSound::Instance()->play(field->displayText());
}

void CAlarmPromptConfig::onOpenCameraMaskingFilePath()
{
    // Gives a filter such as "Camera Masking File(*.wav)", from which the dialog takes the pattern
    // in the parentheses. The pattern is added after translation, so no catalogue has to repeat
    // it. The index must name the row of this line edit.
    browse(_CameraMaskingLineEdit, tr(kAlarmPromptConfigRows[0].filter) + QStringLiteral("(*.wav)"));
}

void CAlarmPromptConfig::onOpenMotionDetectFilePath()
{
    browse(_MotionDetectLineEdit, tr(kAlarmPromptConfigRows[1].filter) + QStringLiteral("(*.wav)"));
}

void CAlarmPromptConfig::onOpenVideoLossFilePath()
{
    browse(_VideoLossLineEdit, tr(kAlarmPromptConfigRows[2].filter) + QStringLiteral("(*.wav)"));
}

void CAlarmPromptConfig::onOpenDiskFullFilePath()
{
    browse(_DiskFullLineEdit, tr(kAlarmPromptConfigRows[3].filter) + QStringLiteral("(*.wav)"));
}

void CAlarmPromptConfig::onOpenDiskErrorFilePath()
{
    browse(_DiskErrorLineEdit, tr(kAlarmPromptConfigRows[4].filter) + QStringLiteral("(*.wav)"));
}

void CAlarmPromptConfig::onOpenExternalFilePath()
{
    browse(_ExternalLineEdit, tr(kAlarmPromptConfigRows[5].filter) + QStringLiteral("(*.wav)"));
}

void CAlarmPromptConfig::onListenSoundCameraMasking()
{
    listen(_CameraMaskingLineEdit);
}

void CAlarmPromptConfig::onListenSoundMotionDetect()
{
    listen(_MotionDetectLineEdit);
}

void CAlarmPromptConfig::onListenSoundVideoLoss()
{
    listen(_VideoLossLineEdit);
}

void CAlarmPromptConfig::onListenSoundDiskFull()
{
    listen(_DiskFullLineEdit);
}

void CAlarmPromptConfig::onListenSoundDiskError()
{
    listen(_DiskErrorLineEdit);
}

void CAlarmPromptConfig::onListenSoundExternal()
{
    listen(_ExternalLineEdit);
}

void CAlarmPromptConfig::onApply()
{
    // With no user there is no file to write to, and the edits simply stay in the widgets.
    const auto ini = userSettings();
    if (!ini)
        return;
    ini->setValue(kLinkVideoType, _linkvideotypeComboBox->currentIndex());
    // Stored as 1 or 0, which the constructor reads back as a number and compares with 0.
    ini->setValue(kLoop, _loopplayCheckBox->isChecked() ? 1 : 0);
    const QLineEdit* const fields[] = {_CameraMaskingLineEdit, _MotionDetectLineEdit, _VideoLossLineEdit,
                                       _DiskFullLineEdit,      _DiskErrorLineEdit,    _ExternalLineEdit};
    // Empty fields are written too, so that clearing a path also replaces the one stored earlier.
    for (int i = 0; i < 6; ++i)
        ini->setValue(QLatin1String(kAlarmPromptConfigRows[i].key), fields[i]->displayText());
    ini->sync();
}

// The panel has no defaults of its own.
void CAlarmPromptConfig::onsettingDefault() {}
