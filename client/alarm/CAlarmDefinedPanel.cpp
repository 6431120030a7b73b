/*
 * Shows the channels and alarm inputs of one device as drawer items and keeps a single linkage
 * editor that moves below the item pressed last. setDevice empties the list and fills it again for
 * the new device. The editor works on the current channel's record through a borrowed pointer, so
 * it has to be detached before that item is removed, and its table has to be written back before
 * the records are sent.
 */
#include "alarm/CAlarmDefinedPanel.h"

#include "alarm/CAlarmChnlDefinedUint.h"
#include "alarm/CAlarmLinkPanel.h"
#include "core/CGlobalLogic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CAlarmDefineDrawer::CAlarmDefineDrawer(CAlarmLinkPanel* linkPanel, QWidget* parent)
    : CDrawerBox(parent), m_linkPanel(linkPanel)
{
    setItemAlignment(Qt::AlignTop);
    setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setSizeConstraint(QLayout::SetMinAndMaxSize);
    m_linkPanel->hide();
}

// A press on the current item only folds the editor in or out; another channel item gets the
// editor bound to its record and placed below it.
void CAlarmDefineDrawer::setCurrentItem(CDrawerBoxItem* item)
{
    if (item == nullptr)
        return;
    if (item == currentItem()) {
        m_linkPanel->setVisible(!m_linkPanel->isVisible());
        return;
    }
    if (auto* channel = qobject_cast<CAlarmChnlDefinedUint*>(item)) {
        // Binding comes first: setChannel also writes the open table back to the previous
        // channel's record.
        m_linkPanel->setChannel(channel->deviceId(), channel->channelType(), channel->channel(),
                                channel->getAlarmArmConfig());
        // Taken out before indexOf so that the index counts without the editor. With three items
        // and the editor below the first, pressing the third finds 2 and inserts at 3.
        drawerLayout()->removeWidget(m_linkPanel);
        m_linkPanel->hide();
        const int at = drawerLayout()->indexOf(item);
        if (at >= 0) {
            drawerLayout()->insertWidget(at + 1, m_linkPanel);
            m_linkPanel->show();
        }
    }
    CDrawerBox::setCurrentItem(item);
}

CAlarmDefinedPanel::CAlarmDefinedPanel(QWidget* parent) : QScrollArea(parent)
{
    // Has to exist before the drawer, whose constructor hides it; it gets a parent only when a
    // press places it in the layout.
    m_linkPanel = new CAlarmLinkPanel(nullptr);
    m_drawerBox = new CAlarmDefineDrawer(m_linkPanel, this);
    auto* content = new QFrame;
    content->setObjectName(QStringLiteral("AlarmDefine"));
    content->setStyleSheet(QStringLiteral("#AlarmDefine{background:rgba(0,0,0,0);}"));
    auto* layout = new QVBoxLayout(content);
    layout->setAlignment(Qt::AlignTop);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget(content);
    header->setObjectName(QStringLiteral("AlarmHeader"));
    header->setFixedHeight(30);
    header->setStyleSheet(QStringLiteral(
        "#AlarmHeader{background:rgb(38,108,211);}QLabel{color:white;font-size:14px;font-weight:bold}"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(65, 0, 9, 0);
    auto* channel = new QLabel(tr("Channel"), header);
    channel->setFixedWidth(175);
    row->addWidget(channel);
    row->addWidget(new QLabel(tr("Arm Settings"), header));
    layout->addWidget(header);
    layout->addWidget(m_drawerBox);
    setWidget(content);
    setWidgetResizable(true);
}

CAlarmDefinedPanel::~CAlarmDefinedPanel()
{
    // The editor lives in the drawer once placed; unplaced, it is ours to free.
    m_linkPanel->setChannel(-1, 0, -1, nullptr);
    if (m_linkPanel->parent() == nullptr)
        delete m_linkPanel;
}

void CAlarmDefinedPanel::setDevice(int device)
{
    if (device == m_nDeviceID)
        return;
    m_nDeviceID = device;
    clear();
    Olvar_DeviceInfo info;
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) <= 0)
        return;
    for (int i = 0; i < info.analogChanNum + info.digtalChanNum; ++i)
        addChannelDefined(0, i);
    for (int i = 0; i < info.alarmChannelNum; ++i)
        addChannelDefined(1, i);
}

void CAlarmDefinedPanel::addChannelDefined(int channelType, int channel)
{
    auto* item = new CAlarmChnlDefinedUint(m_nDeviceID, channelType, channel);
    m_drawerBox->addItem(item);
    // The key joins type and number: the first alarm input is 1-0, the fourth video channel 0-3.
    m_unitMap.insert(QStringLiteral("%1-%2").arg(channelType).arg(channel), item);
}

void CAlarmDefinedPanel::clear()
{
    // The editor lets go of the record before the item holding it goes.
    m_linkPanel->setChannel(-1, 0, -1, nullptr);
    for (CAlarmChnlDefinedUint* item : std::as_const(m_unitMap))
        m_drawerBox->removeItem(item);
    m_unitMap.clear();
    m_linkPanel->hide();
}

bool CAlarmDefinedPanel::SaveConfig()
{
    // Edits still in the open table have to reach the record before the loop sends it.
    m_linkPanel->saveData();
    // The call below stands left of && so that a failed item doesn't keep the later ones from
    // being sent.
    bool stored = true;
    for (CAlarmChnlDefinedUint* item : std::as_const(m_unitMap))
        stored = item->saveConfig() && stored;
    return stored;
}

void CAlarmDefinedPanel::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    if (widget() != nullptr)
        widget()->resize(maximumViewportSize().width(), widget()->height());
}
