#include "devconfig/camera/CCameraParamConfig.h"

#include "devconfig/CPageButtons.h"
#include "devconfig/camera/CameraParamRules.h"
#include "kit/FancyMessageBox.h"

#include <OlvarClient.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSlider>
#include <QToolButton>

#include <tuple>
#include <type_traits>

CCameraParamConfig::CCameraParamConfig(QWidget* parent) : CConfigPage(parent)
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CCameraParamConfig"));
    resize(890, 656);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(15);
    grid->setContentsMargins(20, 20, 20, 20);
    const auto label = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const QStringList offOn{tr("OFF"), tr("ON")};
    const QStringList levels{"0", "1", "2", "3", "4", "5"};

    comboBoxExposureMode = combo("comboBoxExposureMode", {}, 150);
    grid->addWidget(label("label", tr("Exposure Mode")), 0, 0);
    grid->addWidget(comboBoxExposureMode, 0, 1);
    auto* range = new QHBoxLayout;
    auto* timeLabel = label("label_5", tr("Time"));
    timeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const auto timeField = [this](const char* name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setFixedWidth(80);
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("100|([0-9]{0,2}[.][0-9]{1,3})")), edit));
        connect(edit, &QLineEdit::textChanged, this, &CCameraParamConfig::onLeExposureModeTimeChanged);
        return edit;
    };
    lineEditExposureModeTimeLower = timeField("lineEditExposureModeTimeLower");
    lineEditExposureModeTimeUpper = timeField("lineEditExposureModeTimeUpper");
    auto* dash = label("label_3", QStringLiteral("--"));
    dash->setAlignment(Qt::AlignCenter);
    m_timeRange = {timeLabel, lineEditExposureModeTimeLower, dash, lineEditExposureModeTimeUpper,
                   label("label_4", tr("ms"))};
    for (QWidget* w : m_timeRange)
        range->addWidget(w);
    grid->addLayout(range, 0, 2, 1, 2);

    comboBoxDayNightMode =
        combo("comboBoxDayNightMode", {tr("Auto"), tr("Multicolor"), tr("Black and White")}, 150);
    comboBoxSceneMode = combo("comboBoxSceneMode", {tr("Auto"), tr("Indoor"), tr("Outdoor")}, 150);
    comboBoxVideoProfile = combo("comboBoxVideoProfile", {tr("Style1"), tr("Style2"), tr("Style3")}, 150);
    comboBoxSlowShutter =
        combo("comboBoxSlowShutter", {tr("None"), tr("Low"), tr("Middle"), tr("Strong")}, 150);
    comboBoxDayNTLevel = combo("comboBoxDayNTLevel", levels, 150);
    comboBoxNightNTLevel = combo("comboBoxNightNTLevel", levels, 150);
    comboBoxAGC = combo("comboBoxAGC", offOn, 150);
    lineEditAGCUpper = percentField("lineEditAGCUpper");
    comboBoxWideDynamic = combo("comboBoxWideDynamic", offOn, 150);
    lineEditWideDynamicUpper = percentField("lineEditWideDynamicUpper");
    lineEditAEReference = percentField("lineEditAEReference");
    const auto slider = [this](const char* name, int low, int high, int value) {
        auto* s = new QSlider(Qt::Horizontal, this);
        s->setObjectName(QLatin1String(name));
        s->setRange(low, high);
        s->setValue(value);
        s->setMaximumWidth(150);
        return s;
    };
    horizontalSliderDNCThreshold = slider("horizontalSliderDNCThreshold", 10, 50, 20);
    label_13 = label("label_13", QStringLiteral("30"));
    horizontalSliderAESensitivity = slider("horizontalSliderAESensitivity", 1, 10, 5);
    label_14 = label("label_14", QStringLiteral("5"));
    comboBoxIRCUT = combo("comboBoxIRCUT", {tr("Sync Switch"), tr("Auto Switch")}, 150);
    labelClearFog = label("labelClearFog", tr("Clear Fog"));
    comboBoxClearFog = combo("comboBoxClearFog", offOn, 150);
    comboBoxClearFog->setCurrentIndex(-1);
    labelClearFogLevel = label("labelClearFogLevel", tr("Level"));
    lineEditClearFogLevel = percentField("lineEditClearFogLevel");
    labelFisheyeSecene = label("labelFisheyeSecene", tr("Fisheye Scene"));
    comboBoxFisheyeSecene = combo("comboBoxFisheyeSecene", {}, 150);
    labelFisheyeApp = label("labelFisheyeApp", tr("Fisheye App"));
    comboBoxFisheyeApp = combo("comboBoxFisheyeApp", {tr("Ceiling"), tr("Table"), tr("Wall")}, 150);
    comboBoxFisheyeApp->setCurrentIndex(0);
    comboBoxFisheyeApp->setEnabled(false);

    const struct
    {
        const char* leftName;
        QString left;
        QWidget* leftControl;
        const char* rightName;
        QString right;
        QWidget* rightControl;
    } rows[] = {
        {"label_2", tr("Day/Night Mode"), comboBoxDayNightMode, "label_6", tr("Scene Mode"),
         comboBoxSceneMode},
        {"label_17", tr("Video Profile"), comboBoxVideoProfile, "label_27", tr("Slow shutter"),
         comboBoxSlowShutter},
        {"label_21", tr("Day Level"), comboBoxDayNTLevel, "label_22", tr("Night Level"),
         comboBoxNightNTLevel},
        {"label_15", tr("AGC"), comboBoxAGC, "label_16", tr("Upper"), lineEditAGCUpper},
        {"label_18", tr("Wide Dynamic"), comboBoxWideDynamic, "label_19", tr("Upper"),
         lineEditWideDynamicUpper},
        {"label_9", tr("AE Reference"), lineEditAEReference, "label_10", tr("(Default 50)"), nullptr},
        {"label_11", tr("DNC Threshold"), horizontalSliderDNCThreshold, nullptr, {}, label_13},
        {"label_12", tr("AE Sensitivity"), horizontalSliderAESensitivity, nullptr, {}, label_14},
        {"label_20", tr("IR-CUT"), comboBoxIRCUT, nullptr, {}, nullptr},
    };
    int row = 1;
    for (const auto& r : rows) {
        grid->addWidget(label(r.leftName, r.left), row, 0);
        grid->addWidget(r.leftControl, row, 1);
        if (r.rightName != nullptr)
            grid->addWidget(label(r.rightName, r.right), row, 2);
        if (r.rightControl != nullptr)
            grid->addWidget(r.rightControl, row, r.rightName != nullptr ? 3 : 2);
        ++row;
    }
    grid->addWidget(labelClearFog, 10, 0);
    grid->addWidget(comboBoxClearFog, 10, 1);
    grid->addWidget(labelClearFogLevel, 10, 2);
    grid->addWidget(lineEditClearFogLevel, 10, 3);
    grid->addWidget(labelFisheyeSecene, 11, 0);
    grid->addWidget(comboBoxFisheyeSecene, 11, 1);
    grid->addWidget(labelFisheyeApp, 11, 2);
    grid->addWidget(comboBoxFisheyeApp, 11, 3);

    const auto switches =
        [&](int at, std::initializer_list<std::tuple<const char*, QString, QComboBox**, const char*>> items) {
            auto* line = new QHBoxLayout;
            for (const auto& [labelName, text, box, boxName] : items) {
                // As wide as its longest choice needs.
                *box = combo(boxName, offOn, 0);
                (*box)->setSizeAdjustPolicy(QComboBox::AdjustToContents);
                line->addWidget(label(labelName, text));
                line->addWidget(*box);
            }
            line->addStretch();
            grid->addLayout(line, at, 0, 1, 4);
        };
    switches(12, {{"label_7", tr("Backlight"), &comboBoxBlacklight, "comboBoxBlacklight"},
                  {"label_23", tr("Mirror"), &comboBoxMirror, "comboBoxMirror"},
                  {"label_25", tr("Anti flashing"), &comboBoxAntiFlashing, "comboBoxAntiFlashing"}});
    switches(13, {{"label_8", tr("Auto Iris"), &comboBoxAutoIris, "comboBoxAutoIris"},
                  {"label_24", tr("Flip"), &comboBoxFlip, "comboBoxFlip"},
                  {"label_26", tr("IR Swap"), &comboBoxIRSwap, "comboBoxIRSwap"}});

    const PageButtons buttons = AddPageButtons(this, grid, 15, QStringLiteral("NormalControlButton"));
    toolButtonCancel = buttons.cancel;
    connect(buttons.ok, &QToolButton::clicked, this, &CCameraParamConfig::onOK);
    connect(buttons.cancel, &QToolButton::clicked, this, &CCameraParamConfig::returnToMainPanel);
    connect(buttons.apply, &QToolButton::clicked, this, &CCameraParamConfig::onApply);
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
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("100|[0-9]{1,2}")), edit));
    return edit;
}

