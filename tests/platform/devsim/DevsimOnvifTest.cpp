// What outside clients cannot show of devsim's ONVIF side: they correct their clock and always send a
// fresh token, so a stale or missing one is sent here by hand, as is a probe on the unicast port.
#include "CDevSim.h"
#include "COnvifCrypto.h"
#include "COnvifXml.h"
#include "CWireSocket.h"
#include "DevsimTestKit.h"

#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <sys/socket.h>

namespace {

// Starts simulators inside the test process and talks to them over real sockets with messages
// written out as text, so each byte sent is under the test's control. In the token test, Token
// builds a security header, Post sends it in one HTTP request, and the raw answer is searched for
// strings. The discovery test sends its probes from one UDP socket, and the session test keeps one
// TCP connection through a whole RTSP exchange. Device settings are made before the simulator
// starts, and devices are then named by index.
constexpr const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";

// A WS-UsernameToken header, under prefixes of its own: the device must match by namespace.
std::string Token(const std::string& user, const std::string& password, int64_t created)
{
    // The digest is computed over the nonce, the time text and the password, and the nonce and
    // time also travel in the header for the receiver to repeat the sum. The same nonce bytes and
    // the same time string must therefore go to both places. A new nonce per call keeps the cases
    // from looking like replays of each other.
    const std::vector<uint8_t> nonce = onvifcrypto::RandomBytes(16);
    const std::string when = onvifxml::IsoTime(created);
    // The h prefix is used but not declared here; Post binds it on the envelope, so this text is
    // well-formed only inside that envelope. The x and y prefixes are declared on the Security
    // element itself.
    return "<h:Header><x:Security xmlns:x=\"http://docs.oasis-open.org/wss/2004/01/"
           "oasis-200401-wss-wssecurity-secext-1.0.xsd\" xmlns:y=\"http://docs.oasis-open.org/wss/2004/01/"
           "oasis-200401-wss-wssecurity-utility-1.0.xsd\"><x:UsernameToken><x:Username>" +
           user +
           "</x:Username><x:Password Type=\"http://docs.oasis-open.org/wss/2004/01/"
           "oasis-200401-username-token-profile-1.0#PasswordDigest\">" +
           onvifcrypto::PasswordDigest(nonce, when, password) + "</x:Password><x:Nonce>" +
           onvifcrypto::Base64(nonce) + "</x:Nonce><y:Created>" + when +
           "</y:Created></x:UsernameToken></x:Security></h:Header>";
}

// Posts one envelope to the device service; the whole HTTP answer.
std::string Post(const CDevSim& sim, const std::string& soapNs, const std::string& header,
                 const std::string& op)
{
    // Binding h to the namespace passed in lets one header text serve both SOAP versions. The
    // Content-Type below stays the same for both, so the namespace is what tells a SOAP 1.1
    // request from a 1.2 one.
    const std::string body =
        "<h:Envelope xmlns:h=\"" + soapNs + "\">" + header + "<h:Body>" + op + "</h:Body></h:Envelope>";
    // Content-Length counts the bytes of the body alone, after the blank line. Connection: close
    // makes the end of the connection the end of the answer, which the read loop relies on because
    // it doesn't parse the answer's own length.
    const std::string request =
        "POST /onvif/device_service HTTP/1.1\r\nHost: " + sim.DeviceAddress(0) +
        "\r\nContent-Type: application/soap+xml\r\nConnection: close\r\nContent-Length: " +
        std::to_string(body.size()) + "\r\n\r\n" + body;
    int fd = CWireSocket::ConnectTcp(sim.DeviceAddress(0), sim.DevicePort(0), 5000);
    std::string reply;
    // A failed connection or send leaves the reply empty, and the callers' searches then fail with
    // an empty text in the message.
    if (fd >= 0 && CWireSocket::SendAll(fd, std::vector<uint8_t>(request.begin(), request.end()))) {
        char buf[4096];
        // Ends when the device closes, on an error, or after ten seconds of quiet. Whatever had
        // arrived by then is returned, so a cut-off answer shows up in the caller's checks.
        while (CWireSocket::WaitReadable(fd, 10000)) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n <= 0)
                break;
            reply.append(buf, static_cast<std::size_t>(n));
        }
    }
    CWireSocket::Close(fd);
    return reply;
}

} // namespace

