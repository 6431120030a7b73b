#include "COnvifConnect.h"
#include "CWireSocket.h"
#include "DevsimTestKit.h"
#include "FixedText.h"
#include "Talpin.h"
#include "TempHome.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <QFile>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A loopback HTTP server that answers every request with one canned reply, or, without a reply, takes
// the connection and never answers.
class CannedServer
{
public:
    explicit CannedServer(std::string reply) : m_reply(std::move(reply))
    {
        m_fd = CWireSocket::ListenTcp("127.0.0.1", 0, m_port);
        if (!m_reply.empty())
            m_thread = std::thread([this] { Serve(); });
    }
    ~CannedServer()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        CWireSocket::Close(m_fd);
    }
    uint16_t Port() const { return m_port; }

private:
    void Serve()
    {
        while (!m_stop) {
            if (!CWireSocket::WaitReadable(m_fd, 50))
                continue;
            int client = ::accept(m_fd, nullptr, nullptr);
            if (client < 0)
                continue;
            // The request ends with its body; one read of what came is all the reply needs.
            std::string request;
            char buf[4096];
            while (request.find("</s:Envelope>") == std::string::npos &&
                   CWireSocket::WaitReadable(client, 2000)) {
                const ssize_t n = ::recv(client, buf, sizeof buf, 0);
                if (n <= 0)
                    break;
                request.append(buf, static_cast<std::size_t>(n));
            }
            CWireSocket::SendAll(client, std::vector<uint8_t>(m_reply.begin(), m_reply.end()));
            CWireSocket::Close(client);
        }
    }

    const std::string m_reply;
    int m_fd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

std::string HttpReply(const std::string& status, const std::string& body)
{
    return "HTTP/1.1 " + status +
           "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class OnvifConnect : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        m_conn = ISocketInterFace::CreateObject(DeviceType_IPC, DeviceVendor_Onvif);
        ASSERT_NE(m_conn, nullptr);
    }
    void TearDown() override
    {
        ISocketInterFace::DeleteObject(DeviceType_IPC, DeviceVendor_Onvif);
        TempHome::TearDown();
    }
    int32_t Login(const QString& address, int port, const QString& password, Olvar_DeviceInfo& out)
    {
        Olvar_DeviceInfo in;
        in.vendorType = DeviceVendor_Onvif;
        CopyFixedText(in.IP, address);
        in.port = port;
        CopyFixedText(in.password, password);
        out.errorno = 12345;
        return m_conn->ConnectDevice(in, &out);
    }
    int LogLines(const QString& line) const { return static_cast<int>(errorLog().count(line)); }

    ISocketInterFace* m_conn = nullptr;
};

// What a live stream delivered: its bytes and the data types of its blocks.
struct Delivered
{
    std::mutex mutex;
    std::size_t bytes = 0;
    std::set<uint32_t> types;
};

void OnLive(int32_t, uint32_t type, char*, uint32_t size, intptr_t user)
{
    auto* d = reinterpret_cast<Delivered*>(user);
    std::lock_guard lock(d->mutex);
    d->bytes += size;
    d->types.insert(type);
}

} // namespace

// The live view asks for the sub stream from nine windows on; a camera with a single profile plays that one.
TEST_F(OnvifConnect, ACameraWithOneProfilePlaysItAsTheSubStreamToo)
{
    auto sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) {
        c.vendorType = DeviceVendor_Onvif;
        c.onvifProfiles = 1;
        c.channels.assign(1, DevsimChannel{});
        c.channels[0].mainWidth = 256;
        c.channels[0].mainHeight = 144;
    });
    ASSERT_TRUE(sim);
    Olvar_DeviceInfo out;
    const int32_t login = Login(QString::fromStdString(sim->DeviceAddress(0)), sim->DevicePort(0),
                                QStringLiteral("admin"), out);
    ASSERT_GT(login, 0);
    EZ_SDK_ABILITY_GENERAL ability{};
    int32_t returned = 0;
    ASSERT_EQ(ONVIF_SDK_GetDevAbility(login, EZ_ABILITY_GENERAL, -1, &ability, sizeof ability, &returned), 0);
    ASSERT_EQ(ability.numVideoStream, 1) << "the camera offers its main profile only";

    Delivered sub;
    const int32_t play = m_conn->ConnectChanel(login, 0, 1, 0, OnLive, reinterpret_cast<intptr_t>(&sub));
    ASSERT_GT(play, 0);
    EXPECT_TRUE(WaitFor([&] {
        std::lock_guard lock(sub.mutex);
        return sub.types.count(17777) == 1 && sub.bytes > 0;
    })) << "the sub stream is the main profile's pictures, 256 x 10000 / 144";
    EXPECT_TRUE(m_conn->MakeKeyFrame(login, 0, 1));
    m_conn->DisconnectChannel(play, 0, 0);
    m_conn->DisconnectDevice(login);
}

