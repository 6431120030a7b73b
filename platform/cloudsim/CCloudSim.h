#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// A device registered to an account of the loopback cloud server.
struct CCloudSimDevice
{
    std::string serial;
    std::string alias;
    std::string loginName;
    std::string loginPsw;
    std::string address;
    std::string port;
    // The state character the server reports: '1' online, '0' offline.
    char state = '1';
};

struct CCloudSimAccount
{
    std::string password;
    std::string email;
    std::vector<CCloudSimDevice> devices;
};

// A cloud account server on a loopback address: it hands out challenges, checks every request's
// answer, and keeps accounts and devices in memory. Tests script it; the demo runs it as cloudsim.
class CCloudSim
{
public:
    // Misbehaviours, for the client's handling of a hostile server.
    enum class Fault
    {
        None,
        HandshakeClose,  // closes the handshake connection without a challenge
        HandshakeSilent, // keeps the handshake connection open and never answers
        WrongChallenge,  // answers the handshake with a packet that is no challenge
        RequestClose,    // closes the request connection without a reply
        RequestSilent,   // keeps the request connection open and never replies
        RequestGarbage,  // replies with bytes that are no reply
        RequestOverlong, // replies with a valid head followed by more than the client's buffer
        RequestDeepXml,  // replies with a valid head and well-formed XML nested thousands deep
    };

    CCloudSim();
    ~CCloudSim();
    CCloudSim(const CCloudSim&) = delete;
    CCloudSim& operator=(const CCloudSim&) = delete;

    // Listens on a loopback address; port 0 takes a free port. False when the address is not
    // loopback or the port cannot be had.
    bool start(uint16_t port = 0, const std::string& address = "127.0.0.1");
    void stop();
    uint16_t port() const;

    void addAccount(const std::string& user, const std::string& password, const std::string& email = {});
    // False when there is no such account.
    bool addDevice(const std::string& user, const CCloudSimDevice& device);
    void setDeviceState(const std::string& serial, char state);
    // From now on the update check is answered with this newer version; ';' separates the tip's items.
    void setNewerVersion(const std::string& version, const std::string& downloadPath, const std::string& tip);
    void setFault(Fault fault);
    // Holds every reply back this long before sending it.
    void setReplyDelay(int milliseconds);

    std::optional<CCloudSimAccount> account(const std::string& user) const;
    // The last request message as received, head and answer included.
    std::string lastRequest() const;
    // Requests whose answer to the challenge was wrong.
    int refusedAnswers() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
