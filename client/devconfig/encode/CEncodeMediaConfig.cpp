/*
 * Shows and edits the main and extra stream formats of one channel. onUpdateConfig fills the
 * controls from the record with m_bGetConfig off; once it is on, a change in a list is written to
 * the record by its slot, which then asks for new bit rates by signal. The answer refills the
 * bit-rate list and, after a resolution change, lets limitExtraStream rebuild what the extra
 * stream may use. onSaveConfig adds the values the slots do not write. m_rateChosen decides
 * whether the shown bit rate replaces the stored one.
 */
#include "devconfig/encode/CEncodeMediaConfig.h"
#include "devconfig/CPageButtons.h"

#include "core/ClientLog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QShowEvent>

#include <algorithm>
#include <cstring>

namespace {
// The load pairs index 0 with the main formats and index 1 with the extra ones, so these two have
// to be 0 and 1.
constexpr int kMainStream = OLVAR_MAIN_STREAM;
constexpr int kExtraStream = OLVAR_EXPAND_STREAM;
// Position of H.265 among the compression names of CEncodeLogic.
constexpr int kH265 = 8;
constexpr int kMainResolutionFlags = 26;
constexpr int kExtraResolutionFlags = 19;
// This slot lies beyond the six that CEncodeLogic::bitRates reads, so the marker is never taken
// for a bit rate.
constexpr int kRateExtraMarker = 7;
constexpr int kGopItems = 12;
// Runs parallel to the profile names: baseline goes with 51, main with 41 and high with 40. The
// number is kept as item data and saved as the level.
constexpr int kIpcProfileLevels[] = {51, 41, 40};
constexpr const char* kProfiles[] = {QT_TRANSLATE_NOOP("CEncodeMediaConfig", "baseline"),
                                     QT_TRANSLATE_NOOP("CEncodeMediaConfig", "main profile"),
                                     QT_TRANSLATE_NOOP("CEncodeMediaConfig", "high profile")};
// One bit for each of the three profiles; fillProfiles treats a mask above this as no support.
constexpr int kProfileBits = 7;

// The resolution code of a list position: the position-th offered flag among the first `count`.
int CodeAt(const int32_t* flags, int count, int position)
{
    // The position counts down at offered flags only. With flags 1, 0, 1, 1 position 1 gives code
    // 2; a position past the offered ones gives -1.
    for (int k = 0; k < count; ++k) {
        if (flags[k] != 0 && position-- == 0)
            return k;
    }
    return -1;
}

// Position p shows p + 1, which is why the slots add 1 and the load subtracts 1. Adding the first
// item selects it and signals a change, so m_bGetConfig has to be off when a connected list is
// refilled.
void FillNumbers(QComboBox* combo, int count)
{
    combo->clear();
    for (int i = 1; i <= count; ++i)
        combo->addItem(QString::number(i));
}
} // namespace

