/*
 * Shows the image settings of a camera as a form and writes the changes back to its record.
 * loaded() fills the controls from the record and then sets what depends on them, such as
 * visibility and enabled limits. accept() checks the exposure range, and store() copies only
 * edited controls, so untouched fields keep what the camera sent. Loading and saving use entry 0
 * of each parameter array. Conversions that are not a plain copy, such as exposure times, slow
 * shutter and fisheye scenes, go through the CameraParamRules helpers.
 */
#include "devconfig/camera/CCameraParamConfig.h"

#include "devconfig/camera/CameraParamRules.h"
#include "kit/FancyMessageBox.h"

#include <OlvarClient.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QToolButton>

#include <tuple>
#include <type_traits>

CCameraParamConfig::CCameraParamConfig(QWidget* parent) : CConfigPage(parent, "CCameraParamConfig")
{
    resize(890, 656);
    m_grid->setContentsMargins(20, 20, 20, 20);
    m_grid->setSpacing(15);
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // The second pair of a row: its label, and its control when it has one.
    const auto right = [&](const char* name, const QString& text, QWidget* control) {
        addBeside(label(name, text), 2);
        if (control != nullptr)
            addBeside(control, 3);
    };
    const QStringList offOn{tr("OFF"), tr("ON")};
    const QStringList levels{"0", "1", "2", "3", "4", "5"};

    comboBoxExposureMode = addCombo("comboBoxExposureMode", tr("Exposure Mode"));
    auto* range = new QWidget(this);
    auto* rangeLine = new QHBoxLayout(range);
    rangeLine->setContentsMargins(0, 0, 0, 0);
    auto* timeLabel = new QLabel(tr("Time"), range);
    timeLabel->setObjectName(QStringLiteral("label_5"));
    timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The pattern takes 100, or up to two digits, a point and one to three decimals, such as
    // 33.333. Three decimals of a millisecond reach down to one microsecond, the unit store()
    // writes.
    const auto timeField = [this, range](const char* name) {
        auto* edit = new QLineEdit(range);
        edit->setObjectName(QLatin1String(name));
        edit->setFixedWidth(80);
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("100|([0-9]{0,2}[.][0-9]{1,3})")), edit));
        // The handler reads both time fields, so no text may be set in the first before the second
        // exists.
        connect(edit, &QLineEdit::textChanged, this, &CCameraParamConfig::onLeExposureModeTimeChanged);
        return edit;
    };
    lineEditExposureModeTimeLower = timeField("lineEditExposureModeTimeLower");
    lineEditExposureModeTimeUpper = timeField("lineEditExposureModeTimeUpper");
    auto* dash = new QLabel(QStringLiteral("--"), range);
    dash->setObjectName(QStringLiteral("label_3"));
    dash->setAlignment(Qt::AlignCenter);
    auto* ms = new QLabel(tr("ms"), range);
    ms->setObjectName(QStringLiteral("label_4"));
    // Kept as a list so that setTimeRangeVisible() can show or hide the labels together with the
    // fields; its order is also their order from left to right.
    m_timeRange = {timeLabel, lineEditExposureModeTimeLower, dash, lineEditExposureModeTimeUpper, ms};
    for (QWidget* w : m_timeRange)
        rangeLine->addWidget(w);
    addBeside(range, 2, 2);

    // The position of an item is the value stored: store() casts the current index straight into
    // the record, so Black and White goes out as 2. Reordering or inserting items here, or in the
    // other lists saved by index, would change the meaning of the setting.
    comboBoxDayNightMode = addCombo("comboBoxDayNightMode", tr("Day/Night Mode"),
                                    {tr("Auto"), tr("Multicolor"), tr("Black and White")});
    comboBoxSceneMode = combo("comboBoxSceneMode", {tr("Auto"), tr("Indoor"), tr("Outdoor")}, 150);
    right("label_6", tr("Scene Mode"), comboBoxSceneMode);
    comboBoxVideoProfile =
        addCombo("comboBoxVideoProfile", tr("Video Profile"), {tr("Style1"), tr("Style2"), tr("Style3")});
    // Unlike its neighbours, this list does not hold record values by position; SlowShutterIndex()
    // and SlowShutterValue() translate in each direction and have to agree with the order here.
    comboBoxSlowShutter =
        combo("comboBoxSlowShutter", {tr("None"), tr("Low"), tr("Middle"), tr("Strong")}, 150);
    right("label_27", tr("Slow shutter"), comboBoxSlowShutter);
    comboBoxDayNTLevel = addCombo("comboBoxDayNTLevel", tr("Day Level"), levels);
    comboBoxNightNTLevel = combo("comboBoxNightNTLevel", levels, 150);
    right("label_22", tr("Night Level"), comboBoxNightNTLevel);
    comboBoxAGC = addCombo("comboBoxAGC", tr("AGC"), offOn);
    lineEditAGCUpper = percentField("lineEditAGCUpper");
    right("label_16", tr("Upper"), lineEditAGCUpper);
    comboBoxWideDynamic = addCombo("comboBoxWideDynamic", tr("Wide Dynamic"), offOn);
    lineEditWideDynamicUpper = percentField("lineEditWideDynamicUpper");
    right("label_19", tr("Upper"), lineEditWideDynamicUpper);
    lineEditAEReference = percent(addEdit("lineEditAEReference", tr("AE Reference")));
    right("label_10", tr("(Default 50)"), nullptr);

    // The sliders and the values beside them are kept by hand: the form has no slider row.
    const auto slider = [this](const char* name, const QString& text, int low, int high, int value) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QLatin1String(name));
        s->setRange(low, high);
        s->setValue(value);
        addRow(text, s);
        return s;
    };
    horizontalSliderDNCThreshold = slider("horizontalSliderDNCThreshold", tr("DNC Threshold"), 10, 50, 20);
    label_13 = label("label_13", QStringLiteral("30"));
    addBeside(label_13);
    horizontalSliderAESensitivity = slider("horizontalSliderAESensitivity", tr("AE Sensitivity"), 1, 10, 5);
    label_14 = label("label_14", QStringLiteral("5"));
    addBeside(label_14);
    comboBoxIRCUT = addCombo("comboBoxIRCUT", tr("IR-CUT"), {tr("Sync Switch"), tr("Auto Switch")});

    comboBoxClearFog = addCombo("comboBoxClearFog", tr("Clear Fog"), offOn);
    // Index -1 leaves the box blank until loaded() sets it, which it does only for a camera that
    // supports clear fog.
    comboBoxClearFog->setCurrentIndex(-1);
    labelClearFog = labelOf(comboBoxClearFog);
    labelClearFog->setObjectName(QStringLiteral("labelClearFog"));
    lineEditClearFogLevel = percentField("lineEditClearFogLevel");
    right("labelClearFogLevel", tr("Level"), lineEditClearFogLevel);
    // right() returns nothing, so the label is fetched by its object name, which must stay the
    // same as the one passed just above.
    labelClearFogLevel = findChild<QLabel*>(QStringLiteral("labelClearFogLevel"));
    comboBoxFisheyeSecene = addCombo("comboBoxFisheyeSecene", tr("Fisheye Scene"));
    labelFisheyeSecene = labelOf(comboBoxFisheyeSecene);
    labelFisheyeSecene->setObjectName(QStringLiteral("labelFisheyeSecene"));
    comboBoxFisheyeApp = combo("comboBoxFisheyeApp", {tr("Ceiling"), tr("Table"), tr("Wall")}, 150);
    comboBoxFisheyeApp->setCurrentIndex(0);
    // The application type is for display only: loaded() shows it and uses it to choose the scene
    // list, and store() does not write it.
    comboBoxFisheyeApp->setEnabled(false);
    right("labelFisheyeApp", tr("Fisheye App"), comboBoxFisheyeApp);
    labelFisheyeApp = findChild<QLabel*>(QStringLiteral("labelFisheyeApp"));

    const auto switches =
        [&](std::initializer_list<std::tuple<const char*, QString, QComboBox**, const char*>> items) {
            // Each item carries the address of a member pointer, which is filled in here, so those
            // boxes must not be used before their switches() call. The boxes start as children of
            // the page and move into the strip.
            auto* strip = new QWidget(this);
            auto* line = new QHBoxLayout(strip);
            line->setContentsMargins(0, 0, 0, 0);
            for (const auto& [labelName, text, box, boxName] : items) {
                // As wide as its longest choice needs.
                *box = combo(boxName, offOn, 0);
                (*box)->setParent(strip);
                (*box)->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                auto* l = new QLabel(text, strip);
                l->setObjectName(QLatin1String(labelName));
                line->addWidget(l);
                line->addWidget(*box);
            }
            line->addStretch();
            addWidgetRow(strip);
        };
    switches({{"label_7", tr("Backlight"), &comboBoxBlacklight, "comboBoxBlacklight"},
              {"label_23", tr("Mirror"), &comboBoxMirror, "comboBoxMirror"},
              {"label_25", tr("Anti flashing"), &comboBoxAntiFlashing, "comboBoxAntiFlashing"}});
    switches({{"label_8", tr("Auto Iris"), &comboBoxAutoIris, "comboBoxAutoIris"},
              {"label_24", tr("Flip"), &comboBoxFlip, "comboBoxFlip"},
              {"label_26", tr("IR Swap"), &comboBoxIRSwap, "comboBoxIRSwap"}});

    const PageButtons buttons = addPageButtons(QStringLiteral("NormalControlButton"));
    connect(buttons.ok, &QToolButton::clicked, this, &CCameraParamConfig::onOK);
    // Cancel is wired straight to the signal, so it leaves the page without going through store().
    connect(buttons.cancel, &QToolButton::clicked, this, &CCameraParamConfig::returnToMainPanel);
    connect(buttons.apply, &QToolButton::clicked, this, &CCameraParamConfig::onApply);
    // These handlers are connected after the starting values are set, so building the form does
    // not run them.
    connect(horizontalSliderDNCThreshold, &QSlider::valueChanged, this,
            &CCameraParamConfig::onSliderValueChangedDNCT);
    connect(horizontalSliderAESensitivity, &QSlider::valueChanged, this,
            &CCameraParamConfig::onSliderValueChangedAE);
    connect(comboBoxExposureMode, &QComboBox::currentIndexChanged, this,
            &CCameraParamConfig::onCurrentIndexChangedScene);
    connect(comboBoxAGC, &QComboBox::currentIndexChanged, this, &CCameraParamConfig::onCurrentIndexAGC);
    connect(comboBoxWideDynamic, &QComboBox::currentIndexChanged, this,
            &CCameraParamConfig::onCurrentIndexWideDynamic);
    connect(comboBoxClearFog, &QComboBox::currentIndexChanged, this,
            &CCameraParamConfig::onCurrentIndexClearFogChanged);
}

