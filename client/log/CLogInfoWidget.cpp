/*
 * Hosts the client and device tabs and keeps the device tab's list in step with the devices logged
 * in. Showing the page or switching tabs runs refreshDevices, which walks the engine's devices
 * into a map and refills the list from it. The refill runs between updateDevicesInfo(0) and
 * updateDevicesInfo(1), so that the device tab can keep its selection.
 */
#include "log/CLogInfoWidget.h"

#include "core/CGlobalLogic.h"
#include "log/CLogInfoClient.h"
#include "log/CLogInfoDevice.h"

#include "FixedText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QTabWidget>

namespace {
// The engine ignores the group of a device walk.
constexpr long kAnyGroup = 1;
} // namespace

CLogInfoWidget::CLogInfoWidget(QWidget* parent)
    : CDropWidget(parent), m_tabs(new QTabWidget(this)), m_client(new CLogInfoClient(m_tabs)),
      LogInfoDevice(new CLogInfoDevice(m_tabs))
{
    setObjectName(QStringLiteral("MainWidget_CLogInfoWidget"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(35, 30, 35, 30);
    m_tabs->setStyleSheet(QStringLiteral("QTabWidget{background:transparent;}"));
    m_tabs->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_tabs->addTab(m_client, tr("Client"));
    m_tabs->addTab(LogInfoDevice, tr("Device"));
    layout->addWidget(m_tabs);
    connect(m_tabs, &QTabWidget::currentChanged, this, &CLogInfoWidget::ontabShowChanged);
    connect(this, &CLogInfoWidget::updateDevicesInfo, LogInfoDevice, &CLogInfoDevice::onUpdateDevicesInfo);
}

void CLogInfoWidget::getDeviceInfo()
{
    m_devInfoMap.clear();
    CGlobalLogic* logic = CGlobalLogic::Instance();
    Olvar_DeviceInfo device{};
    for (int more = logic->GetFirstDeviceInfo(&device, kAnyGroup); more == 1;
         more = logic->GetNextDeviceInfo(&device, kAnyGroup)) {
        // Devices without a positive login handle are left out. The map sorts by ID, which also
        // sets the order of the list.
        if (device.loginHandle > 0)
            m_devInfoMap.insert(device.ID, ReadFixedText(device.name));
    }
}

void CLogInfoWidget::ontabShowChanged(int)
{
    refreshDevices();
}

void CLogInfoWidget::showEvent(QShowEvent* event)
{
    CDropWidget::showEvent(event);
    refreshDevices();
}

void CLogInfoWidget::refreshDevices()
{
    getDeviceInfo();
    // Has to come before clear(), whose index change would otherwise replace the device ID the tab
    // remembers.
    emit updateDevicesInfo(0);
    QComboBox* list = LogInfoDevice->deviceNameComboBox();
    list->clear();
    for (auto it = m_devInfoMap.cbegin(); it != m_devInfoMap.cend(); ++it)
        list->addItem(it.value(), static_cast<int>(it.key()));
    emit updateDevicesInfo(1);
}