CEncodeMediaConfig::CEncodeMediaConfig(QWidget* parent)
    : CConfigPage(parent), stConfigEncodeSimplify(std::make_unique<tagOlvar_CONFIG_ENCODE>())
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CEncodeMediaConfig"));
    resize(850, 525);
    std::memset(stConfigEncodeSimplify.get(), 0, sizeof *stConfigEncodeSimplify);

    auto* grid = new QGridLayout(this);
    grid->setSpacing(15);
    grid->setContentsMargins(40, 20, 20, 20);
    const auto label = [this, grid](const QString& text, int row, int column) {
        auto* l = new QLabel(text, this);
        grid->addWidget(l, row, column);
        return l;
    };
    const auto combo = [this](const QString& name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->setFixedWidth(150);
        c->setMinimumHeight(25);
        return c;
    };
    const auto check = [this](const QString& name) {
        auto* c = new QCheckBox(this);
        c->setObjectName(name);
        return c;
    };
    label(tr("Main Stream"), 0, 1)->setAlignment(Qt::AlignCenter);
    label(tr("Extra Stream"), 0, 3)->setAlignment(Qt::AlignCenter);
    const char* rows[] = {QT_TR_NOOP("Compression"),      QT_TR_NOOP("Resolution"),
                          QT_TR_NOOP("Quality"),          QT_TR_NOOP("FPS"),
                          QT_TR_NOOP("Stream Control"),   QT_TR_NOOP("Bit Rate (Kb/s)"),
                          QT_TR_NOOP("I Frame Interval"), QT_TR_NOOP("Video/Audio")};
    // Grid row 0 holds the stream headings, so the captions and the lists start at row 1.
    for (int r = 0; r < 8; ++r)
        label(tr(rows[r]), r + 1, 0);
    for (int s = 0; s < 2; ++s) {
        const QString suffix = s == kMainStream ? QStringLiteral("Main") : QStringLiteral("Extra");
        Stream& st = m_stream[s];
        st.compression = combo(QStringLiteral("comboBoxCompression") + suffix);
        st.resolution = combo(QStringLiteral("comboBoxResolution") + suffix);
        st.quality = combo(QStringLiteral("comboBoxQuality") + suffix);
        st.fps = combo(QStringLiteral("comboBoxFPS") + suffix);
        st.streamCtrl = combo(QStringLiteral("comboBoxStreamCtrl") + suffix);
        st.bitRate = combo(QStringLiteral("comboBoxBitRate") + suffix);
        st.iFrame = combo(QStringLiteral("comboBoxIFrameInter") + suffix);
        st.video = check(QStringLiteral("checkBoxVideo") + suffix);
        st.video->setText(tr("Video"));
        st.audio = check(QStringLiteral("checkBoxAudio") + suffix);
        st.audio->setText(tr("Audio"));
        const int column = s == kMainStream ? 1 : 3;
        const QList<QComboBox*> lists{st.compression, st.resolution, st.quality, st.fps,
                                      st.streamCtrl,  st.bitRate,    st.iFrame};
        for (int r = 0; r < lists.size(); ++r)
            grid->addWidget(lists[r], r + 1, column);
        auto* switches = new QHBoxLayout;
        switches->addWidget(st.video);
        switches->addWidget(st.audio);
        switches->addStretch();
        grid->addLayout(switches, 8, column);
        st.quality->addItems({tr("Worst"), tr("Worse"), tr("General"), tr("Good"), tr("Better"), tr("Best")});
        st.streamCtrl->addItems({tr("CBR"), tr("VBR")});
        FillNumbers(st.iFrame, kGopItems);
        // The activated signal comes from the operator's choice only, not from setCurrentIndex or
        // a refill, so a list filled by the page does not count as a chosen rate.
        connect(st.bitRate, &QComboBox::activated, this, [this, s] { m_rateChosen[s] = true; });
    }
    grid->setColumnMinimumWidth(2, 40);
    grid->addItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed), 9, 0);
    labelStaticEncode = label(tr("Static Encode Config"), 10, 0);
    labelStaticEncode->setObjectName(QStringLiteral("labelStaticEncode"));
    comboBoxStaticEncodeMain = combo(QStringLiteral("comboBoxStaticEncodeMain"));
    grid->addWidget(comboBoxStaticEncodeMain, 10, 1);
    labelSmartH264Enable = label(tr("H264+ Enable"), 11, 0);
    labelSmartH264Enable->setObjectName(QStringLiteral("labelSmartH264Enable"));
    checkBoxSmartH264Enable = check(QStringLiteral("checkBoxSmartH264Enable"));
    grid->addWidget(checkBoxSmartH264Enable, 11, 1);
    grid->setRowStretch(12, 1);
    grid->setColumnStretch(4, 1);

    // The main stream cannot be switched off here; onUpdateConfig locks the box again after
    // enabling the controls.
    m_stream[kMainStream].video->setChecked(true);
    m_stream[kMainStream].video->setEnabled(false);
    // The extra stream is compressed as the main one: its list shows that and is never chosen.
    m_stream[kExtraStream].compression->setEnabled(false);

    // The connections come after the fixed lists are filled, so filling them starts no query.
    connect(m_stream[kExtraStream].video, &QCheckBox::stateChanged, this,
            &CEncodeMediaConfig::onExtraVideoCheckStateChanged);
    // The hidden extra list follows the main one.
    connect(m_stream[kMainStream].compression, &QComboBox::currentIndexChanged, this,
            &CEncodeMediaConfig::onChangeCurrentIndexCompressionMain);
    // This slot also listens to the main list and therefore receives the main list's position. It
    // runs after the main slot, in the order of connection.
    connect(m_stream[kMainStream].compression, &QComboBox::currentIndexChanged, this,
            &CEncodeMediaConfig::onChangeCurrentIndexCompressionExtra);
    connect(m_stream[kMainStream].resolution, &QComboBox::currentIndexChanged, this,
            &CEncodeMediaConfig::onChangeCurrentIndexResolutionMain);
    connect(m_stream[kExtraStream].resolution, &QComboBox::currentIndexChanged, this,
            &CEncodeMediaConfig::onChangeCurrentIndexResolutionExtra);
    connect(m_stream[kMainStream].quality, &QComboBox::currentIndexChanged, this,
            &CEncodeMediaConfig::onChangeCurrentIndexQualityMain);
    connect(m_stream[kExtraStream].quality, &QComboBox::currentIndexChanged, this,
            &CEncodeMediaConfig::onChangeCurrentIndexQualityExtra);
    connect(m_stream[kMainStream].fps, &QComboBox::currentIndexChanged, this,
            &CEncodeMediaConfig::onChangeCurrentIndexFPSMain);
    connect(m_stream[kExtraStream].fps, &QComboBox::currentIndexChanged, this,
            &CEncodeMediaConfig::onChangeCurrentIndexFPSExtra);
    connect(m_stream[kMainStream].streamCtrl, &QComboBox::currentIndexChanged, this,
            &CEncodeMediaConfig::onChangeCurrentIndexStreamCtrlMain);
    connect(m_stream[kExtraStream].streamCtrl, &QComboBox::currentIndexChanged, this,
            &CEncodeMediaConfig::onChangeCurrentIndexStreamCtrlExtra);
    connect(checkBoxSmartH264Enable, &QCheckBox::stateChanged, this,
            &CEncodeMediaConfig::onChangedSmartH264Enable);
}