TEST(DevsimOnvif, TokenMustAnswerTheAccountWithinTheDeviceClock)
{
    auto sim = StartDevSim(1, [](int i, DevsimDeviceConfig& c) {
        // TestDevice replaces the whole configuration, so the settings that differ have to follow
        // it.
        c = TestDevice(i);
        c.vendorType = 1;
        c.clockOffsetSeconds = 3600;
    });
    ASSERT_TRUE(sim);
    // Each token is dated from this one reading, taken before the first request. The distances in
    // the table are exact at that moment and grow by the time the earlier cases take. With the
    // offset of 3600, device - 3600 is the time on the machine running the test.
    const int64_t device = sim->DeviceTime(0);
    const std::string info = "<i:GetDeviceInformation xmlns:i=\"http://www.onvif.org/ver10/device/wsdl\"/>";
    const struct
    {
        const char* name;
        std::string soapNs;
        std::string header;
        const char* expected;
    } cases[] = {
        {"the device's clock", kSoap12, Token("admin", "admin", device), "HTTP/1.1 200 "},
        {"SOAP 1.1", kSoap11, Token("admin", "admin", device), "HTTP/1.1 200 "},
        {"four minutes off", kSoap12, Token("admin", "admin", device - 240), "HTTP/1.1 200 "},
        {"the machine's clock, an hour behind", kSoap12, Token("admin", "admin", device - 3600),
         "ter:NotAuthorized"},
        {"a wrong password", kSoap12, Token("admin", "wrong", device), "ter:NotAuthorized"},
        {"a locked account", kSoap12, Token("locked", "locked", device), "ter:NotAuthorized"},
        {"no token", kSoap12, "", "ter:NotAuthorized"},
        {"a wrong password, SOAP 1.1", kSoap11, Token("admin", "wrong", device),
         "<faultcode>s:Client</faultcode>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string reply = Post(*sim, c.soapNs, c.header, info);
        // The refused SOAP 1.1 case looks for a faultcode element, the older version's form of a
        // client error, where the 1.2 cases look for the ter:NotAuthorized code.
        EXPECT_NE(reply.find(c.expected), std::string::npos) << reply;
        // The answer has to use the asker's SOAP version. This is a plain text match, so it also
        // fixes the prefix s and the place of its declaration right after the element name.
        EXPECT_NE(reply.find("Envelope xmlns:s=\"" + c.soapNs + "\""), std::string::npos) << reply;
        // The expected text doubles as the verdict: a row that names 200 must be accepted, and the
        // others must come back as 400. Searching backwards from position 0 matches only at the
        // very start, so the status line itself is tested and not a later mention.
        const bool accepted = std::string(c.expected).find("200") != std::string::npos;
        EXPECT_EQ(reply.rfind(accepted ? "HTTP/1.1 200 " : "HTTP/1.1 400 ", 0), 0u) << reply;
    }
    // Logins counted are those that passed.
    EXPECT_EQ(sim->LoginTimes(0).size(), 3u);
    // The clock itself needs no account, so a client can correct its own first.
    const std::string time = Post(
        *sim, kSoap12, "", "<t:GetSystemDateAndTime xmlns:t=\"http://www.onvif.org/ver10/device/wsdl\"/>");
    EXPECT_EQ(time.rfind("HTTP/1.1 200 ", 0), 0u) << time;
    // Only the year is compared, because the seconds move on between the reading and the answer.
    // tm_year counts from 1900, so 124 is written as 2024.
    std::tm tm{};
    const std::time_t tt = static_cast<std::time_t>(device);
    gmtime_r(&tt, &tm);
    EXPECT_NE(time.find("<tt:Year>" + std::to_string(tm.tm_year + 1900) + "</tt:Year>"), std::string::npos)
        << time;
}

// Unicast WS-Discovery on the port the test names: a probe for video transmitters (any prefix) finds
// the ONVIF device, answered to the probe's message; a probe for other types and a stopped device find
// nothing; the private-protocol device is never announced.
TEST(DevsimOnvif, UnicastDiscoveryAnswersProbesForTheOnvifDevice)
{
    // Device 0 speaks ONVIF, while device 1 keeps the vendor type TestDevice gives it and is there
    // to show that it stays silent.
    auto sim = std::make_unique<CDevSim>();
    DevsimDeviceConfig onvif = TestDevice(0);
    onvif.vendorType = 1;
    sim->AddDevice(onvif);
    sim->AddDevice(TestDevice(1));
    // Port 0 leaves the choice of a free port to the system, so the real number can be asked for
    // only after Start.
    sim->SetWsDiscovery(0);
    ASSERT_TRUE(sim->Start());
    ASSERT_NE(sim->WsDiscoveryPort(), 0);

    uint16_t bound = 0;
    int fd = CWireSocket::OpenUdp("127.0.0.1", 0, bound);
    ASSERT_GE(fd, 0);
    // The probes share one socket and one MessageID. An answer left unread would be counted for
    // the next probe, so each call reads until the line is quiet.
    const auto probe = [&](const std::string& types) {
        const std::string text =
            "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
            "xmlns:w=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
            "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
            "xmlns:n=\"http://www.onvif.org/ver10/network/wsdl\"><e:Header><w:MessageID>urn:uuid:probe-1"
            "</w:MessageID></e:Header><e:Body><d:Probe><d:Types>" +
            types + "</d:Types></d:Probe></e:Body></e:Envelope>";
        EXPECT_TRUE(CWireSocket::SendTo(fd, std::vector<uint8_t>(text.begin(), text.end()), "127.0.0.1",
                                        sim->WsDiscoveryPort()));
        std::vector<std::string> answers;
        char buf[8192];
        // The number of answers isn't known beforehand, so 1.5 seconds of silence ends the wait. A
        // probe that finds nothing takes that long, and one that finds a device takes that long
        // after its last answer.
        while (CWireSocket::WaitReadable(fd, 1500)) {
            const ssize_t n = recv(fd, buf, sizeof buf, 0);
            if (n > 0)
                answers.emplace_back(buf, static_cast<std::size_t>(n));
        }
        return answers;
    };
    const std::vector<std::string> found = probe("n:NetworkVideoTransmitter");
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NE(found[0].find("<d:XAddrs>" + sim->OnvifAddress(0) + "</d:XAddrs>"), std::string::npos)
        << found[0];
    EXPECT_NE(found[0].find("<a:RelatesTo>urn:uuid:probe-1</a:RelatesTo>"), std::string::npos) << found[0];
    EXPECT_EQ(probe("").size(), 1u) << "a probe without types asks for every device";
    EXPECT_TRUE(probe("n:Printer").empty());
    // Discovery itself goes on and the private-protocol device still runs, so the empty result
    // shows both that the stopped device is left out and that the other one isn't offered in its
    // place.
    sim->StopDevice(0);
    EXPECT_TRUE(probe("n:NetworkVideoTransmitter").empty());
    CWireSocket::Close(fd);
}

// A strict device closes a playing session that hears no request within the timeout it names, and
// offers GET_PARAMETER to keep one only when it answers it; a client sends nothing after PLAY here.
TEST(DevsimOnvif, AStrictDeviceClosesASessionThatHearsNothingWithinItsTimeout)
{
    for (const bool getParameter : {true, false}) {
        SCOPED_TRACE(getParameter ? "GET_PARAMETER offered" : "OPTIONS only");
        auto sim = StartDevSim(1, [&](int i, DevsimDeviceConfig& c) {
            c = TestDevice(i);
            c.vendorType = 1;
            // One second keeps the wait short and reappears as timeout=1 in the SETUP answer.
            c.rtspTimeoutSeconds = 1;
            c.rtspExpire = true;
            c.rtspGetParameter = getParameter;
        });
        ASSERT_TRUE(sim);
        // This is the port the ONVIF requests use as well; the device tells RTSP from HTTP on the
        // same listener.
        int fd = CWireSocket::ConnectTcp(sim->DeviceAddress(0), sim->DevicePort(0), 5000);
        ASSERT_GE(fd, 0);
        const std::string url =
            "rtsp://" + sim->DeviceAddress(0) + ":" + std::to_string(sim->DevicePort(0)) + "/live/0/0";
        // Sends a request and reads what comes until its answer's head has arrived.
        auto ask = [&](const std::string& request) {
            const std::string text = request + "\r\n\r\n";
            EXPECT_TRUE(CWireSocket::SendAll(fd, std::vector<uint8_t>(text.begin(), text.end())));
            std::string reply;
            char buf[4096];
            // Stops at the first blank line, so a body such as the one DESCRIBE brings may still
            // be under way and then stand in front of the next answer. The checks on SETUP
            // therefore search for their text and expect it at no fixed place.
            while (reply.find("\r\n\r\n") == std::string::npos && CWireSocket::WaitReadable(fd, 10000)) {
                const ssize_t n = recv(fd, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                reply.append(buf, static_cast<std::size_t>(n));
            }
            return reply;
        };
        const std::string options = ask("OPTIONS " + url + " RTSP/1.0\r\nCSeq: 1");
        EXPECT_EQ(options.find("GET_PARAMETER") != std::string::npos, getParameter) << options;
        ask("DESCRIBE " + url + " RTSP/1.0\r\nCSeq: 2\r\nAccept: application/sdp");
        const std::string setup = ask(
            "SETUP " + url + "/track1 RTSP/1.0\r\nCSeq: 3\r\nTransport: RTP/AVP/TCP;unicast;interleaved=0-1");
        const auto at = setup.find("Session: ");
        ASSERT_NE(at, std::string::npos) << setup;
        EXPECT_NE(setup.find(";timeout=1\r\n", at), std::string::npos) << setup;
        // Nine is the length of "Session: ". With the header at 50 and the semicolon at 63, the id
        // starts at 59 and is 63 - 50 - 9 = 4 characters long.
        const std::string session = setup.substr(at + 9, setup.find(';', at) - at - 9);
        ask("PLAY " + url + " RTSP/1.0\r\nCSeq: 4\r\nSession: " + session);
        // Pictures flow until the device ends the connection.
        char buf[65536];
        bool closed = false;
        // The data is thrown away; only the end of the connection counts, whether a close or a
        // reset. The thirty seconds limit a quiet spell, not the whole wait, since each arrival
        // starts them again.
        while (!closed && CWireSocket::WaitReadable(fd, 30000))
            closed = recv(fd, buf, sizeof buf, 0) <= 0;
        EXPECT_TRUE(closed);
        const std::vector<std::string> log = sim->RtspLog(0);
        // EXPIRED is not a request but the device's own entry, and it shows that the timeout, not
        // some other failure, ended the connection. It's expected in both rounds, since offering
        // GET_PARAMETER without a client using it keeps nothing alive.
        const std::vector<std::string> expected = {"OPTIONS", "DESCRIBE", "SETUP", "PLAY", "EXPIRED"};
        EXPECT_EQ(log, expected);
        CWireSocket::Close(fd);
    }
}
