/*
 * Shows a channel's overlays as widgets on top of a stretched snapshot and turns their positions
 * back into record values. onUpdateConfig decides from the channel number which controls apply,
 * fills them and places the labels and masks; onSaveConfig writes edited values and moved overlays
 * into the same channel entry. Both treat a hidden control as a part of the record that does not
 * apply. Placed positions are remembered so that a save can leave untouched overlays out of the
 * lossy conversion between pixels and record units.
 */
#include "devconfig/overlay/COutputModeConfig.h"
#include "devconfig/CPageButtons.h"

#include "core/CGlobalLogic.h"
#include "devconfig/overlay/CChannelNameSet.h"
#include "devconfig/overlay/COverplayOSDWidget.h"
#include "devconfig/overlay/CRegionalCoverageWidget.h"
#include "kit/FancyMessageBox.h"

#include <FixedText.h>
#include <OlvarClient.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QSlider>
#include <QSpacerItem>
#include <QToolButton>

#include <cmath>
#include <cstring>
#include <iterator>

namespace {
// The full width or height of the picture in record units. ToPixels has the same number built in
// as two to the power of minus 13, so the two have to change together.
constexpr int kUnits = 8192;
constexpr int kOutputModeConfigChannels =
    static_cast<int>(std::size(tagOlvar_VideoWidgetConfigAll{}.vVideoWidegetConfigAll));
// Limits the name twice: as characters in the line edit and as UTF-8 bytes in
// onChannelNameChanged.
constexpr int kNameLength = 42;
constexpr int kOutputModeConfigLabelHeight = 24;
constexpr int kTitleType = 0;
constexpr int kTimeType = 1;
constexpr int kDarkBelow = 200;

// Record units to preview pixels: the product is exact, the division by 8192 truncates toward zero.
int ToPixels(int extent, int units)
{
    return static_cast<int>(std::trunc(double(int64_t(extent) * units) * std::ldexp(1.0, -13)));
}

// The inverse of ToPixels, also truncating: in a picture 500 wide, pixel 250 gives 4096 units and
// comes back as 250, but pixel 1 gives 16 units and comes back as 0. Such losses are why a save
// skips overlays that have not moved. An extent of zero or less gives 0 instead of a division by
// zero.
int ToUnits(int pixels, int extent)
{
    return extent > 0 ? pixels * kUnits / extent : 0;
}

// Asks for the widget's own hidden flag rather than isVisible, which would also be false whenever
// the page around it is off screen.
bool Shown(const QWidget* w)
{
    return !w->isHidden();
}
} // namespace

