// devsim's ONVIF devices checked by software we did not write: ffprobe and ffmpeg read its RTSP streams,
// the npm "onvif" package and Debian's onvif-util speak to its SOAP services and its WS-Discovery.
#include "CDevSim.h"
#include "DevsimProtocol.h"
#include "DevsimTestKit.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <future>
#include <regex>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kOnvif = 1;
constexpr int kWaitMs = 30000;
const std::string kScripts = DEVSIM_ONVIF_SCRIPTS;
const std::string kNpmPrefix = DEVSIM_NPM_PREFIX;

struct Ran
{
    int status = -1;
    std::string out;
};

// Runs a shell command (standard error joins standard output), bounded by `timeout`.
Ran RunCommand(const std::string& command, int seconds = 90)
{
    Ran r;
    const std::string bounded = "timeout " + std::to_string(seconds) + " " + command + " 2>&1";
    FILE* p = popen(bounded.c_str(), "r");
    if (!p)
        return r;
    std::array<char, 4096> buf{};
    std::size_t n = 0;
    while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0)
        r.out.append(buf.data(), n);
    const int status = pclose(p);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

bool Have(const std::string& program)
{
    return RunCommand("sh -c 'command -v " + program + "'").status == 0;
}

// A test whose outside program is missing fails and says which.
#define REQUIRE_PROGRAM(program)                                                                             \
    do {                                                                                                     \
        if (!Have(program))                                                                                  \
            FAIL() << (program) << " is not installed (scripts/deps.sh installs it)";                        \
    } while (0)

// The npm package, installed once into the build tree; parallel test processes take turns.
bool InstallOnvifPackage(std::string& log)
{
    const Ran r = RunCommand("flock " + kNpmPrefix + ".lock sh -c 'test -f " + kNpmPrefix +
                                 "/node_modules/onvif/package.json || npm install --prefix " + kNpmPrefix +
                                 " onvif@0.8.5 --no-audit --no-fund --loglevel=error'",
                             300);
    log = r.out;
    return r.status == 0;
}

#define REQUIRE_NPM_ONVIF()                                                                                  \
    do {                                                                                                     \
        REQUIRE_PROGRAM("node");                                                                             \
        REQUIRE_PROGRAM("npm");                                                                              \
        std::string log;                                                                                     \
        if (!InstallOnvifPackage(log))                                                                       \
            FAIL() << "npm could not install the onvif package into " << kNpmPrefix << ":\n" << log;         \
    } while (0)

Ran Node(const std::string& arguments)
{
    return RunCommand("env NODE_PATH=" + kNpmPrefix + "/node_modules node " + kScripts + "/onvif_client.js " +
                      arguments);
}

// The value of the client's JSON line for a step; empty when it printed none.
std::string Step(const std::string& out, const std::string& step)
{
    std::istringstream lines(out);
    std::string line;
    const std::string key = "{\"step\":\"" + step + "\",\"value\":";
    while (std::getline(lines, line))
        if (line.rfind(key, 0) == 0)
            return line.substr(key.size(), line.size() - key.size() - 1);
    return {};
}

DevsimDeviceConfig OnvifCamera(int i)
{
    DevsimDeviceConfig c = TestDevice(i);
    c.vendorType = kOnvif;
    c.channels.assign(1, DevsimChannel{});
    c.channels[0].mainWidth = 352;
    c.channels[0].mainHeight = 288;
    c.channels[0].subWidth = 176;
    c.channels[0].subHeight = 144;
    return c;
}

std::string Login(const CDevSim& sim, int i, const std::string& user, const std::string& password)
{
    return sim.DeviceAddress(i) + " " + std::to_string(sim.DevicePort(i)) + " " + user + " " + password;
}

std::string StreamUrl(const CDevSim& sim, int i, int stream, const std::string& credentials = {})
{
    return "rtsp://" + credentials + sim.DeviceAddress(i) + ":" + std::to_string(sim.DevicePort(i)) +
           "/live/0/" + std::to_string(stream);
}

// Pictures ffmpeg decodes from the first `frames` of a stream; -1 when it could not open it.
int DecodedPictures(const std::string& url, int frames)
{
    const Ran r = RunCommand("ffmpeg -nostdin -v error -rtsp_transport tcp -i '" + url + "' -frames:v " +
                             std::to_string(frames) + " -f framemd5 -");
    if (r.status != 0)
        return -1;
    int pictures = 0;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line))
        pictures += !line.empty() && line[0] != '#';
    return pictures;
}