CEncodeMediaConfig::~CEncodeMediaConfig() = default;

void CEncodeMediaConfig::showEvent(QShowEvent* event)
{
    // The list slots ignore changes from here on, so nothing is written to the record while the
    // page waits to be filled.
    m_bGetConfig = false;
    CConfigPageBase::showEvent(event);
}

// The result points into the record, so edits through it take effect at once. It is null when the
// channel has no entry, as before the first load, when the address still holds channel -1.
tagOlvar_MEDIA_FORMAT* CEncodeMediaConfig::media(int stream)
{
    tagOlvar_CONFIG_ENCODE* entry = m_address.format(record());
    if (entry == nullptr)
        return nullptr;
    return stream == kMainStream ? &entry->dstMainFmt[0] : &entry->dstExtraFmt[0];
}

tagOlvar_VIDEO_FORMAT* CEncodeMediaConfig::format(int stream)
{
    tagOlvar_MEDIA_FORMAT* m = media(stream);
    return m ? &m->vfFormat : nullptr;
}

void CEncodeMediaConfig::mirror(int stream)
{
    // Null for an analogue channel, for which there is no second entry to keep in step. Only the
    // video format is copied, not the video and audio switches.
    tagOlvar_CONFIG_ENCODE* own = m_address.mirror(record());
    const tagOlvar_VIDEO_FORMAT* edited = format(stream);
    if (own == nullptr || edited == nullptr)
        return;
    (stream == kMainStream ? own->dstMainFmt[0] : own->dstExtraFmt[0]).vfFormat = *edited;
}

void CEncodeMediaConfig::query(int stream, int* values)
{
    // Without a buffer from the caller the member array is used, cleared so that no earlier rates
    // remain in it. A buffer that is passed in goes out as it is, including a marker set by
    // changeResolution.
    if (values == nullptr) {
        std::memset(m_queryValues, 0, sizeof m_queryValues);
        values = m_queryValues;
    }
    // An edit can make the stored rate unsuitable, so saveStream will take the selected one even
    // if the operator never opened the bit-rate list.
    m_rateChosen[stream] = true;
    emit getCodeStearmValue(reinterpret_cast<char*>(&record()), nChannelID, stream, values);
}

void CEncodeMediaConfig::queryFrameChange(int stream)
{
    std::memset(m_queryValues, 0, sizeof m_queryValues);
    m_rateChosen[stream] = true;
    // The copy holds the format from before the change and is sent along with the edited record,
    // so the receiver gets both.
    tagOlvar_MEDIA_FORMAT* old = stream == kMainStream ? &stConfigEncodeSimplify->dstMainFmt[0]
                                                       : &stConfigEncodeSimplify->dstExtraFmt[0];
    emit getCodeStreamValueByFrameChanged(reinterpret_cast<char*>(&record()), nChannelID,
                                          reinterpret_cast<char*>(old), stream, m_queryValues);
}

void CEncodeMediaConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    // Answers meant for another configuration type, device or channel must not refill this page.
    if (!isMine(type, device, channel))
        return;
    qCDebug(lcClientConfig) << "Update Encode Media Config";
    // Filling the lists below fires their change signals; with this off they cause neither edits
    // nor queries.
    m_bGetConfig = false;
    onEnableAllControl(ok != 0);
    m_stream[kMainStream].video->setEnabled(false);
    m_rateChosen[0] = m_rateChosen[1] = false;

    tagOlvar_EncodeMediaConfig& c = record();
    // A camera bound as a whole device has its one channel.
    const int edited = std::max(channel, 0);
    // The address comes first, as every access to the channel's formats goes through it. A
    // negative channel is edited as channel 0.
    m_address = EncodeAddress::of(c, edited);
    // A device with analogue channels has one video standard for all. Otherwise the channel's own
    // camera decides, unless the number lies outside the ability table. The standard sets the
    // pixel counts and the frame-rate cap.
    const int standard = c.nByChannelCount >= 1 || edited >= CEncodeLogic::kMaxChannels
                             ? c.stCfgNormal.iVideoFormat
                             : c.stDigEncodeAbility[edited].videoFormat;
    m_logic.initResolutions(standard);
    nChannelID = edited;
    // The controls are filled from this copy, which also serves later as the old format in
    // queryFrameChange.
    if (const tagOlvar_CONFIG_ENCODE* entry = m_address.format(c))
        *stConfigEncodeSimplify = *entry;
    const tagOlvar_CONFIG_ENCODE& e = *stConfigEncodeSimplify;
    const tagOlvar_MEDIA_FORMAT* formats[2] = {&e.dstMainFmt[0], &e.dstExtraFmt[0]};
    const int32_t* codeModes[2] = {c.nMainCodeMode, c.nExpendCodeMode};
    const int32_t* resolutions[2] = {c.nMainResolution, c.nExpendResolution};
    const int maxFps[2] = {c.nMainMaxFPS, c.nExpendMaxFPS};

    for (int s = 0; s < 2; ++s) {
        Stream& st = m_stream[s];
        const tagOlvar_VIDEO_FORMAT& f = formats[s]->vfFormat;
        st.compression->clear();
        for (int i = 0; i < CEncodeLogic::kCompressions; ++i) {
            // The list skips codes that are not offered, so the code is stored with the item. A
            // stored code that is not offered is not found below and leaves the list without a
            // selection.
            if (codeModes[s][i] != 0)
                st.compression->addItem(tr(CEncodeLogic::compressionName(i)), i);
        }
        st.compression->setCurrentIndex(st.compression->findData(f.iCompression));
        st.resolution->clear();
        for (int k = 0; k < CEncodeLogic::kResolutions; ++k) {
            if (resolutions[s][k] == 0)
                continue;
            st.resolution->addItem(tr(m_logic.resolution(k).text));
            // When the stored resolution is not offered, the first item stays selected, since Qt
            // selects the first item added to an empty list.
            if (k == f.iResolution)
                st.resolution->setCurrentIndex(st.resolution->count() - 1);
        }
        st.quality->setCurrentIndex(f.iQuality - 1);
        FillNumbers(st.fps, maxFps[s]);
        // A stored rate above the maximum shows the maximum: with 25 allowed, 15 selects position
        // 14 and 30 selects position 24.
        st.fps->setCurrentIndex(f.nFPS < maxFps[s] ? f.nFPS - 1 : maxFps[s] - 1);
        st.streamCtrl->setCurrentIndex(f.iBitRateControl);
        applyRateControl(s);
        st.iFrame->setCurrentIndex(f.iGOP - 1);
        st.video->setChecked(formats[s]->bVideoEnable != 0);
        st.audio->setChecked(formats[s]->bAudioEnable != 0);
    }
    const bool extraOn = e.dstExtraFmt[0].bVideoEnable != 0;
    if (!extraOn)
        m_stream[kExtraStream].audio->setChecked(false);
    // Called directly because setChecked signals only a real change; a box that already had the
    // right state would leave the extra controls as they were.
    enableExpandVideo(extraOn);
    m_stream[kExtraStream].audio->setEnabled(extraOn);

    fillProfiles();

    // Unchecking first makes the later check a real change, so onChangedSmartH264Enable runs on
    // every load that has the option on and locks the freshly filled lists again.
    checkBoxSmartH264Enable->setChecked(false);
    const bool smart = c.bSupportSmartH264 != 0;
    labelSmartH264Enable->setVisible(smart);
    checkBoxSmartH264Enable->setVisible(smart);
    if (smart && edited < CEncodeLogic::kMaxChannels)
        checkBoxSmartH264Enable->setChecked(c.stSmartH264ParamAll.SmartH264All[edited].SmartH264 != 0);

    // From here on changes are edits, so this has to stay behind the last control that is filled.
    m_bGetConfig = true;
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