COutputModeConfig::COutputModeConfig(QWidget* parent) : CConfigPage(parent), m_pWidget(new QWidget(this))
{
    setObjectName(QStringLiteral("DeviceConfigWidget_COutputModeConfig"));
    m_pWidget->setWindowTitle(QStringLiteral("CEncodeOverlayConfig"));
    m_pWidget->resize(949, 563);
    auto* outer = new QGridLayout(m_pWidget);
    outer->setObjectName(QStringLiteral("gridLayout_4"));
    outer->setSpacing(10);
    outer->setContentsMargins(50, 50, 20, 20);
    auto* main = new QGridLayout;
    main->setSpacing(6);
    Video = new QLabel(tr("Video"), m_pWidget);
    Video->setObjectName(QStringLiteral("Video"));
    Video->setFixedSize(500, 350);
    Video->setFrameShape(QFrame::Box);
    Video->setFrameShadow(QFrame::Raised);
    Video->setAlignment(Qt::AlignCenter);
    main->addWidget(Video, 0, 0);
    auto* controls = new QGridLayout;
    controls->setHorizontalSpacing(6);
    controls->setVerticalSpacing(10);
    controls->setContentsMargins(10, 0, -1, -1);
    const auto text = [this](const char* name, const QString& caption, QSize minimum) {
        auto* l = new QLabel(caption, m_pWidget);
        l->setObjectName(QLatin1String(name));
        l->setMinimumSize(minimum);
        return l;
    };
    const auto box = [this](const char* name, const QString& caption) {
        auto* b = new QCheckBox(caption, m_pWidget);
        b->setObjectName(QLatin1String(name));
        b->setFixedHeight(25);
        return b;
    };
    label = text("label", tr("Channel Name"), {100, 25});
    lineEditChannelName = new QLineEdit(m_pWidget);
    lineEditChannelName->setObjectName(QStringLiteral("lineEditChannelName"));
    lineEditChannelName->setMinimumSize(50, 25);
    lineEditChannelName->setMaximumSize(150, 25);
    lineEditChannelName->setContextMenuPolicy(Qt::NoContextMenu);
    lineEditChannelName->setMaxLength(kNameLength);
    controls->addWidget(label, 0, 0);
    controls->addWidget(lineEditChannelName, 0, 1, 1, 2);
    label_2 = text("label_2", tr("Channel Name"), {75, 25});
    toolButtonChannelNameSetting = new QToolButton(m_pWidget);
    toolButtonChannelNameSetting->setText(tr("Setting"));
    toolButtonChannelNameSetting->setFixedSize(75, 25);
    controls->addWidget(label_2, 1, 0);
    controls->addWidget(toolButtonChannelNameSetting, 1, 1);
    checkBoxEnableChannel = box("checkBoxEnableChannel", tr("Channel Display"));
    checkBoxEnableTime = box("checkBoxEnableTime", tr("Time Display"));
    controls->addWidget(checkBoxEnableChannel, 2, 0, 1, 2);
    controls->addWidget(checkBoxEnableTime, 3, 0, 1, 2);
    auto* transparency = new QGridLayout;
    transparency->setObjectName(QStringLiteral("gridLayout_2"));
    transparency->setHorizontalSpacing(10);
    label_4 = text("label_4", tr("Transparency"), {0, 25});
    horizontalSliderTransparency = new QSlider(Qt::Horizontal, m_pWidget);
    horizontalSliderTransparency->setObjectName(QStringLiteral("horizontalSliderTransparency"));
    // The slider clamps what it is given, so a record value below 128 shows as 128.
    horizontalSliderTransparency->setRange(128, 255);
    horizontalSliderTransparency->setMaximumWidth(150);
    label_5 = text("label_5", QStringLiteral("175"), {0, 25});
    transparency->addWidget(label_4, 0, 0);
    transparency->addWidget(horizontalSliderTransparency, 0, 1);
    transparency->addWidget(label_5, 0, 2);
    controls->addLayout(transparency, 4, 0, 1, 3);
    checkBoxRecordStatus = box("checkBoxRecordStatus", tr("Record Status"));
    checkBoxAlarmStatus = box("checkBoxAlarmStatus", tr("Alarm Status"));
    checkBoxAntiShake = box("checkBoxAntiShake", tr("Anti Shake"));
    controls->addWidget(checkBoxRecordStatus, 5, 0, 1, 2);
    controls->addWidget(checkBoxAlarmStatus, 6, 0, 1, 2);
    controls->addWidget(checkBoxAntiShake, 7, 0, 1, 2);
    auto* masks = new QHBoxLayout;
    masks->setObjectName(QStringLiteral("horizontalLayout_3"));
    checkBoxReginMaskOverLay = box("checkBoxReginMaskOverLay", tr("Region Mask Overlay"));
    toolButtonAddReginMask = new QToolButton(m_pWidget);
    toolButtonAddReginMask->setObjectName(QStringLiteral("toolButtonAddReginMask"));
    toolButtonAddReginMask->setText(tr("Add Mask"));
    toolButtonAddReginMask->setMinimumSize(75, 25);
    masks->addWidget(checkBoxReginMaskOverLay);
    masks->addWidget(toolButtonAddReginMask);
    controls->addLayout(masks, 8, 0, 1, 2);
    controls->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding), 9, 0);
    main->addLayout(controls, 0, 1);
    outer->addLayout(main, 0, 0);
    outer->addItem(new QSpacerItem(47, 20, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, 1);
    outer->addItem(new QSpacerItem(20, 128, QSizePolicy::Minimum, QSizePolicy::Expanding), 1, 0);

    auto* page = new QGridLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(10);
    // The content takes rows 0 to 3 of the page grid, which leaves row 4 for the buttons.
    page->addWidget(m_pWidget, 0, 0, 4, 12);
    const PageButtons buttons = AddPageButtons(this, page, 4, QStringLiteral("NormalControlButton"));
    _btnApply = buttons.apply;
    _btnOK = buttons.ok;
    _btnCancel = buttons.cancel;

    setMouseTracking(true);

    connect(_btnApply, &QToolButton::clicked, this, &COutputModeConfig::onApply);
    connect(_btnOK, &QToolButton::clicked, this, &COutputModeConfig::onOK);
    connect(_btnCancel, &QToolButton::clicked, this, &COutputModeConfig::onCancel);
    connect(toolButtonAddReginMask, &QToolButton::clicked, this, &COutputModeConfig::onAddReginMask);
    connect(checkBoxReginMaskOverLay, &QCheckBox::stateChanged, this,
            &COutputModeConfig::onReginMaskStateChanged);
    // These handlers also run when onUpdateConfig changes a box, not just on a click, so they have
    // to cope with labels that do not exist yet; osdLabel creates them on demand.
    connect(checkBoxEnableChannel, &QCheckBox::stateChanged, this, &COutputModeConfig::onChannelStateChanegd);
    connect(checkBoxEnableTime, &QCheckBox::stateChanged, this, &COutputModeConfig::onTimeStateChanged);
    connect(lineEditChannelName, &QLineEdit::textChanged, this, &COutputModeConfig::onChannelNameChanged);
    connect(toolButtonChannelNameSetting, &QToolButton::clicked, this,
            &COutputModeConfig::onChannelNameSetting);
    connect(horizontalSliderTransparency, &QSlider::valueChanged, this,
            &COutputModeConfig::onSliderValueChanged);
    toolButtonChannelNameSetting->setObjectName(QStringLiteral("NormalControlButton"));
    // Replaces the object name given at creation, so a lookup by the earlier name will not find
    // this button.
    toolButtonAddReginMask->setObjectName(QStringLiteral("NormalFunctionToolButton"));
}

