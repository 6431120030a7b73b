#pragma once

#include "devconfig/ConfigWindow.h"

// The window of pages a test builds outside the configuration window: it keeps the pair they show.
class TestConfigWindow : public IConfigWindow
{
public:
    TestConfigWindow(int32_t device, int32_t channel, int32_t deviceType)
    {
        m_info.lDeviceID = device;
        m_info.nChannelNo = channel;
        m_info.nDeviceType = deviceType;
    }
    const DeviceConfigCommonInfo& bound() const override { return m_info; }
    void setBound(const DeviceConfigCommonInfo& info) override { m_info = info; }
    DeviceConfigCommonInfo& info() { return m_info; }

private:
    DeviceConfigCommonInfo m_info{};
};