// Runs a client with devsim inside a network namespace of its own, where multicast stays on loopback.
Ran InNamespace(const std::string& deviceList, const std::string& client, const std::string& input = {})
{
    char folder[] = "/tmp/devsim-onvif-XXXXXX";
    if (!mkdtemp(folder))
        return {};
    const std::string list = std::string(folder) + "/devices.txt";
    std::ofstream(list) << deviceList;
    const std::string unshare = getuid() == 0 ? "unshare -n" : "unshare -rn";
    const Ran r = RunCommand("sh -c \"printf '" + input + "' | " + unshare + " bash " + kScripts +
                             "/in_namespace.sh " + DEVSIM_PROGRAM + " " + list + " " + client + "\"");
    std::remove(list.c_str());
    rmdir(folder);
    return r;
}

} // namespace

// Both codings, main and sub stream: ffprobe reads the coding and size from the SDP's parameter sets and
// the stream, ffmpeg decodes every picture it asks for (a broken fragmentation unit loses pictures).
TEST(DevsimOnvifRtsp, FfprobeAndFfmpegReadEveryStreamInBothCodings)
{
    REQUIRE_PROGRAM("ffprobe");
    REQUIRE_PROGRAM("ffmpeg");
    auto sim = StartDevSim(2, [](int i, DevsimDeviceConfig& c) {
        c = OnvifCamera(i);
        c.channels[0].h265 = i == 1;
        // Pictures larger than one RTP packet, so they travel in fragmentation units.
        c.channels[0].mainKbps = 1500;
    });
    ASSERT_TRUE(sim);
    const struct
    {
        int device;
        int stream;
        const char* expected;
    } cases[] = {
        {0, 0, "h264,352,288"}, {0, 1, "h264,176,144"}, {1, 0, "hevc,352,288"}, {1, 1, "hevc,176,144"}};
    for (const auto& c : cases) {
        const std::string url = StreamUrl(*sim, c.device, c.stream);
        SCOPED_TRACE(url);
        const Ran probe = RunCommand("ffprobe -v error -rtsp_transport tcp -select_streams v:0 -show_entries "
                                     "stream=codec_name,width,height -of csv=p=0 '" +
                                     url + "'");
        EXPECT_EQ(probe.status, 0) << probe.out;
        EXPECT_EQ(probe.out, std::string(c.expected) + "\n");
        EXPECT_EQ(DecodedPictures(url, 50), 50);
    }
}

TEST(DevsimOnvifRtsp, DigestGuardsTheStreamsOfADeviceThatWantsIt)
{
    REQUIRE_PROGRAM("ffmpeg");
    auto sim = StartDevSim(1, [](int i, DevsimDeviceConfig& c) {
        c = OnvifCamera(i);
        c.rtspDigest = true;
    });
    ASSERT_TRUE(sim);
    EXPECT_EQ(DecodedPictures(StreamUrl(*sim, 0, 0, "admin:admin@"), 10), 10);
    EXPECT_EQ(DecodedPictures(StreamUrl(*sim, 0, 1, "admin:admin@"), 10), 10);
    EXPECT_EQ(DecodedPictures(StreamUrl(*sim, 0, 0, "admin:wrong@"), 10), -1);
    EXPECT_EQ(DecodedPictures(StreamUrl(*sim, 0, 0), 10), -1);
    EXPECT_EQ(DecodedPictures(StreamUrl(*sim, 0, 0, "locked:locked@"), 10), -1) << "a locked account";
}