// There are two sources. A device other than an IPC gives a bit mask of the profiles it offers,
// while an IPC with support gets all three, each with its level. Without either the list and its
// label are hidden.
void CEncodeMediaConfig::fillProfiles()
{
    comboBoxStaticEncodeMain->clear();
    m_bStatic = false;
    const tagOlvar_EncodeMediaConfig& c = record();
    if (bound().nDeviceType != DeviceType_IPC) {
        const uint32_t bits = c.stEncStaticParamAbility.encStaticParam;
        if (bits != 0 && bits <= kProfileBits) {
            for (int i = 0; i < 3; ++i) {
                // A mask of 3 offers the baseline and main profiles.
                if (bits >> i & 1u)
                    comboBoxStaticEncodeMain->addItem(tr(kProfiles[i]));
            }
            m_bStatic = true;
            comboBoxStaticEncodeMain->setCurrentIndex(
                comboBoxStaticEncodeMain->count() == 1 ? 0 : c.stEncodeStaticParam.profile);
        }
    } else if (c.bSupportEncodeStaticParams && nChannelID >= 0 && nChannelID < CEncodeLogic::kMaxChannels) {
        for (int i = 0; i < 3; ++i)
            comboBoxStaticEncodeMain->addItem(tr(kProfiles[i]), kIpcProfileLevels[i]);
        // The per-channel profile is stored from 1, the list counts from 0.
        comboBoxStaticEncodeMain->setCurrentIndex(
            c.stEncodeStaticParams.EncodeStaticParamAll[nChannelID].profile - 1);
        m_bStatic = true;
    }
    labelStaticEncode->setVisible(m_bStatic);
    comboBoxStaticEncodeMain->setVisible(m_bStatic);
}

void CEncodeMediaConfig::applyRateControl(int stream)
{
    const bool vbr = m_stream[stream].streamCtrl->currentIndex() == 1;
    const bool cbr = m_stream[stream].streamCtrl->currentIndex() == 0;
    // Constant bit rate leaves the rate to choose, variable bit rate the quality. Without a
    // selection both controls keep their state.
    if (cbr || vbr) {
        m_stream[stream].bitRate->setEnabled(cbr);
        m_stream[stream].quality->setEnabled(vbr);
    }
}

void CEncodeMediaConfig::enableExpandVideo(bool on)
{
    // The video box is not among these, since it has to stay usable to switch the stream on again.
    const Stream& x = m_stream[kExtraStream];
    for (QWidget* w :
         {static_cast<QWidget*>(x.audio), static_cast<QWidget*>(x.bitRate), static_cast<QWidget*>(x.fps),
          static_cast<QWidget*>(x.iFrame), static_cast<QWidget*>(x.quality),
          static_cast<QWidget*>(x.resolution), static_cast<QWidget*>(x.streamCtrl)})
        w->setEnabled(on);
    // The loop has enabled both the bit rate and the quality, and the rate control mode has to
    // lock one of them again.
    if (on)
        applyRateControl(kExtraStream);
}

void CEncodeMediaConfig::onExtraVideoCheckStateChanged(int state)
{
    // The audio of the extra stream goes with its video, so switching the video off clears it.
    if (state == Qt::Unchecked)
        m_stream[kExtraStream].audio->setChecked(false);
    enableExpandVideo(state != Qt::Unchecked);
    m_stream[kExtraStream].audio->setEnabled(state > 0);
}

void CEncodeMediaConfig::onChangedSmartH264Enable(int state)
{
    const Stream& m = m_stream[kMainStream];
    const Stream& x = m_stream[kExtraStream];
    if (state == Qt::Checked) {
        for (QWidget* w : {static_cast<QWidget*>(x.iFrame), static_cast<QWidget*>(m.iFrame),
                           static_cast<QWidget*>(x.streamCtrl), static_cast<QWidget*>(m.streamCtrl),
                           static_cast<QWidget*>(x.bitRate), static_cast<QWidget*>(m.audio)})
            w->setEnabled(false);
        const bool loaded = m_bGetConfig;
        // The fixed choices of Smart H.264 are no edits of the operator's.
        m_bGetConfig = false;
        for (QComboBox* c : {x.iFrame, m.iFrame, x.streamCtrl, m.streamCtrl})
            c->setCurrentIndex(1);
        // The earlier state is restored rather than switched on, because this also runs during a
        // load, when the slots must stay quiet.
        m_bGetConfig = loaded;
    } else {
        for (QWidget* w : {static_cast<QWidget*>(x.iFrame), static_cast<QWidget*>(m.iFrame),
                           static_cast<QWidget*>(x.streamCtrl), static_cast<QWidget*>(m.streamCtrl)})
            w->setEnabled(true);
    }
}

void CEncodeMediaConfig::onEnableAllControl(bool enable)
{
    for (QWidget* child : PageControls(this))
        child->setEnabled(enable);
    // The loop would otherwise unlock the extra compression list, which only displays the main
    // stream's choice.
    m_stream[kExtraStream].compression->setEnabled(false);
}

void CEncodeMediaConfig::setCompression(int stream, int value)
{
    tagOlvar_VIDEO_FORMAT* f = format(stream);
    if (f == nullptr)
        return;
    f->iCompression = value;
    // Both flags follow the value set last, whichever stream it was set for, and are updated
    // before the query because the record travels with it.
    record().bSupportH265Bitrate[0] = record().bSupportH265Bitrate[1] = value == kH265 ? 1 : 0;
    mirror(stream);
    query(stream);
}

