/*
 * Describes the local IPv4 network and looks for addresses on it that do not answer a probe. The
 * network is either one set by the caller or the first suitable interface, and both searches walk
 * upward through the last octet with their own eligibility rule. Addresses are 32-bit numbers in
 * host byte order between Parse and Dotted. The mutex guards the probe and the given network, and
 * is released before anything slow runs.
 */
#include "CAddressTools.h"

#include "global/Ping.h"

#include <QStringList>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>

#include <algorithm>
#include <map>
#include <string>

// A prefix of 24 gives 1 << 8 = 256, less one is 255, inverted 0xFFFFFF00. The ends are handled
// apart because a shift by 32 bits is undefined.
uint32_t SLocalNetwork::Netmask() const
{
    if (prefixLength <= 0)
        return 0;
    if (prefixLength >= 32)
        return 0xFFFFFFFFu;
    return ~((1u << (32 - prefixLength)) - 1);
}

bool SLocalNetwork::IsHost(uint32_t candidate) const
{
    return (candidate & Netmask()) == Network() && candidate != Network() && candidate != Broadcast();
}

CAddressTools::CAddressTools()
    : m_probe([](const QString& address, int timeoutMs) {
          return Ping(address.toLatin1().constData(), timeoutMs);
      })
{}

// The system lists link-layer and IPv4 addresses as separate entries, so a first pass collects
// MACs by interface name and a second picks the IPv4 entry.
std::optional<SLocalNetwork> CAddressTools::FirstUpInterface()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    std::map<std::string, QString> macs;
    for (const ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(it->ifa_addr);
        QStringList octets;
        // The reported length is capped to the size of the address array.
        for (int i = 0; i < std::min<int>(link->sll_halen, sizeof(link->sll_addr)); ++i)
            octets << QStringLiteral("%1").arg(link->sll_addr[i], 2, 16, QLatin1Char('0'));
        macs[it->ifa_name] = octets.join(QLatin1Char(':'));
    }
    std::optional<SLocalNetwork> found;
    for (const ifaddrs* it = list; it && !found; it = it->ifa_next) {
        const unsigned wanted = IFF_UP | IFF_RUNNING;
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !it->ifa_netmask ||
            (it->ifa_flags & wanted) != wanted || (it->ifa_flags & IFF_LOOPBACK))
            continue;
        SLocalNetwork net;
        // An interface without a link-layer entry gets an empty MAC.
        net.mac = macs[it->ifa_name];
        net.address = ntohl(reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
        const uint32_t mask = ntohl(reinterpret_cast<const sockaddr_in*>(it->ifa_netmask)->sin_addr.s_addr);
        net.prefixLength = __builtin_popcount(mask);
        found = net;
    }
    freeifaddrs(list);
    return found;
}

QString CAddressTools::Dotted(uint32_t address)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

std::optional<uint32_t> CAddressTools::Parse(const QString& dotted)
{
    in_addr parsed{};
    if (inet_pton(AF_INET, dotted.toLatin1().constData(), &parsed) != 1)
        return std::nullopt;
    return ntohl(parsed.s_addr);
}

// An empty value counts as given too: LocalNetwork then reports no network instead of asking the
// system.
void CAddressTools::SetLocalNetwork(std::optional<SLocalNetwork> network)
{
    std::lock_guard lock(m_mutex);
    m_localNetwork = std::move(network);
    m_bLocalNetworkGiven = true;
}

std::optional<SLocalNetwork> CAddressTools::LocalNetwork() const
{
    {
        std::lock_guard lock(m_mutex);
        if (m_bLocalNetworkGiven)
            return m_localNetwork;
    }
    return FirstUpInterface();
}

void CAddressTools::SetProbe(Probe probe)
{
    std::lock_guard lock(m_mutex);
    m_probe = std::move(probe);
}

bool CAddressTools::Answers(const QString& address, int timeoutMs) const
{
    // Calling a copy outside the lock keeps a slow probe from blocking the setters; a probe
    // replaced meanwhile still finishes this call.
    Probe probe;
    {
        std::lock_guard lock(m_mutex);
        probe = m_probe;
    }
    return probe(address, timeoutMs);
}

std::optional<uint32_t> CAddressTools::FirstSilent(const SLocalNetwork& net, uint32_t nFirstOctet,
                                                   const std::function<bool(uint32_t)>& eligible) const
{
    Probe probe;
    {
        std::lock_guard lock(m_mutex);
        probe = m_probe;
    }
    // The upper three octets stay fixed whatever the prefix, so even a /16 is searched only within
    // the address's own block of 256.
    const uint32_t base = net.address & 0xFFFFFF00u;
    for (uint32_t octet = nFirstOctet; octet <= uint32_t(kLastProbeOctet); ++octet) {
        const uint32_t candidate = base | octet;
        // Eligibility comes first, so excluded addresses cost no probe; each silent-or-not test
        // may take the full timeout.
        if (eligible(candidate) && !probe(Dotted(candidate), kProbeTimeoutMs))
            return candidate;
    }
    return std::nullopt;
}

std::optional<uint32_t> CAddressTools::FindFreeAbove(const SLocalNetwork& net) const
{
    return FirstSilent(net, (net.address & 0xFFu) + 1,
                       [&](uint32_t candidate) { return net.IsHost(candidate); });
}

std::optional<uint32_t> CAddressTools::FindFreeForRepair(const SLocalNetwork& net,
                                                         const std::function<bool(uint32_t)>& used) const
{
    // This search starts at a fixed octet and can reach the network's own address, hence its
    // explicit exclusion beside the caller's used ones.
    return FirstSilent(net, kFirstRepairOctet, [&](uint32_t candidate) {
        return net.IsHost(candidate) && candidate != net.address && !used(candidate);
    });
}