// Each way a login fails is the engine's own error, so the login module retries a device that is away and
// waits for new credentials on a refused account, and the error log names the cause.
TEST_F(OnvifConnect, EachLoginFailureIsTheEnginesErrorAndIsLoggedOnce)
{
    auto sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.vendorType = DeviceVendor_Onvif; });
    ASSERT_TRUE(sim);
    // A port that was just free: nothing listens there.
    uint16_t closedPort = 0;
    int probe = CWireSocket::ListenTcp("127.0.0.1", 0, closedPort);
    CWireSocket::Close(probe);
    CannedServer silent{std::string()};
    CannedServer notFound(HttpReply("404 Not Found", "<html>no such page</html>"));
    CannedServer web(HttpReply("200 OK", "<html>a router's page</html>"));

    const struct Case
    {
        const char* what;
        QString address;
        int port;
        const char* password;
        int32_t errorno;
        const char* logged;
    } cases[] = {
        {"wrong password", QString::fromStdString(sim->DeviceAddress(0)), sim->DevicePort(0), "wrong",
         OLVAR_CLIENT_ERROR_PASSWORD, "wrong user name or password"},
        {"nothing listening", QStringLiteral("127.0.0.1"), closedPort, "admin", OLVAR_CLIENT_ERROR_CONNECT,
         "connection refused"},
        {"never answers", QStringLiteral("127.0.0.1"), silent.Port(), "admin", OLVAR_CLIENT_ERROR_TIMEOUT,
         "no answer"},
        {"web server without the service", QStringLiteral("127.0.0.1"), notFound.Port(), "admin",
         OLVAR_CLIENT_ERROR_NOT_ONVIF, "not an ONVIF device (HTTP 404)"},
        {"answers no SOAP", QStringLiteral("127.0.0.1"), web.Port(), "admin", OLVAR_CLIENT_ERROR_DEVICE_FAULT,
         "the device answered with a fault"},
        {"no address", QString(), 80, "admin", OLVAR_CLIENT_ERROR_PARAM, "no usable address"},
    };
    for (const Case& c : cases) {
        Olvar_DeviceInfo out;
        EXPECT_LE(Login(c.address, c.port, QString::fromLatin1(c.password), out), 0) << c.what;
        EXPECT_EQ(out.errorno, c.errorno) << c.what;
        const QString line =
            QStringLiteral("ONVIF login to %1:%2 failed: %3").arg(c.address).arg(c.port).arg(c.logged);
        EXPECT_TRUE(WaitFor([&] { return LogLines(line) == 1; })) << c.what << "\n"
                                                                  << errorLog().toStdString();
    }

    // The same cause again adds no line; a login in between starts the count afresh.
    const Case& refused = cases[1];
    Olvar_DeviceInfo out;
    Login(refused.address, refused.port, QStringLiteral("admin"), out);
    const Case& wrong = cases[0];
    const int32_t login = Login(wrong.address, wrong.port, QStringLiteral("admin"), out);
    ASSERT_GT(login, 0);
    EXPECT_EQ(out.errorno, 1);
    m_conn->DisconnectDevice(login);
    Login(wrong.address, wrong.port, QStringLiteral("wrong"), out);
    const QString refusedLine =
        QStringLiteral("ONVIF login to 127.0.0.1:%1 failed: connection refused").arg(refused.port);
    const QString wrongLine = QStringLiteral("ONVIF login to %1:%2 failed: wrong user name or password")
                                  .arg(wrong.address)
                                  .arg(wrong.port);
    EXPECT_TRUE(WaitFor([&] { return LogLines(wrongLine) == 2; })) << errorLog().toStdString();
    EXPECT_EQ(LogLines(refusedLine), 1);
}