// The npm client logs in (with its clock correction for a device an hour ahead, or by HTTP Digest),
// lists the profiles, gets a stream URI that ffprobe then plays, moves the camera, keeps, uses and
// removes a preset, sets the clock and zone, reads the MAC, asks for a key frame and reboots the
// device: what it did is the device's state.
TEST(DevsimOnvifNpm, LogsInListsProfilesAndDrivesTheDevice)
{
    REQUIRE_NPM_ONVIF();
    REQUIRE_PROGRAM("ffprobe");
    auto sim = StartDevSim(2, [](int i, DevsimDeviceConfig& c) {
        c = OnvifCamera(i);
        c.clockOffsetSeconds = i == 0 ? 3600 : 0;
        c.onvifHttpDigest = i == 1;
    });
    ASSERT_TRUE(sim);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "an hour ahead, WS-UsernameToken" : "HTTP Digest");
        const Ran r = Node("walk " + Login(*sim, i, "admin", "admin"));
        ASSERT_EQ(r.status, 0) << r.out;
        if (i == 0) {
            const int shift = std::atoi(Step(r.out, "timeShiftSeconds").c_str());
            EXPECT_NEAR(shift, 3600, 5) << r.out;
        }
        EXPECT_EQ(Step(r.out, "profiles"), "[\"Profile_0_0 H264 352 288\",\"Profile_0_1 H264 176 144\"]");
        EXPECT_NE(Step(r.out, "information").find("\"serialNumber\":\"DEVSIM000" + std::to_string(i) + "\""),
                  std::string::npos)
            << r.out;
        const std::string uri = Step(r.out, "uri");
        EXPECT_EQ(uri, "\"" + StreamUrl(*sim, i, 1) + "\"");
        EXPECT_EQ(Step(r.out, "presets"), "{\"door\":\"Preset_1\"}");
        EXPECT_EQ(Step(r.out, "presetsAfterRemove"), "{}");
        EXPECT_TRUE(sim->OnvifPresets(i, 0).empty());
        EXPECT_EQ(Step(r.out, "time"), "\"2030-01-02T03:04:05.000Z\"");

        // A move left at half speed, its stop, then the preset's position.
        const DevsimPtzState ptz = sim->Ptz(i, 0);
        EXPECT_EQ(ptz.commands, 3);
        EXPECT_EQ(ptz.kind, static_cast<int>(devsim::PtzKind::Position));
        EXPECT_EQ(ptz.pan, -4);
        EXPECT_TRUE(ptz.stopped);
        EXPECT_EQ(sim->OnvifTimeZone(i), "CST-8");
        // 2030-01-02T03:04:05Z, as the client set it.
        EXPECT_NEAR(static_cast<double>(sim->DeviceTime(i)), 1893553445.0, 60);
        EXPECT_EQ(sim->LoginTimes(i).size(), 1u) << "GetDeviceInformation with the account";
        EXPECT_EQ(Step(r.out, "mac"), "\"00:12:31:aa:bb:0" + std::to_string(i) + "\"");
        EXPECT_EQ(sim->KeyFrameRequests(i), 1);
        EXPECT_EQ(Step(r.out, "reboot"), "\"Rebooting\"");
        EXPECT_EQ(sim->Reboots(i), 1);
        EXPECT_TRUE(WaitFor([&] { return sim->IsOnline(i); }, kWaitMs)) << "back after the reboot";
        // The URI outlives the reboot, as the device said.
        const Ran probe =
            RunCommand("ffprobe -v error -rtsp_transport tcp -show_entries stream=width -of csv=p=0 " + uri);
        EXPECT_EQ(probe.out, "176\n");
    }
}

TEST(DevsimOnvifNpm, RefusesAWrongPasswordALockedAccountAndAnUnknownUser)
{
    REQUIRE_NPM_ONVIF();
    auto sim = StartDevSim(2, [](int i, DevsimDeviceConfig& c) {
        c = OnvifCamera(i);
        c.onvifHttpDigest = i == 1;
    });
    ASSERT_TRUE(sim);
    for (int i = 0; i < 2; ++i) {
        for (const char* account : {"admin wrong", "locked locked", "nobody admin"}) {
            SCOPED_TRACE(std::to_string(i) + " " + account);
            const Ran r = Node("refused " + sim->DeviceAddress(i) + " " + std::to_string(sim->DevicePort(i)) +
                               " " + account);
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_NE(Step(r.out, "refused").find(i == 0 ? "not authorized" : "401"), std::string::npos)
                << r.out;
        }
    }
    EXPECT_TRUE(sim->LoginTimes(0).empty());
    EXPECT_TRUE(sim->LoginTimes(1).empty());
}

// Motion and an alarm input reach the client's pull-point subscription under ONVIF's topics.
TEST(DevsimOnvifNpm, MotionAndAlarmInputsReachAPullPointSubscription)
{
    REQUIRE_NPM_ONVIF();
    auto sim = StartDevSim(1, [](int i, DevsimDeviceConfig& c) { c = OnvifCamera(i); });
    ASSERT_TRUE(sim);
    auto client =
        std::async(std::launch::async, [&] { return Node("events " + Login(*sim, 0, "admin", "admin")); });
    // The device's own numbering: motion begins with 0, an alarm input with 1.
    EXPECT_TRUE(WaitFor([&] { return sim->InjectAlarm(0, 0, CDevSim::kMotionEvent, 0) == 1; }, kWaitMs))
        << "the client never subscribed";
    EXPECT_EQ(sim->InjectAlarm(0, 2, 1, 1), 1);
    const Ran r = client.get();
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string messages = Step(r.out, "messages");
    const std::regex motion(
        R"("_":"tns1:RuleEngine/CellMotionDetector/Motion".*"Name":"IsMotion","Value":true)");
    const std::regex input(
        R"("_":"tns1:Device/Trigger/DigitalInput".*"Name":"InputToken","Value":"DigitalInput_2".*"Name":"LogicalState","Value":true)");
    EXPECT_TRUE(std::regex_search(messages, motion)) << messages;
    EXPECT_TRUE(std::regex_search(messages, input)) << messages;
    EXPECT_EQ(sim->InjectAlarm(0, 0, CDevSim::kMotionEvent, 0), 0) << "the client unsubscribed";
}