// The picture label sits inside m_pWidget, while the overlays are children of the page itself.
// Mapping to page coordinates lets overlay positions be compared with this rectangle directly.
QRect COutputModeConfig::pictureRect() const
{
    return QRect(Video->mapTo(this, QPoint(0, 0)), Video->size());
}

// Numbers are not padded: the 5th of March 2024 with date format 1 and separator 2 reads 3/5/2024.
// A separator outside 0 to 2 becomes empty, and an unknown date or time format leaves its half
// empty, with the space between the halves still there.
QString COutputModeConfig::timeText(const tagOlvar_NormalConfig& n)
{
    static const QString kSeparators[] = {QStringLiteral("."), QStringLiteral("-"), QStringLiteral("/")};
    const QString separator =
        n.iDateSeparator >= 0 && n.iDateSeparator < 3 ? kSeparators[n.iDateSeparator] : QString();
    const tagOlvar_Time& t = n.sysTime;
    const auto date = [&separator](int a, int b, int c) {
        return QString::number(a) + separator + QString::number(b) + separator + QString::number(c);
    };
    QString day;
    if (n.iDateFormat == 0)
        day = date(t.year, t.month, t.day);
    else if (n.iDateFormat == 1)
        day = date(t.month, t.day, t.year);
    else if (n.iDateFormat == 2)
        day = date(t.day, t.month, t.year);
    QString time;
    if (n.iTimeFormat == 0) {
        time = QStringLiteral("%1:%2:%3").arg(t.hour).arg(t.minute).arg(t.second);
    } else if (n.iTimeFormat == 1) {
        const int hour = t.hour >= 13 && t.hour <= 23 ? t.hour - 12 : t.hour;
        time = QStringLiteral("%1:%2:%3 %4")
                   .arg(hour)
                   .arg(t.minute)
                   .arg(t.second)
                   .arg(t.hour > 12 ? QStringLiteral("PM") : QStringLiteral("AM"));
    }
    return day + QLatin1Char(' ') + time;
}

