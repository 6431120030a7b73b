/*
 * Looks for a clash among a device's service ports and returns it as translated text, or an empty
 * string when there is none. Reserved ports are checked first for the whole list, then each pair
 * is compared once, and the first clash found ends the search.
 */
#include "devconfig/network/PortRules.h"

#include <OlvarConfigTypes.h>

#include <QCoreApplication>

#include <vector>

namespace {
// Ports the device keeps for itself.
constexpr int32_t kReservedPorts[] = {34568, 34569, 34570};

QString Text(const char* text)
{
    // The texts belong to the TCP/IP page's translation context, so the lookup must name it.
    return QCoreApplication::translate("CNetTCPIPConfig", text);
}
} // namespace

QString PortConflict(const tagOlvar_NetworkConfig& config)
{
    struct Port
    {
        int32_t value;
        const char* name;
    };
    std::vector<Port> ports{
        {config.stNetCommon.TCPPort, QT_TRANSLATE_NOOP("CNetTCPIPConfig", "TCP Port")},
        {config.stNetCommon.HttpPort, QT_TRANSLATE_NOOP("CNetTCPIPConfig", "HTTP Port")},
        {config.stNetRTSPConfig.Server.Port, QT_TRANSLATE_NOOP("CNetTCPIPConfig", "RTSP Port")}};
    // The ONVIF port counts only on a device that has the service.
    if (config.bOnvif != 0)
        ports.push_back({config.stNetOnvif.port, QT_TRANSLATE_NOOP("CNetTCPIPConfig", "ONVIF Port")});
    for (const Port& p : ports) {
        for (int32_t reserved : kReservedPorts) {
            if (p.value == reserved)
                return Text("Port Conflict");
        }
    }
    for (std::size_t i = 0; i < ports.size(); ++i) {
        for (std::size_t j = i + 1; j < ports.size(); ++j) {
            // TCP and HTTP both at 80 give "TCP Port and HTTP Port Conflict".
            if (ports[i].value == ports[j].value)
                return Text(ports[i].name) + Text(" and ") + Text(ports[j].name) + Text(" Conflict");
        }
    }
    return {};
}
