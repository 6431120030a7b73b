#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

// The PC's own network as the address tools use it; addresses in host byte order.
struct SLocalNetwork
{
    QString mac;
    uint32_t address = 0;
    int prefixLength = 0;

    uint32_t Netmask() const;
    uint32_t Network() const { return address & Netmask(); }
    uint32_t Broadcast() const { return Network() | ~Netmask(); }
    // A host address of this network: neither its network nor its broadcast address.
    bool IsHost(uint32_t candidate) const;
};

// Finds free addresses for devices in the PC's network by probing the addresses a.b.c.x that share the
// first three octets of the PC's own address. The prober is replaceable, so tests stay on loopback.
class CAddressTools
{
public:
    static constexpr int kProbeTimeoutMs = 1000;
    // The repair leaves low last octets to routers and servers, as installers expect.
    static constexpr int kFirstRepairOctet = 11;
    static constexpr int kLastProbeOctet = 254;

    using Probe = std::function<bool(const QString& address, int timeoutMs)>;

    CAddressTools();

    // The first interface that is up and running, not the loopback, with an IPv4 address.
    static std::optional<SLocalNetwork> FirstUpInterface();
    static QString Dotted(uint32_t address);
    static std::optional<uint32_t> Parse(const QString& dotted);

    // Replaces the system's interface (tests keep to loopback).
    void SetLocalNetwork(std::optional<SLocalNetwork> network);
    std::optional<SLocalNetwork> LocalNetwork() const;
    void SetProbe(Probe probe);

    // Probes an address someone gave (a device's stored address, say).
    bool Answers(const QString& address, int timeoutMs = kProbeTimeoutMs) const;
    // The first host address a.b.c.x above the PC's own in its network that does not answer.
    std::optional<uint32_t> FindFreeAbove(const SLocalNetwork& net) const;
    // The first host address of the repair range that is not the PC's, is unused and does not answer.
    std::optional<uint32_t> FindFreeForRepair(const SLocalNetwork& net,
                                              const std::function<bool(uint32_t)>& used) const;

private:
    // Probes a.b.c.first up to a.b.c.254 of the PC's a.b.c in order, skipping what is not eligible.
    std::optional<uint32_t> FirstSilent(const SLocalNetwork& net, uint32_t nFirstOctet,
                                        const std::function<bool(uint32_t)>& eligible) const;

    mutable std::mutex m_mutex;
    std::optional<SLocalNetwork> m_localNetwork;
    bool m_bLocalNetworkGiven = false;
    Probe m_probe;
};
