#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Thin POSIX socket helpers shared by the simulator and the stand-in libraries. Descriptors are plain
// ints; -1 is failure.
class CWireSocket
{
public:
    // A listening TCP socket on address:port (port 0 picks a free one); the bound port in boundPort.
    static int ListenTcp(const std::string& address, uint16_t port, uint16_t& boundPort);
    // Connects within timeoutMs; -1 on failure or time-out.
    static int ConnectTcp(const std::string& address, uint16_t port, int timeoutMs);
    // A UDP socket bound to address:port (port 0 picks one).
    static int OpenUdp(const std::string& address, uint16_t port, uint16_t& boundPort);

    // Sends everything or fails; never raises SIGPIPE.
    static bool SendAll(int fd, const std::vector<uint8_t>& data);
    static bool SendTo(int fd, const std::vector<uint8_t>& data, const std::string& address, uint16_t port);
    // Waits up to timeoutMs for the descriptor to become readable; false on time-out.
    static bool WaitReadable(int fd, int timeoutMs);
    // Wakes threads blocked on the descriptor; close it only after they have let go of it.
    static void Shutdown(int fd);
    static void Close(int& fd);

    static bool ParseIpv4(const std::string& text, uint8_t ip[4]);
    static std::string FormatIpv4(const uint8_t ip[4]);
};