void CCameraParamConfig::setTimeRangeVisible(bool visible)
{
    for (QWidget* w : m_timeRange)
        w->setVisible(visible);
}

void CCameraParamConfig::onEnableAllControl(bool enable)
{
    enableAllControlsBut(toolButtonCancel, enable);
    comboBoxFisheyeApp->setEnabled(false);
}

void CCameraParamConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    onEnableAllControl(ok != 0);
    const tagOlvar_CameraParamConfig& c = record();
    const tagOlvar_CameraParam& p = c.stCamraParam.vCameraParamAll[0];
    const tagOlvar_CameraParamEx& e = c.stCameraParamEx.vCameraParamExAll[0];
    const tagOlvar_CameraClearFog& f = c.stCameraClearFogAll.vCameraClearFogAll[0];

    // The record's speed list stays as the camera sent it; only the list shown is sorted.
    comboBoxExposureMode->clear();
    comboBoxExposureMode->addItem(tr("Auto"));
    comboBoxExposureMode->addItems(ShutterItems(c.stCameraAbility.speeds, c.stCameraAbility.count));
    comboBoxExposureMode->setCurrentIndex(p.exposureConfig.level);
    const QStringList range = ExposureRangeShown(p.exposureConfig.leastTime, p.exposureConfig.mostTime);
    lineEditExposureModeTimeLower->setText(range[0]);
    lineEditExposureModeTimeUpper->setText(range[1]);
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
    horizontalSliderDNCThreshold->setValue(p.dnc_thr);
    horizontalSliderAESensitivity->setValue(p.ae_sensitivity);
    comboBoxAntiFlashing->setCurrentIndex(int(p.RejectFlicker));
    comboBoxFlip->setCurrentIndex(int(p.PictureFlip));
    comboBoxMirror->setCurrentIndex(int(p.PictureMirror));
    comboBoxIRSwap->setCurrentIndex(p.Ircut_swap);
    comboBoxVideoProfile->setCurrentIndex(e.style);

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
        comboBoxFisheyeSecene->clear();
        for (const FisheyeScene& s : FisheyeScenesOf(c.stFishEyeParam.appType))
            comboBoxFisheyeSecene->addItem(QLatin1String(s.name), s.value);
        const int scene = comboBoxFisheyeSecene->findData(c.stFishEyeParam.secene);
        if (scene >= 0)
            comboBoxFisheyeSecene->setCurrentIndex(scene);
    }
    if (ok != 0) {
        onCurrentIndexAGC(comboBoxAGC->currentIndex());
        onCurrentIndexWideDynamic(comboBoxWideDynamic->currentIndex());
        onCurrentIndexClearFogChanged(comboBoxClearFog->currentIndex());
    }
    onCurrentIndexChangedScene(comboBoxExposureMode->currentIndex());
    onSliderValueChangedDNCT(horizontalSliderDNCThreshold->value());
    onSliderValueChangedAE(horizontalSliderAESensitivity->value());
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

