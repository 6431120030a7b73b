#pragma once

#include <QString>

#include <cstdint>
#include <string>
#include <vector>

// WS-Discovery: a Probe for network video transmitters on every IPv4 interface (multicast, TTL 1), or
// to one unicast target, and the devices that answered, one per endpoint.
class COnvifDiscovery
{
public:
    struct Found
    {
        QString endpoint;
        QString host;
        int port = 80;
        // The device service's path as its XAddr gives it ("/onvif/devices" on some firmware).
        QString path;
        QString name;
        QString hardware;
        QString mac;
    };

    // target: "host:port" for a unicast probe (a valid one, see ReadTarget); empty probes by multicast.
    static std::vector<Found> Search(int waitMs, const std::string& target);
    // Splits a unicast target "host[:port]" (the port 3702 when missing); false when the port is no
    // number from 1 to 65535.
    static bool ReadTarget(const std::string& target, std::string& host, uint16_t& port);
    static QByteArray Probe(const QString& messageId);
    // The matches of the replies, de-duplicated by endpoint; sender is each reply's source address.
    static std::vector<Found> Collect(const std::vector<std::pair<QByteArray, QString>>& replies);
    // The MAC the kernel's neighbour table holds for the IPv4 address, empty when unknown.
    static QString MacOf(const QString& host);
};
