/*
 * Tests the parts devsim is built from and then the running server. Video from the encoder, the
 * shared clip and the recordings is checked by decoding it with libavcodec, and device lists are
 * checked as plain text. The server is reached through raw sockets, first inside the test process
 * and then as a separate program driven by signals. ReadUntil feeds received bytes into a parser
 * owned by its caller, so data that arrives in fragments survives from one call to the next.
 */
#include "CCameraClip.h"
#include "CDeviceListFile.h"
#include "CPatternEncoder.h"
#include "CSimRecordings.h"
#include "CWireSocket.h"
#include "DevsimProtocol.h"
#include "DevsimTestKit.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <regex>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace devsim;

namespace {

// Decodes the first picture of a private-framed stream; its size, or 0x0 when nothing decoded.
std::pair<int, int> DecodeFirst(const std::vector<uint8_t>& framed, bool h265)
{
    const AVCodec* codec = avcodec_find_decoder(h265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    AVPacket* pkt = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    std::pair<int, int> size{0, 0};
    if (avcodec_open2(ctx, codec, nullptr) == 0) {
        const auto starts = SplitPrivateFrames(framed);
        for (std::size_t i = 0; i < starts.size() && size.first == 0; ++i) {
            // Frames marked 0xFC carry a 16-byte head, the others one of 8 bytes. The head is not
            // video and must not reach the decoder.
            const std::size_t head = framed[starts[i] + 3] == 0xFC ? 16 : 8;
            // A frame ends where the next one starts, and the last ends with the buffer. With
            // starts at 0 and 500 and a 16-byte head, the packet holds 484 bytes.
            const std::size_t end = i + 1 < starts.size() ? starts[i + 1] : framed.size();
            av_new_packet(pkt, static_cast<int>(end - starts[i] - head));
            std::copy(framed.begin() + starts[i] + head, framed.begin() + end, pkt->data);
            avcodec_send_packet(ctx, pkt);
            av_packet_unref(pkt);
            // A decoder may take a packet without giving a picture yet, so a failure here just
            // moves on to the next frame.
            if (avcodec_receive_frame(ctx, frame) == 0)
                size = {frame->width, frame->height};
        }
        // An empty packet tells the decoder that the stream is over, and it then hands out
        // pictures it was still holding back. Without this a short stream could seem undecodable.
        avcodec_send_packet(ctx, nullptr);
        if (size.first == 0 && avcodec_receive_frame(ctx, frame) == 0)
            size = {frame->width, frame->height};
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    avcodec_free_context(&ctx);
    return size;
}

// Reads frames until one is found; false when the connection ends or stays quiet for three seconds.
bool ReadUntil(int fd, CFrameParser& p, const std::function<bool(const FrameHeader&, CWireReader&)>& found)
{
    FrameHeader h;
    std::vector<uint8_t> payload;
    uint8_t buf[4096];
    // The three seconds start again with each arrival, so they limit silence and not the whole
    // search.
    while (CWireSocket::WaitReadable(fd, 3000)) {
        const ssize_t n = recv(fd, buf, sizeof buf, 0);
        if (n <= 0)
            return false;
        p.Append(buf, static_cast<std::size_t>(n));
        while (p.Next(h, payload) == CFrameParser::Result::Frame) {
            CWireReader r(payload.data(), payload.size());
            // Returns at the first match and leaves later bytes in the parser. A caller that goes
            // on reading the connection has to pass the same parser again.
            if (found(h, r))
                return true;
        }
    }
    return false;
}

// Logs in over a raw connection; the device's answer.
int32_t RawLogin(int fd, const std::string& user, const std::string& password)
{
    CWireWriter w(Cmd::Login, 0, 1);
    w.Text(user).Text(password).I32(0);
    if (!CWireSocket::SendAll(fd, w.Finish()))
        return 1;
    // This parser ends with the call and takes any bytes after the reply with it, so the login
    // should be the only exchange under way on the connection.
    CFrameParser p;
    // The value 1 is also what the caller gets when the request couldn't be sent or no login reply
    // came.
    int32_t result = 1;
    ReadUntil(fd, p, [&](const FrameHeader& h, CWireReader& r) {
        // Other frames may arrive before the answer; they are passed over.
        if (h.flags != kFlagReply || h.cmd != Cmd::Login)
            return false;
        result = r.I32();
        return true;
    });
    return result;
}

} // namespace

TEST(DevsimPattern, EncodesDecodablePicturesOfTheConfiguredSize)
{
    for (bool h265 : {false, true}) {
        CPatternEncoder enc(1, 176, 144, 25, h265);
        ASSERT_TRUE(enc.Open()) << h265;
        std::vector<uint8_t> out;
        // Only picture 0 is asked for as a key frame. The output collects in one buffer, which
        // DecodeFirst later splits again.
        for (uint32_t f = 0; f < 5; ++f)
            enc.Encode(f, 1700000000, f == 0, out);
        // Writes out the pictures the encoder still holds, so it has to come before the buffer is
        // examined.
        enc.Flush(1700000000, out);
        ASSERT_GE(out.size(), 16u);
        EXPECT_EQ(out[3], 0xFC) << "a stream starts with a key frame";
        // The head stores the size in units of 8 pixels, one byte each: 176 becomes 22 and 144
        // becomes 18.
        EXPECT_EQ(out[6], 176 / 8);
        EXPECT_EQ(out[7], 144 / 8);
        EXPECT_EQ(DecodeFirst(out, h265), std::make_pair(176, 144)) << h265;
    }
}

TEST(DevsimCameraClip, TwoGopsFromAKeyFrameAtAboutTheAskedRateSharedByEveryStream)
{
    const auto clip = CCameraClip::Get(352, 288, 25, 512, false);
    // Two groups of 25 pictures at 25 a second make 50 pictures, or two seconds of video.
    ASSERT_EQ(clip->size(), 50u);
    std::size_t bytes = 0;
    std::vector<uint8_t> framed;
    for (std::size_t i = 0; i < clip->size(); ++i) {
        // No B-frames and a GOP of a second: key frames at 0 and 25 only, so the loop's seam is one.
        EXPECT_EQ((*clip)[i].bKey, i % 25 == 0) << i;
        bytes += (*clip)[i].bytes.size();
        CPatternEncoder::AppendFramed((*clip)[i], 1700000000, 352, 288, 25, false, framed);
    }
    // The clip lasts two seconds, so 128000 bytes would be exactly 512 kbit/s. The checks allow
    // from 307.2 to 716.8, since an encoder meets a target rate only roughly on so short a clip.
    // The private frame heads aren't counted.
    const double kbps = double(bytes) * 8 / 2 / 1000;
    EXPECT_GT(kbps, 512 * 0.6);
    EXPECT_LT(kbps, 512 * 1.4);
    EXPECT_EQ(DecodeFirst(framed, false), std::make_pair(352, 288));
    // Compares the pointers, not the pictures: asking again with the same values must return the
    // same clip and not encode another.
    EXPECT_EQ(CCameraClip::Get(352, 288, 25, 512, false), clip);
}

TEST(DevsimRecordings, FilesAreContiguousTypedAndCarryRealVideo)
{
    DevsimDeviceConfig c = TestDevice(0);
    c.recordFiles = 8;
    CSimRecordings rec(c, 1700000000);
    const auto files = rec.Find(1, 0, 0, INT64_MAX, 100);
    ASSERT_EQ(files.size(), 8u);
    // Each file begins at the very second the one before it ends, so there is neither a gap nor an
    // overlap.
    for (std::size_t i = 1; i < files.size(); ++i)
        EXPECT_EQ(files[i].begin, files[i - 1].end);
    EXPECT_NE(files[0].name.find("[R]"), std::string::npos);
    EXPECT_NE(files[3].name.find("[H]"), std::string::npos);
    // Of eight files, those at index 3 and 7 are motion, which agrees with the [H] in the name of
    // file 3.
    EXPECT_EQ(rec.Find(1, 2, 0, INT64_MAX, 100).size(), 2u) << "type 2 (motion) is every fourth file";
    // The range starts where file 2 ends, which leaves that file out, and reaches one second into
    // file 4, which brings it in. Files 3 and 4 remain.
    EXPECT_EQ(rec.Find(1, 0, files[2].end, files[4].begin + 1, 100).size(), 2u);

    CSimRecordings::Content one;
    ASSERT_TRUE(rec.ByName(1, files[0].name, one));
    // The size is rounded up: 1024 bytes are listed as 1 and 1025 bytes as 2.
    EXPECT_EQ(static_cast<int32_t>((one.bytes.size() + 1023) / 1024), files[0].size) << "file lists give KiB";
    EXPECT_EQ(DecodeFirst(one.bytes, false), std::make_pair(176, 144));
    CSimRecordings::Content span;
    ASSERT_TRUE(rec.ByTime(1, files[0].begin, files[1].end - 1, span));
    // The range stops a second before file 1 ends, yet both files come back whole. Twice the size
    // of the first also requires that the two are equally long.
    EXPECT_EQ(span.bytes.size(), 2 * one.bytes.size());
    EXPECT_FALSE(rec.ByName(0, files[0].name, one)) << "the file belongs to channel 1";
}

TEST(DevsimListFile, ReadsDevicesAndRefusesWhatItDoesNotKnow)
{
    // Settings for the whole simulator stand on lines of their own, and a device takes one line
    // with its address. Comments and blank lines are passed over. The video settings apply to each
    // of the device's channels, which is why the last of the three is examined.
    const auto ok = CDeviceListFile::Parse(
        "# demo\ndiscovery=40000\n"
        "address=127.0.0.5 port=34567 serial=S1 type=3 channels=3 digital=4 main=1280x720 "
        "h265=1 mainkbps=4000 subkbps=512 recordframes=250 user=admin:pw user=guest:g:locked\n\n");
    ASSERT_TRUE(ok.error.empty()) << ok.error;
    EXPECT_EQ(ok.discoveryPort, 40000);
    ASSERT_EQ(ok.devices.size(), 1u);
    const DevsimDeviceConfig& d = ok.devices[0];
    EXPECT_EQ(d.address, "127.0.0.5");
    EXPECT_EQ(d.port, 34567);
    EXPECT_EQ(d.deviceType, 3);
    EXPECT_EQ(d.digitalChannels, 4);
    ASSERT_EQ(d.channels.size(), 3u);
    EXPECT_TRUE(d.channels[2].h265);
    EXPECT_EQ(d.channels[2].mainWidth, 1280);
    EXPECT_EQ(d.channels[2].mainKbps, 4000);
    EXPECT_EQ(d.channels[2].subKbps, 512);
    EXPECT_EQ(d.recordFrames, 250);
    ASSERT_EQ(d.accounts.size(), 2u);
    // An account may have a third part that gives its state; the first account leaves it out.
    EXPECT_EQ(d.accounts[1].state, DevsimAccount::Locked);

    // An ONVIF camera an hour ahead that wants Digest, keeps strict RTSP sessions, has one profile and its
    // device service elsewhere, and WS-Discovery on a port or the group.
    const auto onvif = CDeviceListFile::Parse("wsdiscovery=3702\naddress=127.0.0.6 vendor=1 clockoffset=3600 "
                                              "httpdigest=1 rtspdigest=1 rtsptimeout=5 rtspexpire=1 "
                                              "rtspgetparameter=0 profiles=1 servicepath=/onvif/devices\n");
    ASSERT_TRUE(onvif.error.empty()) << onvif.error;
    EXPECT_EQ(onvif.wsDiscoveryPort, 3702);
    EXPECT_FALSE(onvif.wsMulticast);
    ASSERT_EQ(onvif.devices.size(), 1u);
    EXPECT_EQ(onvif.devices[0].clockOffsetSeconds, 3600);
    EXPECT_TRUE(onvif.devices[0].onvifHttpDigest);
    EXPECT_TRUE(onvif.devices[0].rtspDigest);
    EXPECT_EQ(onvif.devices[0].rtspTimeoutSeconds, 5);
    EXPECT_TRUE(onvif.devices[0].rtspExpire);
    EXPECT_FALSE(onvif.devices[0].rtspGetParameter);
    EXPECT_EQ(onvif.devices[0].onvifProfiles, 1);
    EXPECT_EQ(onvif.devices[0].onvifDevicePath, "/onvif/devices");
    // Without the key a device has 2 profiles, so the 1 above was really read from the text.
    EXPECT_EQ(CDeviceListFile::Parse("address=127.0.0.6 vendor=1").devices[0].onvifProfiles, 2);
    // Event firmware of the field, behind NAT.
    const auto events = CDeviceListFile::Parse(
        "address=127.0.0.7 vendor=1 eventsbyreference=1 pullatonce=1 subscriberefused=1 pullrefused=1 "
        "subscriptionseconds=10 "
        "servicehost=192.168.1.64\n");
    ASSERT_TRUE(events.error.empty()) << events.error;
    ASSERT_EQ(events.devices.size(), 1u);
    EXPECT_TRUE(events.devices[0].onvifEvents.byReference);
    EXPECT_TRUE(events.devices[0].onvifEvents.pullAtOnce);
    EXPECT_TRUE(events.devices[0].onvifEvents.subscribeRefused);
    EXPECT_TRUE(events.devices[0].onvifEvents.pullRefused);
    EXPECT_EQ(events.devices[0].onvifEvents.maxLifeSeconds, 10);
    EXPECT_EQ(events.devices[0].onvifServiceHost, "192.168.1.64");
    const auto group = CDeviceListFile::Parse("wsdiscovery=multicast\n");
    // The word multicast selects the group, while a number, as in the list before, sets a port and
    // leaves this off.
    EXPECT_TRUE(group.wsMulticast);
    EXPECT_EQ(CDeviceListFile::Parse("").wsDiscoveryPort, -1) << "none unless asked for";

    // Each entry is added to a line that has just an address, so the error comes from that entry.
    // They cover values just outside a range, such as 65 or 3601, numbers that don't parse, an
    // unknown key, a key without a value, an unknown account state and a path without its leading
    // slash.
    for (const char* bad : {"port=70000", "channels=0", "digital=65", "main=12x", "mainkbps=-1",
                            "recordframes=0", "subscriptionseconds=3601", "user=nopass:x:odd", "colour=red",
                            "port", "httpdigest=2", "clockoffset=x", "wsdiscovery=loud", "rtsptimeout=-1",
                            "rtspexpire=2", "profiles=0", "profiles=3", "servicepath=devices"})
        EXPECT_FALSE(CDeviceListFile::Parse(std::string("address=127.0.0.2 ") + bad).error.empty()) << bad;
}

TEST(DevsimServer, GarbledInputClosesOnlyThatConnection)
{
    auto sim = StartDevSim(1);
    ASSERT_TRUE(sim);
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        const int fd = CWireSocket::ConnectTcp(sim->DeviceAddress(0), sim->DevicePort(0), 2000);
        ASSERT_GE(fd, 0);
        // At least one byte is sent, because a connection that sent nothing would give the device
        // nothing to refuse.
        std::vector<uint8_t> junk(1 + rng() % 300);
        for (auto& b : junk)
            b = static_cast<uint8_t>(rng());
        if (round % 2) {
            // A valid header announcing more than the limit.
            CWireWriter w(Cmd::ConfigSet, 0, 1);
            junk = w.Finish();
            // Byte 15 is the top byte of the length, so the header now announces more than two
            // billion bytes. The device must close on the header and not wait for the rest.
            junk[15] = 0x7F;
        }
        CWireSocket::SendAll(fd, junk);
        uint8_t buf[256];
        bool closed = false;
        // Anything the device sends first is dropped. The loop succeeds only when recv reports the
        // end of the connection or an error; three seconds of quiet leave closed false.
        while (CWireSocket::WaitReadable(fd, 3000)) {
            if (recv(fd, buf, sizeof buf, 0) <= 0) {
                closed = true;
                break;
            }
        }
        EXPECT_TRUE(closed) << round;
        // Close needs a variable it can change, and fd is const, hence the copy.
        int copy = fd;
        CWireSocket::Close(copy);
    }
    // After twenty spoiled connections, a new one must still be able to log in.
    const int fd = CWireSocket::ConnectTcp(sim->DeviceAddress(0), sim->DevicePort(0), 2000);
    EXPECT_EQ(RawLogin(fd, "admin", "admin"), code::kOk);
    int copy = fd;
    CWireSocket::Close(copy);
}

// The program, as the demo starts it: SIGUSR1 has every device report motion on its first channel to
// its alarm subscribers; SIGTERM ends it cleanly.
TEST(DevsimProgram, ReportsMotionOnSigusr1AndEndsOnSigterm)
{
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char folder[] = "/tmp/devsim-program-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string list = std::string(folder) + "/devices.txt";
    // The stream is a temporary and closes at the end of the statement, so the list is complete on
    // disk before the program starts.
    std::ofstream(list) << "address=127.0.0.2 name=Gate serial=PROG0001 user=admin:admin\n";

    int out[2];
    ASSERT_EQ(pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child's standard output becomes the write end of the pipe. It gives up the read end,
    // which only the test uses.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    char program[] = DEVSIM_PROGRAM;
    char* argv[] = {program, const_cast<char*>(list.c_str()), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, program, &actions, nullptr, argv, environ), 0);
    // A failed check leaves no simulator behind.
    const std::unique_ptr<pid_t, void (*)(pid_t*)> running(&pid, [](pid_t* child) {
        // The guard holds the address of pid, not its value, so it sees what pid is when the test
        // ends. An ASSERT that returns early leaves the number in place, and the child is killed
        // and reaped; after a normal end pid is 0 and nothing happens.
        if (*child > 0 && kill(*child, SIGKILL) == 0)
            waitpid(*child, nullptr, 0);
    });
    posix_spawn_file_actions_destroy(&actions);
    // The test must give up its own write end. While any copy is open, fgets never meets the end
    // of the output, and the last read loop would hang after the program has gone.
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");

    std::string address;
    int port = 0;
    char line[256];
    // regex_match compares the whole line and fgets keeps the line feed, so the pattern has to
    // include it.
    const std::regex device(R"(devsim: device 0 on ([0-9.]+):([0-9]+)\n)");
    // Stops at the first device line. What the program prints later stays in the pipe or the
    // stream's buffer until the end of the test.
    while (port == 0 && std::fgets(line, sizeof line, lines) != nullptr) {
        std::cmatch m;
        if (std::regex_match(line, m, device)) {
            address = m[1];
            port = std::atoi(m[2].str().c_str());
        }
    }
    ASSERT_NE(port, 0) << "the program printed no device";

    const int fd = CWireSocket::ConnectTcp(address, static_cast<uint16_t>(port), 2000);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(RawLogin(fd, "admin", "admin"), code::kOk);
    ASSERT_TRUE(CWireSocket::SendAll(fd, CWireWriter(Cmd::AlarmSetup, 0, 2).Finish()));
    // One parser serves all the turns below, so a frame cut by the end of one read is completed in
    // the next.
    CFrameParser p;
    bool subscribed = false, alarmed = false;
    int channel = -1, event = -1, status = -1;
    // The subscription's answer, then a motion alarm; each heartbeat or quiet spell asks again, for up to
    // a minute.
    for (int ask = 0; ask < 60 && !alarmed; ++ask) {
        // The signal waits until the subscription is confirmed; an alarm raised earlier would have
        // no one to go to.
        if (subscribed)
            kill(pid, SIGUSR1);
        ReadUntil(fd, p, [&](const FrameHeader& h, CWireReader& r) {
            if (h.cmd == Cmd::AlarmSetup && h.flags == kFlagReply) {
                subscribed = r.I32() == code::kOk;
                return true;
            }
            // Ends this turn without an alarm, so the loop can send the signal again.
            if (h.cmd == Cmd::Heartbeat)
                return true;
            if (h.cmd != Cmd::Alarm || h.flags != kFlagPush)
                return false;
            // The payload holds channel, event and status in this order, and each read moves on to
            // the next field.
            channel = r.I32();
            event = r.I32();
            status = r.I32();
            alarmed = true;
            return true;
        });
    }
    EXPECT_TRUE(subscribed);
    ASSERT_TRUE(alarmed);
    EXPECT_EQ(channel, 0);
    EXPECT_EQ(event, 4) << "the own devices' motion event";
    EXPECT_EQ(status, 0) << "a motion that begins";
    int copy = fd;
    CWireSocket::Close(copy);

    std::string rest;
    kill(pid, SIGTERM);
    // Reads until the program closes its output, and only then waits for it. Waiting first could
    // hang if the program were blocked writing to a full pipe.
    while (std::fgets(line, sizeof line, lines) != nullptr)
        rest += line;
    std::fclose(lines);
    int exitStatus = 0;
    ASSERT_EQ(waitpid(pid, &exitStatus, 0), pid);
    // Disarms the guard. The child has been reaped, and its number may by now belong to another
    // process.
    pid = 0;
    // The program must have ended by itself with status 0; death by the signal would fail the
    // first half.
    EXPECT_TRUE(WIFEXITED(exitStatus) && WEXITSTATUS(exitStatus) == 0) << exitStatus;
    // Nothing has read the output since the device line, so the message written for SIGUSR1 is
    // still found here.
    EXPECT_NE(rest.find("devsim: motion alarms reached 1 subscribers"), std::string::npos) << rest;
    // rmdir removes only an empty folder, so the list goes first.
    std::remove(list.c_str());
    rmdir(folder);
}