// Creates a box that still has to be placed in a row by the caller; a width of 0 leaves its size
// to the layout.
QComboBox* CCameraParamConfig::combo(const char* name, const QStringList& items, int width)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QLatin1String(name));
    box->addItems(items);
    if (width > 0)
        box->setFixedWidth(width);
    return box;
}

QLineEdit* CCameraParamConfig::percentField(const char* name)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(80);
    edit->setMaximumWidth(150);
    return percent(edit);
}

// Limits typing to whole numbers from 0 to 100. The validator acts on typed text only, so a value
// that loaded() sets from the record is shown even when it lies outside that range.
QLineEdit* CCameraParamConfig::percent(QLineEdit* edit)
{
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("100|[0-9]{1,2}")), edit));
    return edit;
}

void CCameraParamConfig::setTimeRangeVisible(bool visible)
{
    for (QWidget* w : m_timeRange)
        w->setVisible(visible);
}

// Copies the record into the controls, then brings the dependent controls into line. The AGC box
// stands in for all controls when asking whether the load worked, and isEnabledTo(this) looks only
// at levels below the page, so a disabled page or window does not count as a failed load.
void CCameraParamConfig::loaded()
{
    // A failed load leaves the controls disabled, and the limits that follow them with them.
    const bool ok = comboBoxAGC->isEnabledTo(this);
    // Set again on each load, so the box stays read-only even if the controls have been enabled as
    // a group.
    comboBoxFisheyeApp->setEnabled(false);
    const tagOlvar_CameraParamConfig& c = record();
    const tagOlvar_CameraParam& p = c.stCamraParam.vCameraParamAll[0];
    const tagOlvar_CameraParamEx& e = c.stCameraParamEx.vCameraParamExAll[0];
    const tagOlvar_CameraClearFog& f = c.stCameraClearFogAll.vCameraClearFogAll[0];

    // The record's speed list stays as the camera sent it; only the list shown is sorted.
    comboBoxExposureMode->clear();
    // Auto has to come first: level 0 selects it, and both the time range display and
    // exposureRangeSet() test for index 0. A level of 1 picks the first entry that ShutterItems()
    // returned.
    comboBoxExposureMode->addItem(tr("Auto"));
    comboBoxExposureMode->addItems(ShutterItems(c.stCameraAbility.speeds, c.stCameraAbility.count));
    comboBoxExposureMode->setCurrentIndex(p.exposureConfig.level);
    const QStringList range = ExposureRangeShown(p.exposureConfig.leastTime, p.exposureConfig.mostTime);
    // The lower end must be set first, because each change runs onLeExposureModeTimeChanged().
    // With 50 to 60 shown and 20 to 40 loaded, setting the upper end first would have it raised
    // from 40 to 50, and it would stay there. In this order the lower end becomes 20 and the upper
    // end then becomes 40.
    lineEditExposureModeTimeLower->setText(range[0]);
    lineEditExposureModeTimeUpper->setText(range[1]);
    // A record value with no matching item leaves a box blank. Since store() skips boxes that were
    // not edited, such a value goes back as it came.
    comboBoxSceneMode->setCurrentIndex(int(p.whiteBalance));
    comboBoxBlacklight->setCurrentIndex(int(p.BLCMode));
    comboBoxAutoIris->setCurrentIndex(int(p.apertureMode));
    comboBoxDayNightMode->setCurrentIndex(int(p.dayNightColor));
    comboBoxAGC->setCurrentIndex(p.gainConfig.autoGain);
    lineEditAGCUpper->setText(QString::number(p.gainConfig.gain));
    lineEditAEReference->setText(QString::number(p.elecLevel));
    comboBoxWideDynamic->setCurrentIndex(e.broadTrends.autoGain);
    lineEditWideDynamicUpper->setText(QString::number(e.broadTrends.gain));
    comboBoxSlowShutter->setCurrentIndex(SlowShutterIndex(p.EsShutter));
    comboBoxIRCUT->setCurrentIndex(p.ircut_mode);
    comboBoxDayNTLevel->setCurrentIndex(p.Day_nfLevel);
    comboBoxNightNTLevel->setCurrentIndex(p.Night_nfLevel);
    // A slider clamps to its range, so a threshold of 60 would show as 50; the record itself is
    // not changed by that.
    horizontalSliderDNCThreshold->setValue(p.dnc_thr);
    horizontalSliderAESensitivity->setValue(p.ae_sensitivity);
    comboBoxAntiFlashing->setCurrentIndex(int(p.RejectFlicker));
    comboBoxFlip->setCurrentIndex(int(p.PictureFlip));
    comboBoxMirror->setCurrentIndex(int(p.PictureMirror));
    comboBoxIRSwap->setCurrentIndex(p.Ircut_swap);
    comboBoxVideoProfile->setCurrentIndex(e.style);

    // The controls of an unsupported function are hidden and not filled, and store() tests the
    // same flag before writing its fields.
    const bool clearFog = c.bSupportClearFog != 0;
    for (QWidget* w :
         {static_cast<QWidget*>(labelClearFog), static_cast<QWidget*>(comboBoxClearFog),
          static_cast<QWidget*>(labelClearFogLevel), static_cast<QWidget*>(lineEditClearFogLevel)})
        w->setVisible(clearFog);
    if (clearFog) {
        comboBoxClearFog->setCurrentIndex(f.enable);
        lineEditClearFogLevel->setText(QString::number(f.level));
    }
    const bool fisheye = c.bSupportFishEyeParam != 0;
    for (QWidget* w :
         {static_cast<QWidget*>(labelFisheyeSecene), static_cast<QWidget*>(comboBoxFisheyeSecene),
          static_cast<QWidget*>(labelFisheyeApp), static_cast<QWidget*>(comboBoxFisheyeApp)})
        w->setVisible(fisheye);
    if (fisheye) {
        comboBoxFisheyeApp->setCurrentIndex(c.stFishEyeParam.appType);
        // The scenes on offer depend on the application type, so the list is rebuilt on each load.
        // Every item carries the record's scene value as its data, because its position in the
        // list says nothing about that value.
        comboBoxFisheyeSecene->clear();
        for (const FisheyeScene& s : FisheyeScenesOf(c.stFishEyeParam.appType))
            comboBoxFisheyeSecene->addItem(QLatin1String(s.name), s.value);
        const int scene = comboBoxFisheyeSecene->findData(c.stFishEyeParam.secene);
        // A scene that is not in the list leaves the first item selected, the one Qt picks when an
        // empty box gets its first entry.
        if (scene >= 0)
            comboBoxFisheyeSecene->setCurrentIndex(scene);
    }
    // Called by hand because setCurrentIndex() emits nothing when the index stays the same. These
    // three can enable a limit field, so they are skipped here after a failed load.
    if (ok) {
        onCurrentIndexAGC(comboBoxAGC->currentIndex());
        onCurrentIndexWideDynamic(comboBoxWideDynamic->currentIndex());
        onCurrentIndexClearFogChanged(comboBoxClearFog->currentIndex());
    }
    // This one changes only visibility, so it is run whether or not the load worked.
    onCurrentIndexChangedScene(comboBoxExposureMode->currentIndex());
    // The value labels need the same direct call: if the slider already stands at 20 and the
    // record holds 20, no signal comes and label_13 would keep its initial 30.
    onSliderValueChangedDNCT(horizontalSliderDNCThreshold->value());
    onSliderValueChangedAE(horizontalSliderAESensitivity->value());
}