// Pixels are numbered row by row and the first one takes the highest bit of its byte: pixel 10
// sets 0x20 in byte 1. A pixel counts as dark only if red, green and blue are all below 200, so
// pure red stays clear.
QByteArray COutputModeConfig::dotBitmap(const QImage& picture)
{
    const qsizetype bytes = qsizetype(picture.width()) * picture.height() / 8;
    if (bytes > qsizetype(sizeof(Olvar_TitleDot{}.pDotBuf)))
        return {};
    QByteArray dots(bytes, '\0');
    qsizetype bit = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x, ++bit) {
            const QRgb p = picture.pixel(x, y);
            // The byte count rounds down, so when the pixel count is no multiple of 8 the last few
            // pixels have no byte; the first test keeps them from writing past the end.
            if (bit / 8 < bytes && qRed(p) < kDarkBelow && qGreen(p) < kDarkBelow && qBlue(p) < kDarkBelow)
                dots[bit / 8] = char(uchar(dots[bit / 8]) | (0x80u >> (bit % 8)));
        }
    }
    return dots;
}

// Asks for a fresh snapshot every time the page is shown; the picture arrives separately through
// onUpdateCapturePic.
void COutputModeConfig::showEvent(QShowEvent* event)
{
    emit capture();
    CConfigPageBase::showEvent(event);
}

void COutputModeConfig::onUpdateCapturePic(const QString& path)
{
    QPixmap picture;
    // The snapshot is stretched to the label without keeping its proportions, so that record units
    // map linearly onto the full width and height. If loading fails, the previous picture stays.
    if (picture.load(path))
        Video->setPixmap(picture.scaled(Video->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation));
}

// Creates the label on first use and hands out the same one afterwards; the page owns it as its Qt
// parent. Any type other than kTitleType selects the time label. Binding a reference to the member
// pointer is what stores the new widget in the page.
COverplayOSDWidget* COutputModeConfig::osdLabel(int type)
{
    COverplayOSDWidget*& label = type == kTitleType ? _channelWidget : _timeWidget;
    if (label == nullptr) {
        label = new COverplayOSDWidget(this, type);
        label->raise();
    }
    return label;
}

// Like osdLabel, creates the mask once and keeps it, but leaves it hidden until a load or the
// operator turns it on. The index is not checked, so k has to lie in 0 to kMasks - 1.
CRegionalCoverageWidget* COutputModeConfig::maskWidget(int k)
{
    CRegionalCoverageWidget*& mask = _regionalCoverageWidget[std::size_t(k)];
    if (mask == nullptr) {
        const QRect picture = pictureRect();
        mask = new CRegionalCoverageWidget(QRect(picture.topLeft(), picture.size()), this);
        mask->hide();
        mask->raise();
    }
    return mask;
}

// Rounds the width up to the next multiple of 8, always past the text: an advance of 45 gives 48,
// and 48 gives 56. onSaveConfig doubles this width for the title bitmap, so each of its rows ends
// on a whole byte, as dotBitmap's unpadded rows need.
void COutputModeConfig::fitLabel(COverplayOSDWidget* osd, const QString& text)
{
    osd->resize(osd->label()->fontMetrics().horizontalAdvance(text) / 8 * 8 + 8,
                kOutputModeConfigLabelHeight);
    osd->setPicRect(pictureRect(), text);
}

// Turns a record position into page coordinates, allowing 8 pixels for each UTF-8 byte of the text
// to keep it inside the picture. With 10 bytes in a picture 500 wide, a left of 8000 units gives
// 488 pixels and is pulled back to 420. A label that is switched off is placed as well, so ticking
// its box later shows it at the right spot.
void COutputModeConfig::placeLabel(int type, const tagOlvar_VIDEO_WIDGET& position, const QString& text,
                                   bool shown)
{
    const QRect l = pictureRect();
    COverplayOSDWidget* osd = osdLabel(type);
    const int n = static_cast<int>(text.toUtf8().size());
    const int gx = std::max(0, ToPixels(l.width(), position.rcRelativePos.left));
    const int gy = std::max(0, ToPixels(l.height(), position.rcRelativePos.top));
    osd->move(l.x() + std::min(l.width() - 8 * n, gx),
              l.y() + std::min(l.height() - kOutputModeConfigLabelHeight, gy));
    fitLabel(osd, text);
    osd->setVisible(shown);
    (type == kTitleType ? m_placedTitle : m_placedTime) = osd->pos();
}

