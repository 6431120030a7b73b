/*
 * Builds a channel's row of arming choices and keeps them in one record. The constructor fetches
 * the record from the engine and binds each unit to a slot of it by pointer, so a changed combo
 * box writes straight into the row's copy. The engine sees nothing of this until saveConfig sends
 * the whole record back.
 */
#include "alarm/CAlarmChnlDefinedUint.h"

#include "core/CGlobalLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionButton>
#include <QWheelEvent>

#include <cstring>

namespace {
constexpr int kAlarmInput = 1;
constexpr int kIOAlarm = 3;
} // namespace

void CMyComboBox::wheelEvent(QWheelEvent* event)
{
    // An ignored wheel event goes on to the parent widget.
    event->ignore();
}

CAlarmDefinedUnit::CAlarmDefinedUnit(int type, QWidget* parent) : QFrame(parent), m_nType(type)
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(3, 3, 3, 3);
    m_label = new QLabel(convertTypeToString(type), this);
    m_comboBox = new CMyComboBox(this);
    m_comboBox->setMinimumWidth(60);
    // Item order is the stored meaning: index 0 is bArm false and index 1 is bArm true.
    m_comboBox->addItem(tr("Disarm"));
    m_comboBox->addItem(tr("Arm"));
    layout->addWidget(m_label);
    layout->addWidget(m_comboBox);
    // Connected after the items are added, since the first addItem already moves the current index
    // from -1 to 0.
    connect(m_comboBox, &QComboBox::currentIndexChanged, this, &CAlarmDefinedUnit::onCmbCurrentChanged);
}

QString CAlarmDefinedUnit::convertTypeToString(int type)
{
    switch (type) {
    case 0:
        return tr("Motion Detect");
    case 1:
        return tr("Camera Masking");
    case 2:
        return tr("Video Loss");
    case kIOAlarm:
        return tr("IO Alarm");
    default:
        // Other numbers stay visible in the label, for example 7 gives "Alarm:7".
        return QStringLiteral("%1:%2").arg(tr("Alarm")).arg(type);
    }
}

QString CAlarmDefinedUnit::label() const
{
    return m_label->text();
}

void CAlarmDefinedUnit::setConfig(Olvar_ArmConfig* config)
{
    if (config == nullptr)
        return;
    // The pointer is set before the index, because changing the index runs onCmbCurrentChanged,
    // which would otherwise write the new choice into the previously bound record. The record must
    // outlive this unit.
    m_armConfig = config;
    m_comboBox->setCurrentIndex(config->bArm ? 1 : 0);
}

void CAlarmDefinedUnit::updateDefined(int index)
{
    m_comboBox->setCurrentIndex(index);
}

void CAlarmDefinedUnit::onCmbCurrentChanged(int index)
{
    // Skips index -1, which a combo box reports when nothing is selected, and changes made before
    // setConfig has bound a record.
    if ((index == 0 || index == 1) && m_armConfig != nullptr)
        m_armConfig->bArm = index == 1;
}

CAlarmChnlDefinedUint::CAlarmChnlDefinedUint(int deviceId, int channelType, int channel)
    : CDrawerBoxItem(nullptr), m_nDeviceID(deviceId), m_nChannelType(channelType), m_nChannel(channel)
{
    std::memset(&m_alarmArmConfig, 0, sizeof m_alarmArmConfig);
    // Without a record the row gets no caption and no units.
    if (CGlobalLogic::Instance()->getAlarmArmConfig(deviceId, channel, channelType, &m_alarmArmConfig) <= 0)
        return;
    setFixedHeight(30);
    const QString kind = channelType == 0             ? tr("Video")
                         : channelType == kAlarmInput ? tr("IO Alarm")
                                                      : QString();
    // Channels count from 0 inside and from 1 on screen, so video channel 0 reads "Video Channel
    // 1".
    setText(QStringLiteral("%1 %2 %3").arg(kind, tr("Channel")).arg(channel + 1));
    auto* layout = new QHBoxLayout(this);
    // The wide left margin leaves room for the caption that paintEvent draws.
    layout->setContentsMargins(240, 0, 9, 0);
    layout->setAlignment(Qt::AlignLeft);
    // Slots count from 0 for either channel type, so slot and kind can differ: a video channel has
    // kinds 0, 1 and 2 in slots 0, 1 and 2, while an IO channel has kind 3 in slot 0. m_units is
    // keyed by slot.
    const QList<int> kinds = channelType == kAlarmInput ? QList<int>{kIOAlarm} : QList<int>{0, 1, 2};
    for (int slot = 0; slot < kinds.size(); ++slot) {
        auto* unit = new CAlarmDefinedUnit(kinds[slot], this);
        unit->setConfig(&m_alarmArmConfig.armConfig[slot]);
        m_units.insert(slot, unit);
        layout->addWidget(unit);
    }
    setStyleSheet(
        QStringLiteral("QComboBox{border-radius:0px;background:rgba(0,0,0,0)}QComboBox:hover{border:1px "
                       "solid rgb(0,183,238);background:white;}QComboBox QAbstractItemView{border:1px solid "
                       "rgb(176,176,176);}"));
}

bool CAlarmChnlDefinedUint::saveConfig()
{
    return CGlobalLogic::Instance()->setAlarmArmConfig(m_nDeviceID, m_nChannel, m_nChannelType,
                                                       &m_alarmArmConfig) > 0;
}

void CAlarmChnlDefinedUint::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state &= ~QStyle::State_HasFocus;
    painter.setPen(QColor(180, 191, 193).lighter(130));
    painter.drawLine(rect().bottomLeft(), rect().bottomRight());
    const QRect band(60, 0, 182, height());
    // Elided to the width of the band, so a long caption ends in dots instead of being clipped.
    const QString elided = fontMetrics().elidedText(text(), Qt::ElideRight, 182);
    style()->drawItemText(&painter, band, int(Qt::AlignLeft | Qt::AlignVCenter), option.palette, true,
                          elided);
}