bool CCameraParamConfig::onSaveCameraConfig()
{
    tagOlvar_CameraParamConfig& c = record();
    tagOlvar_CameraParam& p = c.stCamraParam.vCameraParamAll[0];
    tagOlvar_CameraParamEx& e = c.stCameraParamEx.vCameraParamExAll[0];
    tagOlvar_CameraClearFog& f = c.stCameraClearFogAll.vCameraClearFogAll[0];
    const auto edited = [this](const QWidget* w) { return isEdited(w); };

    // The range is checked when the operator set it or turned automatic exposure on.
    const bool rangeEdited = edited(lineEditExposureModeTimeLower) || edited(lineEditExposureModeTimeUpper) ||
                             edited(comboBoxExposureMode);
    if (comboBoxExposureMode->currentIndex() == 0 && rangeEdited) {
        const uint32_t lower = ExposureMicroseconds(lineEditExposureModeTimeLower->text());
        const uint32_t upper = ExposureMicroseconds(lineEditExposureModeTimeUpper->text());
        if (!ExposureRangeHolds(lower, upper)) {
            FancyMessageBox::showMessage(
                tr("The exposure time must be more than 0.1 ms and less than 80 ms"));
            return false;
        }
        p.exposureConfig.leastTime = lower;
        p.exposureConfig.mostTime = upper;
    }
    const auto index = [&](QComboBox* box, auto& field) {
        if (edited(box))
            field = static_cast<std::remove_reference_t<decltype(field)>>(box->currentIndex());
    };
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
    if (c.bSupportClearFog) {
        if (edited(comboBoxClearFog))
            f.enable = comboBoxClearFog->currentIndex() != 0 ? 1 : 0;
        if (edited(lineEditClearFogLevel))
            f.level = lineEditClearFogLevel->text().toInt();
    }
    if (c.bSupportFishEyeParam && edited(comboBoxFisheyeSecene))
        c.stFishEyeParam.secene =
            comboBoxFisheyeSecene->count() > 0 ? comboBoxFisheyeSecene->currentData().toInt() : 0;
    CConfigPageBase::onSaveConfig();
    return true;
}

void CCameraParamConfig::onApply()
{
    onSaveCameraConfig();
}

void CCameraParamConfig::onOK()
{
    if (onSaveCameraConfig())
        emit returnToMainPanel();
}

void CCameraParamConfig::onCurrentIndexChangedScene(int index)
{
    setTimeRangeVisible(index == 0);
}

void CCameraParamConfig::onCurrentIndexAGC(int index)
{
    lineEditAGCUpper->setEnabled(index != 0);
}

void CCameraParamConfig::onCurrentIndexWideDynamic(int index)
{
    lineEditWideDynamicUpper->setEnabled(index != 0);
}

void CCameraParamConfig::onCurrentIndexClearFogChanged(int index)
{
    lineEditClearFogLevel->setEnabled(index != 0);
}

void CCameraParamConfig::onSliderValueChangedDNCT(int value)
{
    label_13->setText(QString::number(value));
}

void CCameraParamConfig::onSliderValueChangedAE(int value)
{
    label_14->setText(QString::number(value));
}

void CCameraParamConfig::onLeExposureModeTimeChanged()
{
    if (lineEditExposureModeTimeLower->text().toDouble() > lineEditExposureModeTimeUpper->text().toDouble())
        lineEditExposureModeTimeUpper->setText(lineEditExposureModeTimeLower->text());
}
