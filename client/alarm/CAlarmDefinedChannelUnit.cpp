/*
 * Builds a compact row from a label and three check boxes, and lets the host set the day or night
 * choice and a type number.
 */
#include "alarm/CAlarmDefinedChannelUnit.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

CAlarmDefinedChannelUnit::CAlarmDefinedChannelUnit(QWidget* parent)
    : QFrame(parent), m_lbName(new QLabel(tr("Channel"), this)), m_ckbEnable(new QCheckBox(this)),
      m_ckbDay(new QCheckBox(tr("Day"), this)), m_ckbNight(new QCheckBox(tr("Night"), this))
{
    setWindowTitle(QStringLiteral("CAlarmDefinedChannelUnit"));
    resize(247, 28);
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(6);
    layout->setContentsMargins(0, 0, 0, 0);
    // The casts give the braced list one common element type.
    for (QWidget* w : {static_cast<QWidget*>(m_lbName), static_cast<QWidget*>(m_ckbEnable),
                       static_cast<QWidget*>(m_ckbDay), static_cast<QWidget*>(m_ckbNight)})
        layout->addWidget(w);
    hide();
}

void CAlarmDefinedChannelUnit::setAlarmTime(bool day)
{
    // Exactly one of the two boxes is checked after this call.
    m_ckbDay->setChecked(day);
    m_ckbNight->setChecked(!day);
}

void CAlarmDefinedChannelUnit::updateDate(int type)
{
    // Only stored for type(); the row looks the same.
    m_nType = type;
}