namespace {

const std::string kNamespaceDevices =
    "wsdiscovery=multicast\n"
    "address=127.0.0.2 name=Gate serial=NS0001 mac=00:12:31:aa:cc:01 vendor=1 user=admin:secret\n"
    "address=127.0.0.3 name=Yard serial=NS0002 vendor=0 user=admin:secret\n";

} // namespace

// The npm client's multicast probe finds the ONVIF device, and only it.
TEST(DevsimOnvifNamespace, NpmDiscoveryFindsTheOnvifDevice)
{
    REQUIRE_NPM_ONVIF();
    REQUIRE_PROGRAM("unshare");
    REQUIRE_PROGRAM("ip");
    const Ran r = InNamespace(kNamespaceDevices, "env NODE_PATH=" + kNpmPrefix + "/node_modules node " +
                                                     kScripts + "/onvif_client.js discover");
    ASSERT_EQ(r.status, 0) << r.out;
    const std::regex found(
        R"(\{"step":"found","value":\["http://127\.0\.0\.2:[0-9]+/onvif/device_service"\]\})");
    EXPECT_TRUE(std::regex_search(r.out, found)) << r.out;
}

// onvif-util probes by multicast even for a login by address, then reads the device's name, serial,
// clock and stream URI.
TEST(DevsimOnvifNamespace, OnvifUtilFindsTheDeviceLogsInAndGetsTheStreamUri)
{
    REQUIRE_PROGRAM("onvif-util");
    REQUIRE_PROGRAM("unshare");
    REQUIRE_PROGRAM("ip");
    const Ran all = InNamespace(kNamespaceDevices, "onvif-util -a");
    EXPECT_NE(all.out.find("Found 1 cameras"), std::string::npos) << all.out;
    EXPECT_NE(all.out.find("127.0.0.2 (Gate DEVSIM)"), std::string::npos) << all.out;

    const Ran login = InNamespace(kNamespaceDevices, "onvif-util -u admin -p secret 127.0.0.2",
                                  "get time\\nget rtsp\\nquit\\n");
    EXPECT_NE(login.out.find("successfully connected to host"), std::string::npos) << login.out;
    EXPECT_NE(login.out.find("serial: NS0001"), std::string::npos) << login.out;
    EXPECT_NE(login.out.find("Time Offset: 0 seconds"), std::string::npos) << login.out;
    const std::regex uri(R"(rtsp://127\.0\.0\.2:[0-9]+/live/0/0)");
    EXPECT_TRUE(std::regex_search(login.out, uri)) << login.out;

    const Ran wrong =
        InNamespace(kNamespaceDevices, "onvif-util -u admin -p wrong 127.0.0.2", "get rtsp\\nquit\\n");
    EXPECT_EQ(wrong.out.find("successfully connected to host"), std::string::npos) << wrong.out;
    EXPECT_FALSE(std::regex_search(wrong.out, uri)) << wrong.out;
}

// The program's report on its way out of what its cameras were steered to is what the operator session
// checks: an H.265 camera that streamed and was moved (and rebooted, last) ends the program cleanly with its
// report whole.
TEST(DevsimOnvifProgram, AnH265CameraThatStreamedAndMovedEndsTheProgramWithItsReport)
{
    REQUIRE_NPM_ONVIF();
    REQUIRE_PROGRAM("ffprobe");
    char folder[] = "/tmp/devsim-report-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string list = std::string(folder) + "/devices.txt";
    std::ofstream(list) << "address=127.0.0.9 name=Garden serial=REP0001 vendor=1 channels=1 h265=1 "
                           "user=admin:admin\n";
    const std::string client = "env NODE_PATH=" + kNpmPrefix + "/node_modules node " + kScripts +
                               "/onvif_client.js walk @HOST@ @PORT@ admin admin";
    const std::string probe =
        "ffprobe -v error -rtsp_transport tcp -show_entries stream=codec_name -of csv=p=0 "
        "rtsp://admin:admin@@HOST@:@PORT@/live/0/0";
    const Ran r = RunCommand("bash " + kScripts + "/program_report.sh " + DEVSIM_PROGRAM + " " + list +
                             " sh -c '" + probe + " && " + client + "'");
    std::remove(list.c_str());
    rmdir(folder);
    EXPECT_NE(r.out.find("hevc\n"), std::string::npos) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex("devsim: device 0 channel 0 took 3 PTZ commands")))
        << r.out;
    EXPECT_NE(r.out.find("devsim exit 0\n"), std::string::npos) << r.out;
}
