/*
 * Fills three lists from the device record and writes the picked values back into it. Each item
 * carries the record's own value as item data, so loaded() selects by value and store() needs no
 * mapping from list positions. The lists are rebuilt on each load, because the video standard, the
 * ability mask and the device type decide what they hold. Both directions go through snapFormat(),
 * which fixes the place in the record.
 */
#include "devconfig/encode/CEncodeSnapShotConfig.h"

#include "devconfig/encode/SnapshotRules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

namespace {
// Falls back to the first item when none holds the value, and to no selection when the list is
// empty. With last set, the search runs on and keeps the final match.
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
    // A zero mask for the first channel makes the mask of the first encoder entry apply instead.
    const uint32_t mask = ability.ImageSizePerChannel[0] != 0 ? ability.ImageSizePerChannel[0]
                                                              : ability.vEncodeInfo[0].uiResolution;

    comboBoxResolution->clear();
    for (int k : SnapshotResolutionsOffered(f.iResolution, pal, mask))
        comboBoxResolution->addItem(tr(SnapshotResolutionName(k, pal)), k);
    SelectData(comboBoxResolution, f.iResolution, false);

    comboBoxQuality->clear();
    const QStringList qualities{tr("Worst"), tr("Worse"),  tr("General"),
                                tr("Good"),  tr("Better"), tr("Best")};
    // Stored quality counts from 1, so "Worst" is 1 and "Best" is 6.
    for (int i = 0; i < qualities.size(); ++i)
        comboBoxQuality->addItem(qualities[i], i + 1);
    SelectData(comboBoxQuality, f.iQuality, false);

    comboBoxInterval->clear();
    for (const SnapshotInterval& interval : SnapshotIntervals(bound().nDeviceType == DeviceType_IPC))
        comboBoxInterval->addItem(interval.text, interval.value);
    SelectData(comboBoxInterval, f.nFPS, true);
}

void CEncodeSnapShotConfig::store()
{
    tagOlvar_VIDEO_FORMAT& f = snapFormat().vfFormat;
    // An unedited list leaves the record alone, as the item it shows may be SelectData's fallback
    // and not the stored value.
    if (isEdited(comboBoxResolution))
        f.iResolution = comboBoxResolution->currentData().toInt();
    if (isEdited(comboBoxQuality))
        f.iQuality = comboBoxQuality->currentData().toInt();
    if (isEdited(comboBoxInterval))
        f.nFPS = comboBoxInterval->currentData().toInt();
}