// The first flag covers what belongs to a single channel, the second what belongs to the whole
// device. The name label and its edit are in neither group, because a digital channel shows them
// without the rest.
void COutputModeConfig::setChannelControlsVisible(bool channel, bool settings)
{
    for (QWidget* w :
         {static_cast<QWidget*>(checkBoxEnableChannel), static_cast<QWidget*>(checkBoxEnableTime),
          static_cast<QWidget*>(checkBoxReginMaskOverLay), static_cast<QWidget*>(toolButtonAddReginMask)})
        w->setVisible(channel);
    for (QWidget* w : {static_cast<QWidget*>(label_4), static_cast<QWidget*>(horizontalSliderTransparency),
                       static_cast<QWidget*>(label_5), static_cast<QWidget*>(checkBoxRecordStatus),
                       static_cast<QWidget*>(checkBoxAlarmStatus), static_cast<QWidget*>(checkBoxAntiShake)})
        w->setVisible(settings);
}

// Ignores data for another type, device or channel. For a camera both groups of controls apply; on
// a recorder a negative channel means the device-wide settings, an analog channel gets the name
// and its overlays, and a digital channel gets the name only. The calls to
// setChannelControlsVisible come first because every later block looks at what is shown.
void COutputModeConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    enableAllControlsBut(_btnCancel, ok != 0);
    m_lDevID = device;
    m_nChannelID = channel;
    const tagOlvar_OutPutConfig& out = record().stOutPutConfig;
    const int analog = out.nAnologChannelNum;
    const int digital = out.nDigitalChnnelNum;
    if (out.bIsIPC) {
        label->show();
        lineEditChannelName->show();
        setChannelControlsVisible(true, true);
    } else if (channel < 0) {
        label->hide();
        lineEditChannelName->hide();
        setChannelControlsVisible(false, true);
    } else if (channel < analog) {
        label->show();
        lineEditChannelName->show();
        setChannelControlsVisible(true, false);
    } else if (channel < analog + digital) {
        label->show();
        lineEditChannelName->show();
        setChannelControlsVisible(false, false);
    }
    label_2->hide();
    toolButtonChannelNameSetting->hide();

    // A camera's only channel is entry 0; a channel the record has no entry for touches none.
    const int ch = out.bIsIPC ? std::max(channel, 0) : channel;
    const bool inRecord = ch >= 0 && ch < kOutputModeConfigChannels;
    // Past this point widgets is null for a channel without an entry. Hiding the channel controls
    // here is what keeps the blocks below from dereferencing it; the device-wide group keeps the
    // state it had.
    if (!inRecord) {
        for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(lineEditChannelName)})
            w->hide();
        setChannelControlsVisible(false, Shown(checkBoxRecordStatus));
    }
    if (Shown(lineEditChannelName)) {
        // With signals on, onChannelNameChanged would check the loaded name as if it had been
        // typed, and could reject it and put back the name of the channel shown before.
        const QSignalBlocker quiet(lineEditChannelName);
        lineEditChannelName->setText(ReadFixedText(out.stChannelNameCfgs.channelTitle[ch]).left(kNameLength));
        strChannelName = lineEditChannelName->text();
    }
    const tagOlvar_CONFIG_VIDEOWIDGET* widgets =
        inRecord ? &out.stVideoWidgetCfgs.vVideoWidegetConfigAll[ch] : nullptr;
    if (Shown(checkBoxEnableChannel)) {
        // The box is set before the label is placed: its change signal may create the label and
        // show it, and placeLabel then gives it the final position and visibility.
        checkBoxEnableChannel->setChecked(widgets->ChannelTitle.bEncodeBlend != 0);
        placeLabel(kTitleType, widgets->ChannelTitle, ReadFixedText(widgets->ChannelName.strName),
                   checkBoxEnableChannel->isChecked());
    } else if (_channelWidget != nullptr) {
        _channelWidget->hide();
    }
    if (Shown(checkBoxEnableTime)) {
        checkBoxEnableTime->setChecked(widgets->TimeTitle.bEncodeBlend != 0);
        placeLabel(kTimeType, widgets->TimeTitle, timeText(record().stGeneralConfig.stConfigNormal),
                   checkBoxEnableTime->isChecked());
    } else if (_timeWidget != nullptr) {
        _timeWidget->hide();
    }
    horizontalSliderTransparency->setValue(out.stGuiSetCfg.iWindowAlpha);
    // Read back from the slider, not from the record, because the slider may have clamped the
    // value. Set here explicitly since valueChanged stays silent when the value does not change.
    label_5->setText(QString::number(horizontalSliderTransparency->value()));
    checkBoxRecordStatus->setChecked(out.stGuiSetCfg.bRecordStatus != 0);
    checkBoxAlarmStatus->setChecked(out.stGuiSetCfg.bAlarmStatus != 0);
    checkBoxAntiShake->setChecked(out.stGuiSetCfg.bDeflick != 0);

    if (Shown(toolButtonAddReginMask)) {
        bool any = false;
        for (int k = 0; k < kMasks; ++k)
            any = any || widgets->dstCovers[k].bEncodeBlend != 0;
        // Has to precede the loop: clearing the box hides all masks through
        // onReginMaskStateChanged. The button is set separately, because an unchanged box sends no
        // signal.
        checkBoxReginMaskOverLay->setChecked(any);
        toolButtonAddReginMask->setEnabled(any);
        const QRect l = pictureRect();
        for (int k = 0; k < kMasks; ++k) {
            const tagOlvar_VIDEO_WIDGET& cover = widgets->dstCovers[k];
            CRegionalCoverageWidget* mask = maskWidget(k);
            m_loadedMasksOn[std::size_t(k)] = cover.bEncodeBlend != 0;
            if (cover.bEncodeBlend) {
                const tagOlvar_Rect& r = cover.rcRelativePos;
                // The record's right and bottom edges lie just outside the area, while a QRect's
                // corner is its last pixel, hence the - 1. In a picture 500 wide, 2048 to 6144
                // units becomes pixels 125 to 374, a width of 250.
                mask->setArea(
                    QRect(QPoint(l.x() + ToPixels(l.width(), r.left), l.y() + ToPixels(l.height(), r.top)),
                          QPoint(l.x() + ToPixels(l.width(), r.right) - 1,
                                 l.y() + ToPixels(l.height(), r.bottom) - 1)));
                mask->show();
            } else {
                mask->hide();
            }
            // Taken from the widget after placing, not from the computed rectangle, so that a
            // later comparison sees exactly what the widget settled on.
            m_placedMasks[std::size_t(k)] = mask->geometry();
        }
    } else {
        for (CRegionalCoverageWidget* mask : _regionalCoverageWidget)
            if (mask != nullptr)
                mask->hide();
    }
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

