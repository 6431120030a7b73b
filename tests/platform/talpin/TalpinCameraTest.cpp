// Talpin through its exported calls against a camera on loopback: GStreamer's RTSP server behind a small
// ONVIF device service (onvif_camera.py), and devsim's ONVIF side for what a strict RTSP server does.

#include "DevsimTestKit.h"
#include "Talpin.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <mutex>
#include <net/if.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The limit for each wait on the camera or on pictures. A wait ends as soon as its condition
// holds, so a passing run does not spend this time; a failing one reports after it.
constexpr auto kWait = std::chrono::seconds(30);
constexpr char kPython[] = "/usr/bin/python3";

// Owns one camera process: Start forks it, the destructor ends and reaps it. The test steers it
// with signals and learns what it did from its log file, which is read afresh for each question.
class Camera
{
public:
    ~Camera()
    {
        // With a pid of 0, kill() would signal the test's own process group. SIGCONT goes first
        // because a camera stopped by Silence() would not act on SIGTERM, and waitpid would then
        // block.
        if (m_pid > 0) {
            ::kill(m_pid, SIGCONT);
            ::kill(m_pid, SIGTERM);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    // Starts the camera and waits for its ports; false with the reason.
    bool Start(const std::vector<std::string>& options, std::string& why)
    {
        // Both files lie in this object's temporary directory, so each camera begins with an empty
        // log. The directory is removed after the destructor's body has reaped the process that
        // writes there.
        m_log = m_dir.filePath(QStringLiteral("camera.log")).toStdString();
        const std::string err = m_dir.filePath(QStringLiteral("camera.err")).toStdString();
        // Checked before the fork, so a missing interpreter gives a clear reason; in the child it
        // would show as an early exit with nothing in the error file.
        if (::access(kPython, X_OK) != 0) {
            why = "Debian's python3 is missing (install python3-gi and gir1.2-gst-rtsp-server-1.0)";
            return false;
        }
        std::vector<std::string> args = {kPython, TALPIN_CAMERA, "--log", m_log};
        args.insert(args.end(), options.begin(), options.end());
        m_pid = ::fork();
        if (m_pid == 0) {
            // The redirected stderr stays open across execv, so Start can quote the camera's own
            // complaint in `why` when the process ends early.
            std::freopen(err.c_str(), "w", stderr);
            std::vector<char*> argv;
            for (std::string& a : args)
                argv.push_back(a.data());
            // execv finds the end of the arguments by this null pointer.
            argv.push_back(nullptr);
            ::execv(kPython, argv.data());
            // Reached when execv fails. _Exit leaves out the exit handlers and static destructors
            // that the child inherited as copies from the test process.
            std::_Exit(127);
        }
        const auto deadline = Clock::now() + kWait;
        // All three ports must be there before the camera counts as ready. The RTSP port is
        // matched but not kept; the tests reach the streams through a login on the HTTP port.
        static const QRegularExpression ready(
            QStringLiteral("ready http=(\\d+) rtsp=(\\d+) discovery=(\\d+)"));
        while (Clock::now() < deadline) {
            const QRegularExpressionMatch m = ready.match(QString::fromUtf8(Log()));
            if (m.hasMatch()) {
                http = m.captured(1).toInt();
                discovery = m.captured(3).toInt();
                return true;
            }
            int status = 0;
            // WNOHANG lets the loop go on polling while the camera runs. A camera that has ended
            // is reaped by this call, so m_pid goes back to 0: the destructor must not signal a
            // number the system may have given to another process.
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = 0;
                QFile f(QString::fromStdString(err));
                f.open(QIODevice::ReadOnly);
                why = "the camera did not start (GStreamer's RTSP server, python3-gi and the x264, x265 and "
                      "RTP plug-ins are needed): " +
                      f.readAll().toStdString();
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        // The process may still be running here; m_pid keeps its number, so the destructor ends
        // it.
        why = "the camera did not tell its ports";
        return false;
    }

    // Returns an empty array while the file does not exist yet, which the polling callers take as
    // nothing logged so far.
    QByteArray Log() const
    {
        QFile f(QString::fromStdString(m_log));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Polls until a whole line of the log equals `line`: "GotoPreset tok-1" is not met by
    // "GotoPreset tok-10". The search covers the log from its start, so a line written earlier
    // counts at once. A timeout records a test failure together with the log, so callers need no
    // message of their own.
    bool WaitFor(const char* line) const
    {
        const auto deadline = Clock::now() + kWait;
        while (Clock::now() < deadline) {
            if (Log().split('\n').contains(QByteArray(line)))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ADD_FAILURE() << "the camera never logged \"" << line << "\"; its log:\n" << Log().constData();
        return false;
    }

    // SIGSTOP freezes the process with its sockets open: connections are not closed, they just get
    // no answer. That is how a hung device looks, as opposed to one that has gone.
    void Silence() { ::kill(m_pid, SIGSTOP); }
    void Resume() { ::kill(m_pid, SIGCONT); }
    // The camera ends every RTSP session it serves.
    void DropSessions() { ::kill(m_pid, SIGUSR1); }

    // Counts whole equal lines, for tests where it matters how often something happened, which
    // WaitFor cannot tell.
    int Lines(const char* line) const
    {
        const QList<QByteArray> lines = Log().split('\n');
        return static_cast<int>(std::count(lines.begin(), lines.end(), QByteArray(line)));
    }

    int http = 0;
    int discovery = 0;

private:
    QTemporaryDir m_dir;
    std::string m_log;
    pid_t m_pid = 0;
};

// What the real-data callback received.
struct Received
{
    // One call of the callback: the packet's description and its bytes, with Talpin's own header
    // still in front of the picture or sound.
    struct Block
    {
        EZ_SDK_PACKET_INFO info;
        QByteArray data;
    };

    std::mutex mutex;
    std::condition_variable cv;
    std::vector<Block> blocks;

    // Copies the description and the bytes under the lock, so the test does not depend on the
    // buffer after the callback returns. `user` is the Received given to StartRealPlay, which
    // therefore has to outlive the play.
    static void Take(int32_t, EZ_SDK_PACKET_INFO* info, char* p, uint32_t n, void* user)
    {
        auto* self = static_cast<Received*>(user);
        std::lock_guard lock(self->mutex);
        self->blocks.push_back({*info, QByteArray(p, static_cast<int>(n))});
        self->cv.notify_all();
    }

    // Waits until `count` video blocks have arrived in total, not `count` new ones; for new ones,
    // callers add Count(). The predicate runs with the mutex held, which is why Video() must not
    // lock it again.
    bool WaitVideo(std::size_t count)
    {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, kWait, [&] { return Video().size() >= count; });
    }

    // Takes the lock itself, so it must not be called by a thread that already holds the mutex.
    std::size_t Count()
    {
        std::lock_guard lock(mutex);
        return Video().size();
    }

    // Copies the blocks that are not audio, in order of arrival. It takes no lock: the caller
    // holds the mutex or has stopped the play first, as Pictures does.
    std::vector<Block> Video() const
    {
        std::vector<Block> out;
        for (const Block& b : blocks)
            if (b.info.packetType != EZ_PACKET_AUDIO)
                out.push_back(b);
        return out;
    }
};

// The NAL unit types of an Annex B picture.
std::vector<int> NalTypes(const QByteArray& data, int offset, bool h265)
{
    std::vector<int> out;
    // Searching for the three bytes 00 00 01 finds four-byte start codes as well, since those end
    // in the same three. A start code at the very end of the data has no header byte after it and
    // ends the loop.
    for (int i = data.indexOf(QByteArray("\0\0\1", 3), offset); i >= 0 && i + 3 < data.size();
         i = data.indexOf(QByteArray("\0\0\1", 3), i + 3)) {
        const auto b = static_cast<uint8_t>(data[i + 3]);
        // H.264 keeps the type in the low five bits, H.265 in the six bits below the top one: 0x65
        // & 0x1F is 5, an IDR slice, and (0x42 >> 1) & 0x3F is 33, an SPS.
        out.push_back(h265 ? (b >> 1) & 0x3F : b & 0x1F);
    }
    return out;
}

// `offset` has to skip Talpin's header, which itself starts with 00 00 01: read as H.264, its 0xFC
// byte would count as a NAL unit of type 28.
bool HasNal(const QByteArray& data, int offset, bool h265, int type)
{
    const std::vector<int> types = NalTypes(data, offset, h265);
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Whether the picture holds a slice: a parameter set or SEI alone is a piece of a picture.
bool HasSlice(const QByteArray& data, int offset, bool h265)
{
    // In H.265 the types below 32 carry slice data and parameter sets start at 32; in H.264 types
    // 1 to 5 are slices, 5 being the IDR slice.
    for (int type : NalTypes(data, offset, h265))
        if (h265 ? type < 32 : type >= 1 && type <= 5)
            return true;
    return false;
}

// The length of the header in front of a video block: 16 bytes for a key picture, 8 for others. In
// both, the last four bytes hold the payload's length. Audio blocks are not meant for this.
int HeadSize(const Received::Block& b)
{
    return b.info.packetType == EZ_PACKET_I_FRAME ? 16 : 8;
}

// What libavcodec made of the pictures as Talpin handed them on: the frames decoded and the errors it
// logged, its concealment of damaged pictures among them.
struct Decoded
{
    int frames = 0;
    std::vector<std::string> errors;
};

// Guards the pointer below. libavutil's log callback is one per process and has no user argument,
// so a global has to lead it to the list of the Decode call that is running.
std::mutex g_decodeMutex;
std::vector<std::string>* g_decodeErrors = nullptr;

// Runs for each message libav logs while it is installed. Severe levels have the lower numbers, so
// the first test drops warnings and chatter and keeps errors and worse.
void KeepDecodeError(void* object, int level, const char* format, va_list args)
{
    if (level > AV_LOG_ERROR)
        return;
    char line[1024];
    int prefix = 1;
    av_log_format_line(object, level, format, args, line, sizeof line, &prefix);
    std::lock_guard lock(g_decodeMutex);
    // The pointer is null outside Decode, so a message that comes late from another thread is
    // dropped instead of written to a list that is gone.
    if (g_decodeErrors)
        g_decodeErrors->push_back(line);
}

// Feeds the blocks to a decoder one by one as complete packets, without Talpin's header and
// without a parser that could join pieces. A block that holds part of a picture therefore shows up
// as an error or in the frame count.
Decoded Decode(const std::vector<Received::Block>& video, bool h265)
{
    Decoded out;
    const AVCodec* codec = avcodec_find_decoder(h265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264);
    AVCodecContext* ctx = avcodec_alloc_context3(codec);
    // With one thread the decoder works inside the calls below, so its errors are logged before
    // the list is unhooked at the end.
    ctx->thread_count = 1;
    // The log callback is not installed yet, so a line is added by hand: a caller that checks for
    // an empty error list must fail here too.
    if (avcodec_open2(ctx, codec, nullptr) < 0) {
        avcodec_free_context(&ctx);
        out.errors.push_back("the decoder does not open");
        return out;
    }
    {
        // The list is hooked up before the callback is installed, and further down the callback is
        // removed before the list is unhooked.
        std::lock_guard lock(g_decodeMutex);
        g_decodeErrors = &out.errors;
    }
    av_log_set_callback(&KeepDecodeError);
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet may give no frame or several, as a decoder can hold frames back for reordering.
    // Any nonzero result, more input wanted or end of stream, ends the loop.
    auto drain = [&] {
        while (avcodec_receive_frame(ctx, frame) == 0) {
            ++out.frames;
            av_frame_unref(frame);
        }
    };
    for (const Received::Block& b : video) {
        const int head = HeadSize(b);
        // libavcodec may read beyond the end of a packet, so the picture is copied into a buffer
        // with zeroed padding behind it. packet->size leaves the padding out.
        std::vector<uint8_t> data(b.data.begin() + head, b.data.end());
        const std::size_t size = data.size();
        data.resize(size + AV_INPUT_BUFFER_PADDING_SIZE, 0);
        packet->data = data.data();
        packet->size = static_cast<int>(size);
        avcodec_send_packet(ctx, packet);
        // Taking the frames out after each packet keeps room in the decoder; a full one would
        // refuse the next packet, and that picture would be missing from the count.
        drain();
    }
    // A null packet tells the decoder that the stream has ended, so it gives out the frames it
    // still holds.
    avcodec_send_packet(ctx, nullptr);
    drain();
    av_log_set_callback(&av_log_default_callback);
    {
        std::lock_guard lock(g_decodeMutex);
        g_decodeErrors = nullptr;
    }
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&ctx);
    return out;
}

std::string Joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += line;
    return out;
}

// Sets the SDK up and cleans it up around each test. GoogleTest destroys the fixture after
// TearDown, so the camera still runs while the SDK closes what a test left open.
class TalpinCamera : public testing::Test
{
protected:
    void SetUp() override { ASSERT_EQ(ONVIF_SDK_Init(), 1); }
    void TearDown() override { ONVIF_SDK_CleanUp(); }

    // A failed ASSERT leaves this helper and not the test body, so the tests check their login on
    // their own.
    void StartCamera(const std::vector<std::string>& options)
    {
        std::string why;
        ASSERT_TRUE(m_camera.Start(options, why)) << why;
    }

    int32_t Login(const char* password, int32_t* error)
    {
        return ONVIF_SDK_Login("127.0.0.1", static_cast<uint16_t>(m_camera.http), "admin", password, 0, 0, 0,
                               error);
    }

    // Logs in, plays the main stream into `got` and waits for its first pictures; false when a step fails.
    bool Playing(Received& got, int32_t& login, int32_t& play)
    {
        // The checks here are EXPECTs because the ASSERT macros need a function that returns void.
        // The play goes on after the return, so the caller must stop it while `got` still exists.
        int32_t error = 0;
        login = Login("secret", &error);
        EXPECT_GT(login, 0) << error;
        EZ_SDK_REALPLAY_REQ req{};
        play = login > 0 ? ONVIF_SDK_StartRealPlay(login, req, &Received::Take, &got) : 0;
        EXPECT_GT(play, 0);
        return play > 0 && got.WaitVideo(5);
    }

    // The first `count` pictures of a stream.
    static std::vector<Received::Block> Pictures(int32_t login, int stream, std::size_t count)
    {
        Received got;
        EZ_SDK_REALPLAY_REQ req{};
        req.stream = stream;
        const int32_t play = ONVIF_SDK_StartRealPlay(login, req, &Received::Take, &got);
        EXPECT_GT(play, 0);
        if (play <= 0)
            return {};
        EXPECT_TRUE(got.WaitVideo(count)) << count << " pictures";
        // The stop has to come before Video(), which takes no lock, and before `got` leaves its
        // scope, since the callback writes to it.
        EXPECT_EQ(ONVIF_SDK_StopRealPlay(play), 1);
        std::vector<Received::Block> video = got.Video();
        // More pictures may arrive between the wait and the stop, so the list is cut to `count`.
        // After a timeout it is shorter, which is why callers check the size.
        video.resize(std::min(video.size(), count));
        return video;
    }

    // Plays the stream and checks it is whole pictures of that size, starting on a key frame.
    void ExpectPictures(int32_t login, int stream, int width, int height, bool h265)
    {
        // Thirty pictures at 25 a second reach past the next key picture, so both kinds of header
        // are checked.
        const std::vector<Received::Block> video = Pictures(login, stream, 30);
        ASSERT_EQ(video.size(), 30u);
        const Received::Block& first = video.front();
        ASSERT_EQ(first.info.packetType, EZ_PACKET_I_FRAME) << "the stream starts on a key frame";
        EXPECT_EQ(first.info.width, width);
        EXPECT_EQ(first.info.height, height);
        // 16 bytes of header and a four-byte start code: the fixed positions read below lie inside
        // the block.
        ASSERT_GE(first.data.size(), 20);
        EXPECT_EQ(first.data.left(4), QByteArray("\0\0\1\xFC", 4));
        // The low half of byte 4 names the codec, 2 for H.264 and 3 for H.265. Bytes 6 and 7 give
        // the size in units of 8 pixels: 640x480 is stored as 80 and 60.
        EXPECT_EQ(static_cast<uint8_t>(first.data[4]) & 0x0F, h265 ? 3 : 2);
        EXPECT_EQ(static_cast<uint8_t>(first.data[6]), (width / 8) & 0xFF);
        EXPECT_EQ(static_cast<uint8_t>(first.data[7]), (height / 8) & 0xFF);
        EXPECT_TRUE(HasNal(first.data, 16, h265, h265 ? 33 : 7)) << "the SPS goes in front of the key frame";
        int keys = 0;
        for (const Received::Block& b : video) {
            const bool key = b.info.packetType == EZ_PACKET_I_FRAME;
            keys += key ? 1 : 0;
            const int head = HeadSize(b);
            uint32_t length = 0;
            // The length lies at offset 12 of a key picture's header and at offset 4 of the short
            // one. A block of 1008 bytes with the short header must say 1000; a smaller number
            // would mean a second header further on.
            std::memcpy(&length, b.data.constData() + head - 4, 4);
            EXPECT_EQ(length + head, static_cast<uint32_t>(b.data.size())) << "one header per picture";
            EXPECT_EQ(b.data.mid(head, 4), QByteArray("\0\0\0\1", 4));
            EXPECT_TRUE(HasSlice(b.data, head, h265)) << "a whole picture, not a piece of one";
        }
        // 25 pictures a second with a key frame each second: a picture cut in pieces would be counted
        // many times over.
        EXPECT_GE(keys, 1);
        // With a key picture each 25, thirty pictures starting on one hold two, at positions 0 and
        // 25; the third is leeway.
        EXPECT_LE(keys, 3);
    }

    Camera m_camera;
};

TEST_F(TalpinCamera, LogsInOnADeviceClockAnHourOffAndRefusesAWrongPassword)
{
    // ONVIF's password digest includes a creation time that a device may compare with its own
    // clock, so a login by the PC's time alone could be refused by a device 3600 seconds off.
    StartCamera({"--clock-offset", "3600", "--sub"});
    // Starts at 1 so that the 0 expected below shows that Login wrote it.
    int32_t error = 1;
    const int32_t login = Login("secret", &error);
    ASSERT_GT(login, 0) << error;
    EXPECT_EQ(error, 0);
    EZ_SDK_GENERAL_INFO info{};
    int32_t returned = 0;
    // The query calls return 0 on success, unlike the login, which returns a positive handle, and
    // the logout, which returns 1.
    ASSERT_EQ(ONVIF_SDK_QueryDevInfo(login, 0, -1, &info, sizeof info, &returned), 0);
    EXPECT_STREQ(info.serialNo, "GST0001");
    EXPECT_STREQ(info.productName, "TestCam");
    EXPECT_EQ(info.devType, EZ_SDK_DEV_IPC);
    EZ_SDK_ABILITY_GENERAL ability{};
    ASSERT_EQ(ONVIF_SDK_GetDevAbility(login, EZ_ABILITY_GENERAL, -1, &ability, sizeof ability, &returned), 0);
    EXPECT_EQ(ability.numVideoInCh, 1);
    EXPECT_EQ(ability.numVideoStream, 2) << "the JPEG profile is no stream";
    EXPECT_EQ(ability.numAlarmIn, 2);
    EXPECT_EQ(ability.numAlarmOut, 1);
    EXPECT_EQ(ONVIF_SDK_Logout(login), 1);

    EXPECT_EQ(Login("wrong", &error), 0);
    EXPECT_EQ(error, -4) << "the authentication error";
    // Set before the login to port 1 of the loopback, whose failure must come back within the ten
    // seconds checked below.
    ONVIF_SDK_SetConnectParam(2000, 1);
    const auto start = Clock::now();
    EXPECT_EQ(ONVIF_SDK_Login("127.0.0.1", 1, "admin", "secret", 0, 0, 0, &error), 0);
    EXPECT_EQ(error, -2) << "nothing listens there";
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST_F(TalpinCamera, ADigestOnlyDeviceLogsInWithTheNonceItGave)
{
    StartCamera({"--auth", "digest"});
    int32_t error = 1;
    const int32_t login = Login("secret", &error);
    ASSERT_GT(login, 0) << error;
    // Any request after the login would do; this one leaves a line in the camera's log, which
    // shows that the device accepted it.
    EXPECT_EQ(ONVIF_SDK_ForceIFrame(login, 0, 0), 1) << "later requests answer the same challenge";
    EXPECT_TRUE(m_camera.WaitFor("SetSynchronizationPoint prof0"));
    EXPECT_EQ(Login("wrong", &error), 0);
    EXPECT_EQ(error, -4);
}

TEST_F(TalpinCamera, H264MainAndSubStreamsArriveAsWholePicturesWithTheirSizesAndG711Audio)
{
    StartCamera({"--sub"});
    int32_t error = 0;
    const int32_t login = Login("secret", &error);
    ASSERT_GT(login, 0) << error;
    // The two streams differ in size, so a mix-up of the stream numbers would fail on the width
    // and height.
    ExpectPictures(login, 0, 640, 480, false);
    ExpectPictures(login, 1, 320, 240, false);

    Received got;
    EZ_SDK_REALPLAY_REQ req{};
    const int32_t play = ONVIF_SDK_StartRealPlay(login, req, &Received::Take, &got);
    ASSERT_GT(play, 0);
    {
        std::unique_lock lock(got.mutex);
        // The first audio block decides: if its header differs, the predicate stays false until
        // the time is up. It runs with got.mutex held, so it may read the blocks directly.
        EXPECT_TRUE(got.cv.wait_for(lock, kWait, [&] {
            for (const Received::Block& b : got.blocks)
                if (b.info.packetType == EZ_PACKET_AUDIO)
                    return b.data.left(6) == QByteArray("\0\0\1\xFA\x0E\x02", 6);
            return false;
        })) << "G.711 audio in the audio header";
    }
    EXPECT_EQ(ONVIF_SDK_StopRealPlay(play), 1);
    // Streams are counted from 0, so 2 is one past the sub stream; a result of 0 means no play was
    // started.
    req.stream = 2;
    EXPECT_EQ(ONVIF_SDK_StartRealPlay(login, req, &Received::Take, &got), 0) << "the device has two streams";
}

TEST_F(TalpinCamera, KeyFramesGetTheSdpsParameterSetsWhenTheStreamHasNone)
{
    StartCamera({"--sdp-only-headers"});
    int32_t error = 0;
    const int32_t login = Login("secret", &error);
    ASSERT_GT(login, 0) << error;
    // The check for an SPS inside ExpectPictures is what matters here: it passes when the sets
    // from the SDP were put in front of the key picture.
    ExpectPictures(login, 0, 640, 480, false);
}

TEST_F(TalpinCamera, H265PicturesCarryTheirCodecAndSizeForAnAccountWithAnAtSign)
{
    StartCamera({"--codec", "h265", "--password", "p@ss:w"});
    // '@' and ':' separate the parts of a URL's user information, so this password has to get
    // through both the login and the opening of the stream unchanged.
    int32_t error = 0;
    const int32_t login = Login("p@ss:w", &error);
    ASSERT_GT(login, 0) << error;
    ExpectPictures(login, 0, 640, 480, true);
}

TEST_F(TalpinCamera, PtzPresetsTimeAndRebootReachTheDevice)
{
    StartCamera({});
    int32_t error = 0;
    const int32_t login = Login("secret", &error);
    ASSERT_GT(login, 0) << error;
    // Sends one command for channel 0 and gives back the SDK's result: 1 when done, 0 when it
    // could not be, and -10 for a command ONVIF has nothing for.
    auto ptz = [&](int32_t op, int32_t arg1, int32_t stop) {
        EZ_SDK_PTZ_OPT opt{op, arg1, 0, 0, 0};
        return ONVIF_SDK_PTZ_Control(login, 0, opt, stop);
    };
    // The speed goes out as a fraction of 8: 4 becomes 0.5 here, and 8 becomes 1 in the zoom
    // below. The same command with `stop` set turns into a Stop request.
    EXPECT_EQ(ptz(0, 4, 0), 1);
    EXPECT_TRUE(m_camera.WaitFor("ContinuousMove pantilt 0 0.5"));
    EXPECT_EQ(ptz(0, 4, 1), 1);
    EXPECT_TRUE(m_camera.WaitFor("Stop"));
    EXPECT_EQ(ptz(8, 8, 0), 1);
    EXPECT_TRUE(m_camera.WaitFor("ContinuousMove zoom 1"));
    // Commands 16, 19 and 17 set, call and remove a preset. The device chooses its own token, so
    // number 3 has to be remembered as tok-1 for the two later commands.
    EXPECT_EQ(ptz(16, 3, 0), 1);
    EXPECT_TRUE(m_camera.WaitFor("SetPreset 3 tok-1"));
    EXPECT_EQ(ptz(19, 3, 0), 1);
    EXPECT_TRUE(m_camera.WaitFor("GotoPreset tok-1")) << "the number goes out as the device's token";
    EXPECT_EQ(ptz(19, 5, 0), 1);
    EXPECT_TRUE(m_camera.WaitFor("GotoPreset old-5")) << "a preset set before this login, by its name";
    EXPECT_EQ(ptz(17, 3, 0), 1);
    EXPECT_TRUE(m_camera.WaitFor("RemovePreset tok-1"));
    EXPECT_EQ(ptz(19, 3, 0), 0) << "a removed preset is gone";
    EXPECT_EQ(ptz(24, 0, 0), -10) << "no ONVIF counterpart";

    // The PC's zone as TZ gives it.
    qputenv("TZ", "CST-8");
    EZ_SDK_PROC_SET_TIME t{};
    t.time = {2026, 12, 19, 0, 16, 30, 0};
    // Same sign as in TZ, where places east of Greenwich are negative: CST-8 is eight hours ahead
    // of UTC, and -8 * 60 is -480.
    t.timezonemin = -480;
    EXPECT_GE(ONVIF_SDK_DevProc(login, SET_UTC_TIME_ZONE, &t, sizeof t), 0);
    EXPECT_TRUE(m_camera.WaitFor("SetSystemDateAndTime CST-8 2026-12-19"));
    EXPECT_GE(ONVIF_SDK_DevProc(login, REBOOT_DEV, nullptr, 0), 0);
    EXPECT_TRUE(m_camera.WaitFor("SystemReboot"));
}

// The alarm counterpart of Received: each event is kept as login, type, channel, state and year,
// in that order.
struct Alarms
{
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<std::vector<int32_t>> got;

    static void Take(int32_t login, int32_t type, int32_t channel, int32_t state, const EZ_SDK_SYSTEM_TIME* t,
                     void* user)
    {
        auto* self = static_cast<Alarms*>(user);
        std::lock_guard lock(self->mutex);
        self->got.push_back({login, type, channel, state, t->year});
        self->cv.notify_all();
    }
};

TEST_F(TalpinCamera, AMotionEventReachesTheAlarmCallback)
{
    StartCamera({});
    Alarms alarms;
    // Set before the login and the attach, so the first event already finds the callback.
    ASSERT_EQ(ONVIF_SDK_SetAlarmCB(&Alarms::Take, &alarms), 1);
    int32_t error = 0;
    const int32_t login = Login("secret", &error);
    ASSERT_GT(login, 0) << error;
    ASSERT_EQ(ONVIF_SDK_AttachAlarm(login), 1);
    {
        std::unique_lock lock(alarms.mutex);
        ASSERT_TRUE(alarms.cv.wait_for(lock, kWait, [&] { return !alarms.got.empty(); }));
        const std::vector<int32_t> expected{login, EZ_ALARM_MOTION, 0, 1};
        // The first four values are compared exactly. The year is checked apart, with a lower
        // bound, since it depends on when the test runs.
        EXPECT_EQ(std::vector<int32_t>(alarms.got[0].begin(), alarms.got[0].begin() + 4), expected);
        EXPECT_GE(alarms.got[0][4], 2026);
    }
    EXPECT_EQ(ONVIF_SDK_DetachAlarm(login), 1);
    EXPECT_TRUE(m_camera.WaitFor("Unsubscribe"));
}

// `user` is the mutex with the list it guards. Each call adds an entry, so the list shows repeated
// reports as well as the first.
int32_t OnLost(int32_t login, int32_t, int32_t, void* user)
{
    auto* lost = static_cast<std::pair<std::mutex, std::vector<int32_t>>*>(user);
    std::lock_guard lock(lost->first);
    lost->second.push_back(login);
    return 0;
}

TEST_F(TalpinCamera, ASilentCameraIsReportedAndNeverBlocksAClose)
{
    StartCamera({});
    std::pair<std::mutex, std::vector<int32_t>> lost;
    ASSERT_EQ(ONVIF_SDK_SetDisconnectCB(&OnLost, &lost), 1);
    ONVIF_SDK_SetConnectParam(2000, 1);
    Received got;
    int32_t login = 0;
    int32_t play = 0;
    ASSERT_TRUE(Playing(got, login, play));
    m_camera.Silence();
    const auto deadline = Clock::now() + kWait;
    bool reported = false;
    while (!reported && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // Taken after the sleep and released at the end of each round, so the callback can get in
        // while the test sleeps.
        std::lock_guard lock(lost.first);
        // The list must equal one entry: a login reported twice between two looks would not match,
        // and the loop would run out.
        reported = lost.second == std::vector<int32_t>{login};
    }
    EXPECT_TRUE(reported) << "the disconnect callback names the login once";
    // The camera is still frozen here, so the time measured is that of closing a stream and a
    // login whose requests get no answer.
    const auto start = Clock::now();
    EXPECT_EQ(ONVIF_SDK_StopRealPlay(play), 1);
    EXPECT_EQ(ONVIF_SDK_Logout(login), 1);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10)) << "closing waits for no silent device";
    m_camera.Resume();
}

TEST_F(TalpinCamera, LanSearchFindsTheCameraOncePerEndpoint)
{
    StartCamera({});
    // Points the search at the camera's own discovery port on loopback, so other devices on the
    // machine's network do not come into the result.
    const std::string target = "127.0.0.1:" + std::to_string(m_camera.discovery);
    ::setenv("KORVI_ONVIF_DISCOVERY", target.c_str(), 1);
    std::vector<EZ_SDK_SEARCH_DEVICE> list(8);
    int32_t found = -1;
    ASSERT_EQ(ONVIF_SDK_SearchDevice(list.data(), 8, &found, 1500), 1);
    ::unsetenv("KORVI_ONVIF_DISCOVERY");
    ASSERT_EQ(found, 1) << "the camera answers twice";
    EXPECT_STREQ(list[0].interfaces[0].hostIP, "127.0.0.1");
    EXPECT_EQ(list[0].tcpPort, m_camera.http);
    EXPECT_STREQ(list[0].hostname, "Loop Cam");
    EXPECT_STREQ(list[0].productName, "TestCam");
    // Two cameras whose MAC the machine does not know still differ by their endpoint.
    EXPECT_STREQ(list[0].serialNo, "0b7e1a5c00004000800000000000cafe");
}

TEST(TalpinSearch, ATargetWithoutAPortIsRefused)
{
    // One target for each way a port can be wrong: not a number, above 65535, zero and empty.
    for (const char* target : {"127.0.0.1:camera", "127.0.0.1:70000", "127.0.0.1:0", "127.0.0.1:"}) {
        ::setenv("KORVI_ONVIF_DISCOVERY", target, 1);
        std::vector<EZ_SDK_SEARCH_DEVICE> list(4);
        // Starts at -1 so that the 0 expected below shows that a refused search still writes the
        // count.
        int32_t found = -1;
        EXPECT_EQ(ONVIF_SDK_SearchDevice(list.data(), 4, &found, 200), 0) << target;
        EXPECT_EQ(found, 0) << target;
    }
    ::unsetenv("KORVI_ONVIF_DISCOVERY");
}

// Slices of one picture with the parameter sets repeated before every key slice, as GStreamer's payloader
// sends them (config-interval -1) over x264's sliced threads and x265's slices: each picture arrives whole
// and libavcodec decodes every one without concealing damage.
TEST_F(TalpinCamera, SlicedPicturesWithParameterSetsBeforeEverySliceDecodeWithoutDamage)
{
    const struct
    {
        bool h265;
        // The slice type of an IDR picture: 5 in H.264, 20 in H.265.
        int keySlice;
    } cases[] = {{false, 5}, {true, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h265 ? "H.265" : "H.264");
        // The codec is fixed when the camera starts, so each case runs its own process in place of
        // the fixture's; it ends with the round, after the logout.
        Camera camera;
        std::string why;
        std::vector<std::string> options = {"--sliced", "--no-audio"};
        if (c.h265)
            options.insert(options.end(), {"--codec", "h265"});
        ASSERT_TRUE(camera.Start(options, why)) << why;
        int32_t error = 0;
        const int32_t login = ONVIF_SDK_Login("127.0.0.1", static_cast<uint16_t>(camera.http), "admin",
                                              "secret", 0, 0, 0, &error);
        ASSERT_GT(login, 0) << error;
        const std::vector<Received::Block> video = Pictures(login, 0, 60);
        ASSERT_EQ(video.size(), 60u);
        const std::vector<int> first = NalTypes(video.front().data, HeadSize(video.front()), c.h265);
        // At least two key slices inside one block show that the slices were gathered into one
        // picture.
        EXPECT_GE(std::count(first.begin(), first.end(), c.keySlice), 2) << "a key picture of several slices";
        int keys = 0;
        for (const Received::Block& b : video)
            keys += b.info.packetType == EZ_PACKET_I_FRAME ? 1 : 0;
        // Sixty pictures at 25 a second have key pictures at 0, 25 and 50, so three, with one as
        // leeway; one for each slice would soon exceed that.
        EXPECT_LE(keys, 4) << "a key picture each second, never one per slice";
        const Decoded decoded = Decode(video, c.h265);
        EXPECT_EQ(decoded.errors, std::vector<std::string>{}) << Joined(decoded.errors);
        // As many frames as blocks: no picture was split over two blocks, and none was lost.
        EXPECT_EQ(decoded.frames, 60);
        EXPECT_EQ(ONVIF_SDK_Logout(login), 1);
    }
}

// A camera that refreshes by intra slices, joined long after its one IDR picture: the stream starts at a
// recovery point, handed on as a key picture with the parameter sets in front, and libavcodec shows it.
TEST_F(TalpinCamera, AStreamWithoutIdrPicturesStartsAtARecoveryPoint)
{
    StartCamera({"--intra-refresh", "--no-audio"});
    int32_t error = 0;
    const int32_t login = Login("secret", &error);
    ASSERT_GT(login, 0) << error;
    // Sixty pictures last 2.4 s at 25 a second. If the first refresh takes a whole second, about
    // 35 are left to be shown, above the 30 asked for at the end.
    const std::vector<Received::Block> video = Pictures(login, 0, 60);
    ASSERT_EQ(video.size(), 60u) << "the stream shows pictures";
    const Received::Block& start = video.front();
    EXPECT_EQ(start.info.packetType, EZ_PACKET_I_FRAME);
    EXPECT_FALSE(HasNal(start.data, HeadSize(start), false, 5)) << "no IDR picture";
    EXPECT_TRUE(HasNal(start.data, HeadSize(start), false, 6)) << "at the recovery point's SEI";
    EXPECT_TRUE(HasNal(start.data, HeadSize(start), false, 7)) << "the SPS goes in front";
    // libavcodec shows a picture once the refresh that starts there is complete, within one second.
    EXPECT_GE(Decode(video, false).frames, 30);
}

// A server that ends one RTSP session: the stream is opened again alone and goes on, and the device is not
// reported lost, as its services still answer.
TEST_F(TalpinCamera, AStreamTheServerEndsIsOpenedAgainWithoutLosingTheDevice)
{
    StartCamera({});
    std::pair<std::mutex, std::vector<int32_t>> lost;
    ASSERT_EQ(ONVIF_SDK_SetDisconnectCB(&OnLost, &lost), 1);
    Received got;
    int32_t login = 0;
    int32_t play = 0;
    ASSERT_TRUE(Playing(got, login, play));
    m_camera.DropSessions();
    // Waiting for this line makes sure that the sessions were really ended before the test looks
    // for a new connection.
    ASSERT_TRUE(m_camera.WaitFor("dropped sessions"));
    const auto deadline = Clock::now() + kWait;
    // The play's own connection is the first such line, so the second is the reopened stream.
    while (m_camera.Lines("RTSP client") < 2 && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(m_camera.Lines("RTSP client"), 2) << "the stream is opened again, once";
    // Count() is taken now, so this asks for 25 pictures beyond those already received, which
    // those from before the drop cannot satisfy.
    EXPECT_TRUE(got.WaitVideo(got.Count() + 25)) << "pictures go on";
    EXPECT_EQ(ONVIF_SDK_StopRealPlay(play), 1);
    std::lock_guard lock(lost.first);
    EXPECT_EQ(lost.second, std::vector<int32_t>{}) << "the device is not lost";
}

// A server that refuses TCP interleaving (461) is asked again for RTP over UDP; TCP comes first.
TEST_F(TalpinCamera, AServerThatRefusesTcpIsReadOverUdp)
{
    StartCamera({"--udp-only", "--no-audio"});
    int32_t error = 0;
    const int32_t login = Login("secret", &error);
    ASSERT_GT(login, 0) << error;
    ExpectPictures(login, 0, 640, 480, false);
    QList<QByteArray> setups;
    for (const QByteArray& line : m_camera.Log().split('\n'))
        if (line.startsWith("SETUP"))
            setups.push_back(line);
    // At least two requests: the one for TCP that was refused and the one for UDP that followed.
    ASSERT_GE(setups.size(), 2);
    EXPECT_EQ(setups.front(), "SETUP RTP/AVP/TCP");
    EXPECT_EQ(setups.back(), "SETUP RTP/AVP");
}

// Whether this process may make a network namespace: unshare -n as root, unshare -rn for a user.
bool NamespaceCommand(std::string& command, std::string& why)
{
    // For a plain user, -r maps the user to root inside a new user namespace, which gives the
    // right to set up links there. Running `true` in it shows whether the system allows this at
    // all.
    command = ::getuid() == 0 ? "unshare -n" : "unshare -rn";
    const int status = std::system((command + " true >/dev/null 2>&1").c_str());
    if (status == 0)
        return true;
    why = "no network namespace can be made here (" + command + " fails)";
    return false;
}

void BringLoopbackUp()
{
    // A new network namespace starts with its loopback down, and both the camera and the SDK talk
    // over 127.0.0.1.
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    // The flags are read first so that IFF_UP is added to those already set instead of replacing
    // them.
    if (fd >= 0 && ::ioctl(fd, SIOCGIFFLAGS, &request) == 0) {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        ::ioctl(fd, SIOCSIFFLAGS, &request);
    }
    if (fd >= 0)
        ::close(fd);
}

// A camera behind NAT names its private address in its stream URIs, which does not answer: the stream is
// read at the dialled address with the URI's port and path. The test runs itself again inside a network
// namespace it made, where the private address leads nowhere (a dummy link where one can be made).
TEST_F(TalpinCamera, AStreamUriOnAnAddressThatDoesNotAnswerIsReadAtTheDialledAddress)
{
    constexpr char kInside[] = "KORVI_TALPIN_IN_NAMESPACE";
    // The variable marks the inner run. The outer run starts it, reports its result and returns;
    // without the mark each run would start another.
    if (!std::getenv(kInside)) {
        std::string unshare;
        std::string why;
        if (!NamespaceCommand(unshare, why))
            GTEST_SKIP() << why;
        // readlink adds no terminator; the zeroed array and the length of one less provide it.
        char self[4096] = {};
        ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
        const std::string command =
            unshare +
            " sh -c '(ip link add nat0 type dummy && ip addr add 192.168.77.1/24 dev nat0 && ip link set "
            "nat0 up) >/dev/null 2>&1; " +
            kInside + "=1 exec " + self +
            " --gtest_filter=TalpinCamera.AStreamUriOnAnAddressThatDoesNotAnswerIsReadAtTheDialledAddress'";
        const int status = std::system(command.c_str());
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run inside the namespace failed";
        return;
    }
    BringLoopbackUp();
    StartCamera({"--stream-host", "192.168.77.10", "--no-audio"});
    int32_t error = 0;
    const int32_t login = Login("secret", &error);
    ASSERT_GT(login, 0) << error;
    ExpectPictures(login, 0, 640, 480, false);
}

// A strict server names a session timeout of 4 s and closes a session that hears nothing for so long: the
// stream is kept by GET_PARAMETER, or by OPTIONS where the server offers no GET_PARAMETER, at half that,
// and never opened again. (With no timeout named, libavformat keeps to 60 s and asks every 30 s.)
TEST(TalpinKeepAlive, AStrictServerKeepsTheStreamThatSendsKeepAlives)
{
    const struct
    {
        bool getParameter;
        const char* keepAlive;
    } cases[] = {{true, "GET_PARAMETER"}, {false, "OPTIONS"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keepAlive);
        auto sim = StartDevSim(1, [&](int i, DevsimDeviceConfig& d) {
            d = TestDevice(i);
            d.vendorType = 1;
            d.channels.assign(1, DevsimChannel{});
            // Half of 4 s means a keep-alive about every 2 s, so the three awaited below come
            // within some six seconds, far inside the limit of 60000 ms.
            d.rtspTimeoutSeconds = 4;
            d.rtspExpire = true;
            d.rtspGetParameter = c.getParameter;
        });
        ASSERT_TRUE(sim);
        ASSERT_EQ(ONVIF_SDK_Init(), 1);
        int32_t error = 0;
        const int32_t login = ONVIF_SDK_Login(sim->DeviceAddress(0).c_str(), sim->DevicePort(0), "admin",
                                              "admin", 0, 0, 0, &error);
        ASSERT_GT(login, 0) << error;
        Received got;
        EZ_SDK_REALPLAY_REQ req{};
        const int32_t play = ONVIF_SDK_StartRealPlay(login, req, &Received::Take, &got);
        ASSERT_GT(play, 0);
        // What the server heard after PLAY.
        auto heard = [&] {
            // Takes a new copy of the log at each call and gives what follows the first PLAY, or
            // nothing while there is none. A reopened session would leave its own requests in that
            // part.
            const std::vector<std::string> log = sim->RtspLog(0);
            const auto play = std::find(log.begin(), log.end(), "PLAY");
            return std::vector<std::string>(play == log.end() ? log.end() : play + 1, log.end());
        };
        EXPECT_TRUE(WaitFor(
            [&] {
                const std::vector<std::string> now = heard();
                return std::count(now.begin(), now.end(), c.keepAlive) >= 3;
            },
            60000))
            << "three keep-alives";
        // Taken before the play is stopped, since closing the session would add requests of its
        // own.
        const std::vector<std::string> after = heard();
        EXPECT_EQ(std::count(after.begin(), after.end(), std::string(c.keepAlive)),
                  static_cast<std::ptrdiff_t>(after.size()))
            << "keep-alives alone: the session was never closed nor opened again";
        EXPECT_TRUE(got.WaitVideo(got.Count() + 10)) << "pictures go on";
        EXPECT_EQ(ONVIF_SDK_StopRealPlay(play), 1);
        EXPECT_EQ(ONVIF_SDK_Logout(login), 1);
        // This test has no fixture, so each round pairs its own ONVIF_SDK_Init with a clean-up.
        ONVIF_SDK_CleanUp();
    }
}

} // namespace
