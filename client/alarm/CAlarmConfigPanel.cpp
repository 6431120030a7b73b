/*
 * Connects a device tree to the table of arming choices beside it. Pressing a node hands a device
 * id to the table, and updateDefindInfo does the same for a device chosen by the caller. The panel
 * holds no arming data itself: Apply asks the table to save and reports the result in a message
 * box.
 */
#include "alarm/CAlarmConfigPanel.h"

#include "alarm/CAlarmDefinedPanel.h"
#include "kit/CModelManager.h"
#include "kit/FancyMessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

CAlarmConfigPanel::CAlarmConfigPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CAlarmConfigPanel"));
    resize(630, 455);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 9, 0, 11);
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("LeftWidget"));
    // The tree's fixed 180 plus the layout's right margin of 1.
    left->setMaximumWidth(181);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setSpacing(1);
    leftLayout->setContentsMargins(0, 0, 1, 0);
    m_deviceTree = new QTreeView(left);
    m_deviceTree->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    m_deviceTree->setStyleSheet(QStringLiteral("QTreeView{background:transparent;}"));
    m_deviceTree->setHeaderHidden(true);
    // The view does not take ownership of the model, so destroying this panel leaves the manager's
    // model alive.
    m_deviceTree->setModel(CModelManager::Instance()->getModel(ModelType_DeviceTreeNoChannel));
    m_deviceTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_deviceTree->setFixedWidth(180);
    leftLayout->addWidget(m_deviceTree);
    grid->addWidget(left, 0, 0);

    m_definedTable = new CAlarmDefinedPanel(this);
    m_definedTable->setFrameShape(QFrame::StyledPanel);
    m_definedTable->setFrameShadow(QFrame::Raised);
    m_definedTable->setMinimumHeight(50);
    grid->addWidget(m_definedTable, 0, 1);

    auto* buttons = new QHBoxLayout;
    // Equal stretches on both sides keep Apply centred under the two columns.
    buttons->addStretch();
    m_btnApply = new QToolButton(this);
    m_btnApply->setText(tr("Apply"));
    m_btnApply->setMinimumSize(80, 35);
    m_btnApply->setObjectName(QStringLiteral("CommonToolButton"));
    buttons->addWidget(m_btnApply);
    buttons->addStretch();
    grid->addLayout(buttons, 1, 0, 1, 2);

    // The pressed signal comes on mouse down, before the button is released.
    connect(m_deviceTree, &QTreeView::pressed, this, &CAlarmConfigPanel::onTreePressed);
    connect(m_btnApply, &QToolButton::clicked, this, &CAlarmConfigPanel::onApply);
}

void CAlarmConfigPanel::onTreePressed(const QModelIndex& index)
{
    const int node = index.data(NodeTypeRole).toInt();
    // Pressing a group leaves the device shown so far in place.
    if (node == DeviceTreeItemType_Group)
        return;
    // Only a device node supplies an id, read from NIDRole; other nodes that are not groups pass 0
    // to the table.
    m_nCurDeviceID = node == DeviceTreeItemType_Device ? index.data(NIDRole).toInt() : 0;
    m_definedTable->setDevice(m_nCurDeviceID);
}

void CAlarmConfigPanel::updateDefindInfo(int device)
{
    m_definedTable->setDevice(device);
}

// The engine may keep no arming records at all; a write it did not store is said so, not hidden.
void CAlarmConfigPanel::onApply()
{
    if (m_definedTable->SaveConfig())
        FancyMessageBox::showMessage(tr("Saved"));
    else
        FancyMessageBox::showMessage(tr("The arming settings were not stored by the client engine."));
}