// Takes the current positions as the new baseline for the next save. A hidden mask is recorded as
// not loaded, so showing it again gets it written even where it has not moved.
void COutputModeConfig::rememberLoadedValues()
{
    CConfigPageBase::rememberLoadedValues();
    if (_channelWidget != nullptr)
        m_placedTitle = _channelWidget->pos();
    if (_timeWidget != nullptr)
        m_placedTime = _timeWidget->pos();
    for (int k = 0; k < kMasks; ++k) {
        if (const CRegionalCoverageWidget* mask = _regionalCoverageWidget[std::size_t(k)]) {
            m_placedMasks[std::size_t(k)] = mask->geometry();
            m_loadedMasksOn[std::size_t(k)] = !mask->isHidden() && checkBoxReginMaskOverLay->isChecked();
        }
    }
}

// The on/off flag and the position are judged separately. Switching a label off leaves its stored
// position alone, while switching one on writes the position even if the label has not moved.
void COutputModeConfig::saveLabel(COverplayOSDWidget* osd, tagOlvar_VIDEO_WIDGET& position, QCheckBox* box,
                                  QPoint placed)
{
    if (isEdited(box))
        position.bEncodeBlend = box->isChecked() ? 1 : 0;
    // A label the operator left where the load put it keeps the device's own position.
    if (!box->isChecked() || osd == nullptr || (osd->pos() == placed && !isEdited(box)))
        return;
    const QRect l = pictureRect();
    position.rcRelativePos.left = ToUnits(osd->x() - l.x(), l.width());
    position.rcRelativePos.top = ToUnits(osd->y() - l.y(), l.height());
}

