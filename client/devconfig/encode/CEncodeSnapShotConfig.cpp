#include "devconfig/encode/CEncodeSnapShotConfig.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <iterator>

namespace {
struct SnapResolution
{
    const char* pal;
    const char* ntsc;
    uint32_t palPixels;
    uint32_t ntscPixels;
};

constexpr SnapResolution kSnapResolutions[] = {
    {QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "D1(704x576)"),
     QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "D1(704x480)"), 405504, 337920},
    {QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "HD1(704x288)"),
     QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "HD1(704x240)"), 202752, 168960},
    {QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "BCIF(352x576)"),
     QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "BCIF(352x480)"), 202752, 168960},
    {QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "CIF(352x288)"),
     QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "CIF(352x240)"), 101376, 84480},
    {QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "QCIF(176x144)"),
     QT_TRANSLATE_NOOP("CEncodeSnapShotConfig", "QCIF(176x120)"), 25344, 21120},
    {"VGA(640x480)", nullptr, 307200, 307200},
    {"QVGA(320x240)", nullptr, 76800, 76800},
    {"SVCD(480x480)", nullptr, 230400, 230400},
    {"QQVGA(160x128)", nullptr, 20480, 20480},
    {"ND1(240*192)", nullptr, 46080, 46080},
    {"960H(926*576)", nullptr, 533376, 533376},
    {"720P(1280*720)", nullptr, 921600, 921600},
    {"1.3M(1280*960)", nullptr, 1228800, 1228800},
    {"UXGA(1600*1200)", nullptr, 1920000, 1920000},
    {"1080P(1920*1080)", nullptr, 2073600, 2073600},
    {"WUXGA(1920*1200)", nullptr, 2304000, 2304000},
    {"2.5M(480x480)", nullptr, 2635776, 2635776},
    {"3M(160x128)", nullptr, 3145728, 3145728},
    {"5M(2592*1944)", nullptr, 5271552, 5271552},
};
constexpr int kSnapResolutionCount = int(std::size(kSnapResolutions));
constexpr int kIpcShortestSeconds = 5;
constexpr int kIpcSecondsStepEnd = 120;
constexpr int kIpcLongStep = 300;
constexpr int kIpcLongestSeconds = 3600;
constexpr int kRecorderLongestSeconds = 5;

// Pixels of a stored snapshot resolution; one outside the table offers everything.
uint32_t PixelsOf(int index, bool pal)
{
    if (index < 0 || index >= kSnapResolutionCount)
        return UINT32_MAX;
    return pal ? kSnapResolutions[index].palPixels : kSnapResolutions[index].ntscPixels;
}

void SelectData(QComboBox* combo, int value, bool last)
{
    int found = -1;
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemData(i).toInt() == value) {
            found = i;
            if (!last)
                break;
        }
    }
    combo->setCurrentIndex(found >= 0 ? found : (combo->count() > 0 ? 0 : -1));
}
} // namespace

CEncodeSnapShotConfig::CEncodeSnapShotConfig(QWidget* parent) : CConfigPage(parent, "CEncodeSnapShotConfig")
{
    resize(389, 214);
    m_grid->setContentsMargins(40, 40, 0, 0);
    m_grid->setSpacing(6);
    // The lists depend on the record and hold its values as item data, so the page loads and stores them.
    comboBoxResolution = addCombo("comboBoxResolution", tr("Resolution"));
    comboBoxQuality = addCombo("comboBoxQuality", tr("Quality"));
    comboBoxInterval = addCombo("comboBoxInterval", tr("Snapshot Interval"));
    addBeside(new QLabel(QStringLiteral("S"), this));
}

tagOlvar_MEDIA_FORMAT& CEncodeSnapShotConfig::snapFormat()
{
    return record().stEncodeCfgs.vEncodeConfigAll[0].dstMainFmt[0];
}

void CEncodeSnapShotConfig::loaded()
{
    const bool pal = record().stCfgNormal.iVideoFormat == 0;
    const tagOlvar_VIDEO_FORMAT& f = snapFormat().vfFormat;
    const tagOlvar_CONFIG_EncodeAbility& ability = record().stEncodeAbility;
    const uint32_t mask = ability.ImageSizePerChannel[0] != 0 ? ability.ImageSizePerChannel[0]
                                                              : ability.vEncodeInfo[0].uiResolution;

    comboBoxResolution->clear();
    for (int k = 0; k < kSnapResolutionCount; ++k) {
        if (PixelsOf(k, pal) <= PixelsOf(f.iResolution, pal) && (mask >> k & 1u)) {
            const SnapResolution& r = kSnapResolutions[k];
            comboBoxResolution->addItem(tr(pal || r.ntsc == nullptr ? r.pal : r.ntsc), k);
        }
    }
    SelectData(comboBoxResolution, f.iResolution, false);

    comboBoxQuality->clear();
    const QStringList qualities{tr("Worst"), tr("Worse"),  tr("General"),
                                tr("Good"),  tr("Better"), tr("Best")};
    for (int i = 0; i < qualities.size(); ++i)
        comboBoxQuality->addItem(qualities[i], i + 1);
    SelectData(comboBoxQuality, f.iQuality, false);

    comboBoxInterval->clear();
    if (bound().nDeviceType == DeviceType_IPC) {
        for (int s = kIpcShortestSeconds; s <= kIpcSecondsStepEnd; ++s)
            comboBoxInterval->addItem(QString::number(s), -s);
        for (int s = kIpcLongStep; s <= kIpcLongestSeconds; s += kIpcLongStep)
            comboBoxInterval->addItem(QString::number(s), -s);
    } else {
        comboBoxInterval->addItem(tr("0.5"), 2);
        comboBoxInterval->addItem(tr("1"), 1);
        for (int s = 2; s <= kRecorderLongestSeconds; ++s)
            comboBoxInterval->addItem(QString::number(s), -s);
    }
    SelectData(comboBoxInterval, f.nFPS, true);
}

void CEncodeSnapShotConfig::store()
{
    tagOlvar_VIDEO_FORMAT& f = snapFormat().vfFormat;
    if (isEdited(comboBoxResolution))
        f.iResolution = comboBoxResolution->currentData().toInt();
    if (isEdited(comboBoxQuality))
        f.iQuality = comboBoxQuality->currentData().toInt();
    if (isEdited(comboBoxInterval))
        f.nFPS = comboBoxInterval->currentData().toInt();
}