// Tells whether the time fields count for this save. accept() and store() both ask it, so a range
// is written under the same condition under which it was checked. In a mode other than Auto the
// fields are hidden and are ignored.
bool CCameraParamConfig::exposureRangeSet() const
{
    // The range is checked when the operator set it or turned automatic exposure on.
    return comboBoxExposureMode->currentIndex() == 0 &&
           (isEdited(lineEditExposureModeTimeLower) || isEdited(lineEditExposureModeTimeUpper) ||
            isEdited(comboBoxExposureMode));
}

// Refuses the save, with a message, when a range that counts does not hold. A range the operator
// left alone passes unchecked, so limits reported by the camera cannot block the saving of other
// settings.
bool CCameraParamConfig::accept()
{
    if (!exposureRangeSet() ||
        ExposureRangeHolds(ExposureMicroseconds(lineEditExposureModeTimeLower->text()),
                           ExposureMicroseconds(lineEditExposureModeTimeUpper->text())))
        return true;
    FancyMessageBox::showMessage(tr("The exposure time must be more than 0.1 ms and less than 80 ms"));
    return false;
}

// Changes the record in place, field by field, and only where the operator edited the control.
// That protects values the form cannot show exactly, such as one clamped by a slider or missing
// from a list.
void CCameraParamConfig::store()
{
    tagOlvar_CameraParamConfig& c = record();
    tagOlvar_CameraParam& p = c.stCamraParam.vCameraParamAll[0];
    tagOlvar_CameraParamEx& e = c.stCameraParamEx.vCameraParamExAll[0];
    tagOlvar_CameraClearFog& f = c.stCameraClearFogAll.vCameraClearFogAll[0];
    const auto edited = [this](const QWidget* w) { return isEdited(w); };

    if (exposureRangeSet()) {
        // Both ends are written even if only one was edited, as they were checked as a pair.
        p.exposureConfig.leastTime = ExposureMicroseconds(lineEditExposureModeTimeLower->text());
        p.exposureConfig.mostTime = ExposureMicroseconds(lineEditExposureModeTimeUpper->text());
    }
    // The cast goes to the field's own type, so one helper serves enum and integer fields alike.
    // Choosing Outdoor, the third item, stores 2 in whiteBalance.
    const auto index = [&](QComboBox* box, auto& field) {
        if (edited(box))
            field = static_cast<std::remove_reference_t<decltype(field)>>(box->currentIndex());
    };
    // toUInt() gives 0 for text that is not a number, so a field the operator emptied is stored as
    // 0.
    const auto number = [&](QLineEdit* edit, auto& field) {
        if (edited(edit))
            field = static_cast<std::remove_reference_t<decltype(field)>>(edit->text().toUInt());
    };
    const auto value = [&](QSlider* slider, int32_t& field) {
        if (edited(slider))
            field = slider->value();
    };
    index(comboBoxSceneMode, p.whiteBalance);
    index(comboBoxDayNightMode, p.dayNightColor);
    index(comboBoxAutoIris, p.apertureMode);
    index(comboBoxAGC, p.gainConfig.autoGain);
    number(lineEditAGCUpper, p.gainConfig.gain);
    index(comboBoxBlacklight, p.BLCMode);
    number(lineEditAEReference, p.elecLevel);
    index(comboBoxWideDynamic, e.broadTrends.autoGain);
    number(lineEditWideDynamicUpper, e.broadTrends.gain);
    // The list position is translated back into the record's own value, the reverse of
    // SlowShutterIndex() in loaded().
    if (edited(comboBoxSlowShutter))
        p.EsShutter = SlowShutterValue(comboBoxSlowShutter->currentIndex());
    index(comboBoxIRCUT, p.ircut_mode);
    index(comboBoxDayNTLevel, p.Day_nfLevel);
    index(comboBoxNightNTLevel, p.Night_nfLevel);
    value(horizontalSliderDNCThreshold, p.dnc_thr);
    value(horizontalSliderAESensitivity, p.ae_sensitivity);
    index(comboBoxAntiFlashing, p.RejectFlicker);
    index(comboBoxMirror, p.PictureMirror);
    index(comboBoxFlip, p.PictureFlip);
    index(comboBoxIRSwap, p.Ircut_swap);
    index(comboBoxVideoProfile, e.style);
    index(comboBoxExposureMode, p.exposureConfig.level);
    // The flag is tested first because the hidden controls of a camera without clear fog were not
    // filled from this record.
    if (c.bSupportClearFog) {
        if (edited(comboBoxClearFog))
            f.enable = comboBoxClearFog->currentIndex() != 0 ? 1 : 0;
        if (edited(lineEditClearFogLevel))
            f.level = lineEditClearFogLevel->text().toInt();
    }
    // The scene is taken from the item's data and not from its position. An empty list has no data
    // to offer and stores 0.
    if (c.bSupportFishEyeParam && edited(comboBoxFisheyeSecene))
        c.stFishEyeParam.secene =
            comboBoxFisheyeSecene->count() > 0 ? comboBoxFisheyeSecene->currentData().toInt() : 0;
}