void CEncodeMediaConfig::onChangeCurrentIndexCompressionMain(int index)
{
    // An index of -1 comes from clearing the list and is no choice.
    if (index < 0 || !m_bGetConfig)
        return;
    setCompression(kMainStream, m_stream[kMainStream].compression->itemData(index).toInt());
}

void CEncodeMediaConfig::onChangeCurrentIndexCompressionExtra(int index)
{
    if (index < 0 || !m_bGetConfig)
        return;
    // The position comes from the main list. If the extra list has no item there, the value is
    // invalid and code 0 is used.
    const QVariant value = m_stream[kExtraStream].compression->itemData(index);
    setCompression(kExtraStream, value.isValid() ? value.toInt() : 0);
}

void CEncodeMediaConfig::changeResolution(int stream, int position)
{
    if (position < 0 || !m_bGetConfig)
        return;
    bReslutionChanged = false;
    // The list shows only offered resolutions, so its position has to be turned back into a code
    // with the flags the list was filled from.
    const int code = stream == kMainStream
                         ? CodeAt(record().nMainResolution, kMainResolutionFlags, position)
                         : CodeAt(record().nExpendResolution, kExtraResolutionFlags, position);
    tagOlvar_VIDEO_FORMAT* f = format(stream);
    if (code < 0 || f == nullptr)
        return;
    f->iResolution = code;
    if (stream == kMainStream) {
        query(stream);
    } else {
        std::memset(m_nBitrateValueArr, 0, sizeof m_nBitrateValueArr);
        // limitExtraStream sets this when it reselects the resolution the extra stream already
        // had. The marker goes out with that one query and is then used up.
        if (m_bNeedChangedExtraStreamValue) {
            m_nBitrateValueArr[kRateExtraMarker] = 1;
            m_bNeedChangedExtraStreamValue = false;
        }
        query(stream, m_nBitrateValueArr);
    }
    // Set only after the query: an answer that arrives during the signal just refills the bit
    // rates, and the next one after this line starts limitExtraStream.
    bReslutionChanged = true;
}

void CEncodeMediaConfig::onChangeCurrentIndexResolutionMain(int index)
{
    changeResolution(kMainStream, index);
}

void CEncodeMediaConfig::onChangeCurrentIndexResolutionExtra(int index)
{
    changeResolution(kExtraStream, index);
}

void CEncodeMediaConfig::changeQuality(int stream, int position)
{
    tagOlvar_VIDEO_FORMAT* f = format(stream);
    if (position < 0 || !m_bGetConfig || f == nullptr)
        return;
    // Quality is stored from 1 for "Worst" to 6 for "Best".
    f->iQuality = position + 1;
    mirror(stream);
    query(stream);
}

void CEncodeMediaConfig::onChangeCurrentIndexQualityMain(int index)
{
    changeQuality(kMainStream, index);
}

void CEncodeMediaConfig::onChangeCurrentIndexQualityExtra(int index)
{
    changeQuality(kExtraStream, index);
}

void CEncodeMediaConfig::changeFps(int stream, int position)
{
    tagOlvar_MEDIA_FORMAT* m = media(stream);
    if (position < 0 || !m_bGetConfig || m == nullptr)
        return;
    // For a digital channel the format is copied before the new rate is written, so
    // queryFrameChange sends the values from just before this change. Other channels send the copy
    // made at the last load or save.
    if (m_address.isDigital(record()))
        (stream == kMainStream ? stConfigEncodeSimplify->dstMainFmt[0]
                               : stConfigEncodeSimplify->dstExtraFmt[0]) = *m;
    m->vfFormat.nFPS = position + 1;
    queryFrameChange(stream);
}

void CEncodeMediaConfig::onChangeCurrentIndexFPSMain(int index)
{
    changeFps(kMainStream, index);
}

void CEncodeMediaConfig::onChangeCurrentIndexFPSExtra(int index)
{
    changeFps(kExtraStream, index);
}

void CEncodeMediaConfig::changeStreamCtrl(int stream, int position)
{
    tagOlvar_VIDEO_FORMAT* f = format(stream);
    if (position < 0 || !m_bGetConfig || f == nullptr)
        return;
    // Locks the control that does not belong to the new mode before the record and the bit rates
    // follow.
    applyRateControl(stream);
    f->iBitRateControl = position;
    query(stream);
}

void CEncodeMediaConfig::onChangeCurrentIndexStreamCtrlMain(int index)
{
    changeStreamCtrl(kMainStream, index);
}