void COutputModeConfig::onSaveConfig()
{
    tagOlvar_OutPutConfig& out = record().stOutPutConfig;
    // Has to pick the entry the same way as onUpdateConfig, or values shown for one channel would
    // be stored under another.
    const int ch = out.bIsIPC ? std::max(bound().nChannelNo, 0) : bound().nChannelNo;
    if (ch >= 0 && ch < kOutputModeConfigChannels) {
        tagOlvar_CONFIG_VIDEOWIDGET& widgets = out.stVideoWidgetCfgs.vVideoWidegetConfigAll[ch];
        if (Shown(lineEditChannelName) && isEdited(lineEditChannelName)) {
            if (_channelWidget != nullptr) {
                // The device takes the title as a picture too, so a renamed channel has its label
                // drawn afresh at double width. A label 48 wide gives 96 by 24 pixels, or 288
                // bytes.
                const QImage picture = _channelWidget->grab()
                                           .scaled(_channelWidget->width() * 2, _channelWidget->height(),
                                                   Qt::IgnoreAspectRatio, Qt::FastTransformation)
                                           .toImage();
                m_pBuf = dotBitmap(picture);
                // An empty result means the picture does not fit the record. The previous bitmap
                // and its size then stay, while the name itself is still stored; the same check
                // bounds the copy below.
                if (!m_pBuf.isEmpty()) {
                    out.stTitleDot.width = picture.width();
                    out.stTitleDot.height = picture.height();
                    std::memcpy(out.stTitleDot.pDotBuf, m_pBuf.constData(), std::size_t(m_pBuf.size()));
                }
            }
            CopyFixedText(out.stChannelNameCfgs.channelTitle[ch], lineEditChannelName->text());
        }
        if (Shown(checkBoxEnableChannel))
            saveLabel(_channelWidget, widgets.ChannelTitle, checkBoxEnableChannel, m_placedTitle);
        if (Shown(checkBoxEnableTime))
            saveLabel(_timeWidget, widgets.TimeTitle, checkBoxEnableTime, m_placedTime);
        if (Shown(toolButtonAddReginMask)) {
            const QRect l = pictureRect();
            for (int k = 0; k < kMasks; ++k) {
                const CRegionalCoverageWidget* mask = _regionalCoverageWidget[std::size_t(k)];
                if (mask == nullptr)
                    continue;
                tagOlvar_VIDEO_WIDGET& cover = widgets.dstCovers[k];
                if (mask->isHidden()) {
                    cover.bEncodeBlend = 0;
                    continue;
                }
                // An unmoved mask that was on at load keeps the device's own numbers, which
                // converting to pixels and back could shift.
                if (m_loadedMasksOn[std::size_t(k)] && mask->geometry() == m_placedMasks[std::size_t(k)])
                    continue;
                const QRect g = mask->geometry();
                cover.bEncodeBlend = 1;
                // The + 1 undoes the - 1 from loading: a mask over all 500 pixels has its last
                // pixel at 499 and is stored with a right edge of 8192.
                cover.rcRelativePos = {
                    ToUnits(g.left() - l.x(), l.width()), ToUnits(g.top() - l.y(), l.height()),
                    ToUnits(g.right() - l.x() + 1, l.width()), ToUnits(g.bottom() - l.y() + 1, l.height())};
            }
            // The box overrules the single masks, including entries for which no mask widget was
            // ever created.
            if (!checkBoxReginMaskOverLay->isChecked()) {
                for (int k = 0; k < kMasks; ++k)
                    widgets.dstCovers[k].bEncodeBlend = 0;
            }
        }
    }
    // These belong to the whole device, so they are handled outside the channel check and written
    // only where edited.
    tagOlvar_GUISetConfig& gui = out.stGuiSetCfg;
    if (isEdited(horizontalSliderTransparency))
        gui.iWindowAlpha = horizontalSliderTransparency->value();
    if (isEdited(checkBoxRecordStatus))
        gui.bRecordStatus = checkBoxRecordStatus->isChecked() ? 1 : 0;
    if (isEdited(checkBoxAlarmStatus))
        gui.bAlarmStatus = checkBoxAlarmStatus->isChecked() ? 1 : 0;
    if (isEdited(checkBoxAntiShake))
        gui.bDeflick = checkBoxAntiShake->isChecked() ? 1 : 0;
    // Comes last so that the record holds all changes before the base class does its part of the
    // save.
    CConfigPageBase::onSaveConfig();
}