// Saves and stays on the page, whereas onOK() also leaves it.
void CCameraParamConfig::onApply()
{
    onSaveConfig();
}

void CCameraParamConfig::onOK()
{
    // The page is left only when saveRecord() reports success; otherwise it stays open with the
    // operator's entries.
    if (saveRecord())
        emit returnToMainPanel();
}

void CCameraParamConfig::onCurrentIndexChangedScene(int index)
{
    // Index 0 is Auto, the one mode with a time range. The -1 that comes up while loaded() clears
    // the list hides the range for a moment, until the final call there settles it.
    setTimeRangeVisible(index == 0);
}

void CCameraParamConfig::onCurrentIndexAGC(int index)
{
    // Index 0 is OFF and is the only one that locks the limit. The text is kept, so switching back
    // on shows the former number.
    lineEditAGCUpper->setEnabled(index != 0);
}

void CCameraParamConfig::onCurrentIndexWideDynamic(int index)
{
    // Follows the same rule as the AGC limit: OFF locks the field without clearing it.
    lineEditWideDynamicUpper->setEnabled(index != 0);
}

void CCameraParamConfig::onCurrentIndexClearFogChanged(int index)
{
    // Only index 0 locks the level; a blank box at -1 leaves it enabled.
    lineEditClearFogLevel->setEnabled(index != 0);
}

void CCameraParamConfig::onSliderValueChangedDNCT(int value)
{
    // Also called directly by loaded(), so it must depend on nothing but the value passed in.
    label_13->setText(QString::number(value));
}

void CCameraParamConfig::onSliderValueChangedAE(int value)
{
    label_14->setText(QString::number(value));
}

// Keeps the lower end from exceeding the upper by raising the upper: 20 against 10 becomes 20 and
// 20. It runs for text set by code as well as for typing. Its own setText() calls it once more,
// but the two texts are then equal and it stops. Empty text counts as 0.
void CCameraParamConfig::onLeExposureModeTimeChanged()
{
    if (lineEditExposureModeTimeLower->text().toDouble() > lineEditExposureModeTimeUpper->text().toDouble())
        lineEditExposureModeTimeUpper->setText(lineEditExposureModeTimeLower->text());
}