void CEncodeMediaConfig::onChangeCurrentIndexStreamCtrlExtra(int index)
{
    changeStreamCtrl(kExtraStream, index);
}

// With held set, a wanted rate that is not offered is added to the list; otherwise only offered
// rates appear and the nearest one upwards is selected. Refilling does not set m_rateChosen,
// because only the activated signal does.
void CEncodeMediaConfig::fillBitRates(int stream, const int32_t* values, int wanted, bool held)
{
    if (values == nullptr)
        return;
    QComboBox* list = m_stream[stream == kMainStream ? kMainStream : kExtraStream].bitRate;
    const std::vector<int> offered = CEncodeLogic::bitRates(values);
    const std::vector<int> rates = held ? CEncodeLogic::withHeldRate(offered, wanted) : offered;
    list->clear();
    for (int rate : rates)
        list->addItem(QString::number(rate));
    // A result of -1 leaves nothing selected, and saveStream then keeps the stored rate.
    list->setCurrentIndex(CEncodeLogic::bitRateSelection(rates, wanted));
}

void CEncodeMediaConfig::onUpdateQualifiedRate(int stream, char* values)
{
    const tagOlvar_VIDEO_FORMAT* f = format(stream == kMainStream ? kMainStream : kExtraStream);
    // The answer to the load: the list shows the rate the device holds.
    if (f != nullptr)
        fillBitRates(stream, reinterpret_cast<const int32_t*>(values), f->nBitRate, true);
}

void CEncodeMediaConfig::onUpdateEncodeBitRateValue(int stream, char* values, int select)
{
    fillBitRates(stream, reinterpret_cast<const int32_t*>(values), select, false);
    if (bReslutionChanged) {
        limitExtraStream();
        // Cleared after the call, because limitExtraStream reselects the extra resolution and
        // changeResolution sets the flag again; otherwise the next answer would start the whole
        // adjustment once more.
        bReslutionChanged = false;
    }
}

// Rebuilds the extra stream's lists from the limits, then selects the stored values again as far
// as they still fit. Since selecting runs the slots, which write to the record, the stored format
// is copied first and put back step by step.
void CEncodeMediaConfig::limitExtraStream()
{
    // This may lower the extra resolution in the record, so it has to come before the copy is
    // taken.
    const ExtraStreamLimits limits = m_logic.extraLimits(record(), m_address);
    tagOlvar_MEDIA_FORMAT* extra = media(kExtraStream);
    enableExpandVideo(extra != nullptr && extra->bVideoEnable);
    if (!limits.valid || extra == nullptr)
        return;
    const tagOlvar_VIDEO_FORMAT saved = extra->vfFormat;
    const bool rateChosen = m_rateChosen[kExtraStream];
    const Stream& x = m_stream[kExtraStream];

    // Clearing and refilling must not count as edits; the selections made after the refill should,
    // so that they send their queries.
    m_bGetConfig = false;
    x.resolution->clear();
    const uint32_t largest = m_logic.pixels(limits.maxResolution);
    for (int k = 0; k < CEncodeLogic::kResolutions; ++k) {
        // A resolution has to fit the power and be allowed with the main one. With 405504 pixels
        // as the largest and a mask of 2075, D1, HD1, CIF and QCIF remain, while 720P is too
        // large.
        const bool offered = m_logic.pixels(k) <= largest && (limits.offerMask >> k & 1u);
        if (offered)
            x.resolution->addItem(QString::fromLatin1(m_logic.resolution(k).text));
        // The flags are rewritten together with the list, because changeResolution uses them to
        // turn a position into a code.
        record().nExpendResolution[k] = offered ? 1 : 0;
    }
    if (x.fps->count() != limits.maxFps)
        FillNumbers(x.fps, limits.maxFps);
    m_bGetConfig = true;

    // The refill left the first item selected. Dropping the selection makes the next one a real
    // change, so its slot runs even for position 0.
    x.resolution->setCurrentIndex(-1);
    int position = -1;
    // Counts the offered codes below the stored one: with codes 0, 1, 3 and 4 offered, code 3 is
    // at position 2. A code that is no longer offered leaves -1.
    for (int k = 0, p = 0; k <= saved.iResolution && k < CEncodeLogic::kResolutions; ++k) {
        if (record().nExpendResolution[k] != 0) {
            if (k == saved.iResolution)
                position = p;
            ++p;
        }
    }
    if (position >= 0) {
        m_bNeedChangedExtraStreamValue = true;
        x.resolution->setCurrentIndex(position);
        m_bNeedChangedExtraStreamValue = false;
        extra->vfFormat.iResolution = saved.iResolution;
    } else {
        // The stored resolution is no longer offered, so the first one replaces it, and its slot
        // writes the new code to the record.
        x.resolution->setCurrentIndex(0);
    }
    // With a limit of 15, a stored rate of 10 stays and 25 becomes 15.
    if (saved.nFPS < limits.maxFps) {
        x.fps->setCurrentIndex(saved.nFPS - 1);
        // Written directly as well, because the list signals nothing when its position does not
        // change.
        extra->vfFormat.nFPS = saved.nFPS;
    } else {
        x.fps->setCurrentIndex(limits.maxFps - 1);
        extra->vfFormat.nFPS = limits.maxFps;
    }
    // Each value is put into the record before its list is set, so a query started by the list
    // already carries it.
    extra->vfFormat.iBitRateControl = saved.iBitRateControl;
    x.streamCtrl->setCurrentIndex(saved.iBitRateControl);
    extra->vfFormat.iQuality = saved.iQuality;
    x.quality->setCurrentIndex(saved.iQuality - 1);
    extra->vfFormat.iGOP = saved.iGOP;
    x.iFrame->setCurrentIndex(saved.iGOP - 1);
    // Reselecting what the extra stream already had is no choice of a new bit rate.
    if (std::memcmp(&saved, &extra->vfFormat, sizeof saved) == 0)
        m_rateChosen[kExtraStream] = rateChosen;
}