void COutputModeConfig::onApply()
{
    onSaveConfig();
}

void COutputModeConfig::onOK()
{
    onSaveConfig();
    emit returnToMainPanel();
}

void COutputModeConfig::onCancel()
{
    emit returnToMainPanel();
}

void COutputModeConfig::onSliderValueChanged(int value)
{
    label_5->setText(QString::number(value));
}

void COutputModeConfig::onChannelStateChanegd(int state)
{
    osdLabel(kTitleType)->setVisible(state != 0);
}

void COutputModeConfig::onTimeStateChanged(int state)
{
    osdLabel(kTimeType)->setVisible(state != 0);
}

// Unticking hides every mask, but ticking brings none back; the operator shows them one at a time
// with the button this enables.
void COutputModeConfig::onReginMaskStateChanged(int state)
{
    toolButtonAddReginMask->setEnabled(state != 0);
    if (state == 0) {
        for (CRegionalCoverageWidget* mask : _regionalCoverageWidget)
            if (mask != nullptr)
                mask->hide();
    }
}

// Shows the first hidden mask, which reappears with the geometry it last had. When all four are
// showing, nothing happens.
void COutputModeConfig::onAddReginMask()
{
    for (int k = 0; k < kMasks; ++k) {
        CRegionalCoverageWidget* mask = maskWidget(k);
        if (mask->isHidden()) {
            mask->show();
            return;
        }
    }
}

// strChannelName holds the last accepted name, and a rejected change falls back to it as a whole.
// The byte check is stricter than the edit's own limit: 15 characters of three bytes each fit the
// 42 characters but make 45 bytes.
void COutputModeConfig::onChannelNameChanged(const QString& text)
{
    const auto restore = [this] {
        // Without the blocker, setText would call this handler again from within itself.
        const QSignalBlocker quiet(lineEditChannelName);
        lineEditChannelName->setText(strChannelName);
    };
    if (text.contains(QLatin1Char('\\')) || text.contains(QLatin1Char('"'))) {
        FancyMessageBox::showMessage(tr("Unsupported character"));
        return restore();
    }
    if (text.toUtf8().size() > kNameLength)
        return restore();
    if (text == strChannelName)
        return;
    strChannelName = text;
    if (_channelWidget != nullptr) {
        const QPoint at = _channelWidget->pos();
        fitLabel(_channelWidget, text);
        // Restores the position after fitting, so that a new name alone does not make the label
        // count as moved.
        _channelWidget->move(at);
    }
}

void COutputModeConfig::onDeviceChanged(long device, int channel)
{
    m_lDevID = device;
    m_nChannelID = std::max(channel, 0);
    Olvar_DeviceInfo info;
    // Without device information the mask controls and the stored type stay as they were.
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) <= 0)
        return;
    checkBoxReginMaskOverLay->setVisible(info.analogChanNum > 0);
    toolButtonAddReginMask->setVisible(info.analogChanNum > 0);
    m_nDevType = info.devcType;
}

void COutputModeConfig::onChannelNameSetting()
{
    const tagOlvar_OutPutConfig& out = record().stOutPutConfig;
    const int analog = std::max(out.nAnologChannelNum, 0);
    const int digital = std::max(out.nDigitalChnnelNum, 0);
    CChannelNameSet dialog(nullptr);
    dialog.setDataInfo(&out.stChannelNameCfgs, analog + digital, analog, digital);
    // Each pair of channels takes 35 pixels, a control height of 25 plus the spacing of 10; 16
    // channels give a height of 380.
    dialog.resize(550, (analog + digital) / 2 * 35 + 100);
    // Accepted names go straight into the record. Any other way of closing the dialog leaves the
    // record untouched, as the dialog worked on its copy.
    if (dialog.exec() == QDialog::Accepted)
        dialog.getDataInfo(&record().stOutPutConfig.stChannelNameCfgs);
}