// The clock is set with the PC's zone and its daylight-saving rule, so the camera's local time is right
// after the next change too.
TEST_F(OnvifConnect, TheClockIsSetWithThePcsZoneAndItsRule)
{
    auto sim = StartDevSim(1, [](int, DevsimDeviceConfig& c) { c.vendorType = DeviceVendor_Onvif; });
    ASSERT_TRUE(sim);
    Olvar_DeviceInfo out;
    const int32_t login = Login(QString::fromStdString(sim->DeviceAddress(0)), sim->DevicePort(0),
                                QStringLiteral("admin"), out);
    ASSERT_GT(login, 0);
    // The system zone file's last line is the zone's rule for the present.
    const QString zoneFile = home() + QStringLiteral("/Berlin");
    QFile file(zoneFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("TZif2") + QByteArray(40, '\0') + "\nCET-1CEST,M3.5.0,M10.5.0/3\n");
    file.close();
    const struct
    {
        QByteArray tz;
        const char* zone;
        bool daylightSavings;
    } cases[] = {
        {zoneFile.toLocal8Bit(), "CET-1CEST,M3.5.0,M10.5.0/3", true},
        {"CST-8", "CST-8", false},
    };
    for (const auto& c : cases) {
        qputenv("TZ", c.tz);
        tzset();
        ASSERT_TRUE(m_conn->SynDeviceTime(login)) << c.zone;
        EXPECT_EQ(sim->OnvifTimeZone(0), c.zone);
        EXPECT_EQ(sim->OnvifDaylightSavings(0), c.daylightSavings) << c.zone;
    }
    m_conn->DisconnectDevice(login);
}

// Firmware that serves its device service elsewhere announces that address in the LAN search and answers
// HTTP 404 at the usual path; a camera at the usual path keeps it.
TEST_F(OnvifConnect, ACameraLogsInAtTheDeviceServiceAddressItAnnounces)
{
    auto sim = StartDevSim(2, [](int i, DevsimDeviceConfig& c) {
        c.vendorType = DeviceVendor_Onvif;
        if (i == 0)
            c.onvifDevicePath = "/onvif/devices";
    });
    ASSERT_TRUE(sim);
    // Nothing at the usual path of the first camera.
    const int fd = CWireSocket::ConnectTcp(sim->DeviceAddress(0), sim->DevicePort(0), 5000);
    ASSERT_GE(fd, 0);
    const std::string request = "POST /onvif/device_service HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n";
    ASSERT_TRUE(CWireSocket::SendAll(fd, std::vector<uint8_t>(request.begin(), request.end())));
    ASSERT_TRUE(CWireSocket::WaitReadable(fd, 5000));
    char head[12] = {};
    EXPECT_EQ(::recv(fd, head, sizeof head, MSG_WAITALL), ssize_t(sizeof head));
    int closing = fd;
    CWireSocket::Close(closing);
    EXPECT_EQ(std::string(head, sizeof head), "HTTP/1.1 404");

    const auto logIn = [&](int i) {
        Olvar_DeviceInfo out;
        const int32_t login = Login(QString::fromStdString(sim->DeviceAddress(i)), sim->DevicePort(i),
                                    QStringLiteral("admin"), out);
        if (login > 0)
            m_conn->DisconnectDevice(login);
        return out.errorno;
    };
    // Found by the search.
    Olvar_LanDeviceInfo found[8];
    int32_t count = 8;
    ASSERT_TRUE(m_conn->SearchDevice(found, 8, &count, 1000));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(logIn(0), 1);
    EXPECT_EQ(logIn(1), 1);
    // After a start that has not searched yet.
    ISocketInterFace::DeleteObject(DeviceType_IPC, DeviceVendor_Onvif);
    m_conn = ISocketInterFace::CreateObject(DeviceType_IPC, DeviceVendor_Onvif);
    ASSERT_NE(m_conn, nullptr);
    EXPECT_EQ(logIn(0), 1);
    EXPECT_EQ(logIn(1), 1);
}