// Resolution, quality and frame rate are missing here because their slots have already written
// them to the record.
void CEncodeMediaConfig::saveStream(int stream, tagOlvar_CONFIG_ENCODE& entry)
{
    const Stream& st = m_stream[stream];
    tagOlvar_MEDIA_FORMAT& m = stream == kMainStream ? entry.dstMainFmt[0] : entry.dstExtraFmt[0];
    // Untouched controls keep what was loaded; a list the page refilled itself holds nothing to save.
    if (isEdited(st.streamCtrl))
        m.vfFormat.iBitRateControl = st.streamCtrl->currentIndex();
    // The rate is taken when the operator chose it or an edit asked for new rates; an empty
    // selection keeps the stored one.
    if (m_rateChosen[stream] && st.bitRate->currentIndex() >= 0)
        m.vfFormat.nBitRate = st.bitRate->currentText().toInt();
    if (isEdited(st.iFrame))
        m.vfFormat.iGOP = st.iFrame->currentIndex() + 1;
    if (isEdited(st.video))
        m.bVideoEnable = st.video->isChecked() ? 1 : 0;
    if (isEdited(st.audio))
        m.bAudioEnable = st.audio->isChecked() ? 1 : 0;
    QComboBox* compression = m_stream[kMainStream].compression;
    if (isEdited(compression)) {
        // Both streams follow the main list, but the extra stream reads its code from its own list
        // at the main list's position.
        const QVariant value = stream == kMainStream ? compression->currentData()
                                                     : st.compression->itemData(compression->currentIndex());
        m.vfFormat.iCompression = value.toInt();
    }
}

void CEncodeMediaConfig::onSaveConfig()
{
    tagOlvar_EncodeMediaConfig& c = record();
    const bool channelInRange = nChannelID >= 0 && nChannelID < CEncodeLogic::kMaxChannels;
    if (isEdited(comboBoxStaticEncodeMain)) {
        // isVisibleTo asks whether the list is shown within the page, so it holds even while the
        // page itself is hidden.
        if (comboBoxStaticEncodeMain->isVisibleTo(this) && channelInRange) {
            tagOlvar_EncodeStaticParam& p = c.stEncodeStaticParams.EncodeStaticParamAll[nChannelID];
            // The per-channel profile is stored from 1 and with its level, the device-wide one
            // below from 0 and without.
            p.profile = comboBoxStaticEncodeMain->currentIndex() + 1;
            p.level = comboBoxStaticEncodeMain->currentData().toInt();
        }
        if (m_bStatic)
            c.stEncodeStaticParam.profile = comboBoxStaticEncodeMain->currentIndex();
    }
    // The formats are copied after both streams are stored, so the next frame-rate change is
    // compared with what was saved.
    if (tagOlvar_CONFIG_ENCODE* entry = m_address.format(c)) {
        saveStream(kMainStream, *entry);
        saveStream(kExtraStream, *entry);
        *stConfigEncodeSimplify = *entry;
    }
    if (c.bSupportSmartH264 && channelInRange && isEdited(checkBoxSmartH264Enable))
        c.stSmartH264ParamAll.SmartH264All[nChannelID].SmartH264 =
            checkBoxSmartH264Enable->isChecked() ? 1 : 0;
    // The base class comes last, when the record holds all the edits.
    CConfigPageBase::onSaveConfig();
}
