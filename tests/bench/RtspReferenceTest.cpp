// The RTSP benchmark's references beside Talpin's reader on one camera on loopback (GStreamer's RTSP
// server behind onvif_camera.py): the clip the plain decoders loop and the plain program's camera must
// see the frames and picture sizes the engine's path sees, or their ratios compare unlike work.

#include "CPlainCamera.h"
#include "CRtspSource.h"
#include "PrivateHead.h"
#include "RtspClip.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kWait = std::chrono::seconds(60);
constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr int kGop = 25;
constexpr int kFps = 25;
constexpr int kOpenMs = 10000;

bool HasParameterSets(const uint8_t* p, std::size_t n)
{
    for (std::size_t i = 0; i + 3 < n; ++i) {
        if (p[i] == 0 && p[i + 1] == 0 && p[i + 2] == 1 && (p[i + 3] & 0x1f) == 7)
            return true;
    }
    return false;
}

// What a stream's pictures are, as the test compares them: frames per group and what each decodes to.
struct Groups
{
    std::vector<int> framesPerGroup;
    bool keysCarrySets = true;
    // Frames that did not decode to one picture of the camera's size.
    int unlike = 0;
};

class CDecoder
{
public:
    CDecoder() : m_ctx(avcodec_alloc_context3(avcodec_find_decoder(AV_CODEC_ID_H264)))
    {
        m_ctx->thread_count = 1;
        avcodec_open2(m_ctx, m_ctx->codec, nullptr);
    }
    ~CDecoder()
    {
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_ctx);
    }
    CDecoder(const CDecoder&) = delete;
    CDecoder& operator=(const CDecoder&) = delete;

    // Whether the access unit decodes to exactly one picture of the size.
    bool OnePicture(const uint8_t* p, std::size_t n, QSize size)
    {
        m_packet->data = const_cast<uint8_t*>(p);
        m_packet->size = int(n);
        if (avcodec_send_packet(m_ctx, m_packet) < 0)
            return false;
        int pictures = 0;
        bool sized = true;
        while (avcodec_receive_frame(m_ctx, m_frame) >= 0) {
            ++pictures;
            sized = sized && QSize(m_frame->width, m_frame->height) == size;
            av_frame_unref(m_frame);
        }
        return pictures == 1 && sized;
    }

private:
    AVCodecContext* m_ctx;
    AVPacket* m_packet = av_packet_alloc();
    AVFrame* m_frame = av_frame_alloc();
};

// Adds one access unit, a key frame opening a group.
void Add(Groups& groups, CDecoder& decoder, bool key, const uint8_t* p, std::size_t n, QSize size)
{
    if (key) {
        groups.framesPerGroup.push_back(0);
        groups.keysCarrySets = groups.keysCarrySets && HasParameterSets(p, n);
    }
    if (groups.framesPerGroup.empty())
        return;
    ++groups.framesPerGroup.back();
    groups.unlike += decoder.OnePicture(p, n, size) ? 0 : 1;
}

// One camera on loopback with the options given; its main stream's URL, empty (with a failure) when it did
// not start.
class CCamera
{
public:
    explicit CCamera(const QStringList& options)
    {
        const QString log = m_dir.filePath(QStringLiteral("camera.log"));
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        QStringList{QStringLiteral(KORVI_ONVIF_CAMERA), QStringLiteral("--log"), log,
                                    QStringLiteral("--no-audio"), QStringLiteral("--moving")} +
                            options);
        static const QRegularExpression ready(QStringLiteral("ready http=\\d+ rtsp=(\\d+)"));
        const auto deadline = Clock::now() + kWait;
        while (Clock::now() < deadline && m_process.state() != QProcess::NotRunning) {
            QFile file(log);
            const QRegularExpressionMatch m = file.open(QIODevice::ReadOnly)
                                                  ? ready.match(QString::fromUtf8(file.readAll()))
                                                  : QRegularExpressionMatch();
            if (m.hasMatch()) {
                url = QStringLiteral("rtsp://admin:secret@127.0.0.1:%1/main").arg(m.captured(1));
                return;
            }
            std::this_thread::sleep_for(kPoll);
        }
        ADD_FAILURE() << "the camera did not start (GStreamer's RTSP server, python3-gi and the x264 and RTP "
                         "plug-ins are needed)";
    }
    ~CCamera()
    {
        m_process.terminate();
        m_process.waitForFinished(10000);
    }
    CCamera(const CCamera&) = delete;
    CCamera& operator=(const CCamera&) = delete;

    QString url;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
};

// Talpin's reader over `gops` whole groups: what the engine's decoder is handed.
Groups ThroughTalpin(const QString& url, int gops, QSize& size)
{
    std::mutex mutex;
    std::condition_variable cv;
    std::vector<CRtspSource::Picture> pictures;
    int keys = 0;
    CRtspSource source;
    if (!source.Open(url.toStdString(), kOpenMs)) {
        ADD_FAILURE() << "Talpin could not open " << url.toStdString();
        return {};
    }
    source.Start([&](const CRtspSource::Picture& p) {
        if (p.audio)
            return;
        std::lock_guard lock(mutex);
        keys += p.key;
        pictures.push_back(p);
        cv.notify_all();
    });
    {
        std::unique_lock lock(mutex);
        // One group more than kept, so the last kept one is whole.
        EXPECT_TRUE(cv.wait_for(lock, kWait, [&] { return keys > gops; }));
    }
    source.Stop();
    Groups groups;
    CDecoder decoder;
    size = pictures.empty() ? QSize() : QSize(pictures.front().width, pictures.front().height);
    int seen = 0;
    for (const CRtspSource::Picture& p : pictures) {
        seen += p.key;
        if (seen > gops)
            break;
        const std::size_t head = p.key ? kPrivateKeyHeadSize : kPrivateFrameHeadSize;
        if (p.framed.size() > head)
            Add(groups, decoder, p.key, p.framed.data() + head, p.framed.size() - head, size);
    }
    return groups;
}

TEST(RtspReferenceTest, TheClipThePlainDecodersLoopHoldsTheFramesTalpinHandsTheEngine)
{
    constexpr int kGops = 2;
    // Parameter sets in the stream, and only in the SDP, which both must put in front of key frames.
    const std::vector<QStringList> cameras{{}, {QStringLiteral("--sdp-only-headers")}};
    for (const QStringList& options : cameras) {
        SCOPED_TRACE(options.join(QLatin1Char(' ')).toStdString());
        CCamera camera(options);
        ASSERT_FALSE(camera.url.isEmpty());
        QSize size;
        const Groups talpin = ThroughTalpin(camera.url, kGops, size);
        ASSERT_EQ(talpin.framesPerGroup, std::vector<int>(kGops, kGop));
        ASSERT_EQ(size, QSize(640, 480));
        EXPECT_TRUE(talpin.keysCarrySets);
        EXPECT_EQ(talpin.unlike, 0);

        double kbps = 0;
        const RtspClip::Units clip = RtspClip::Capture(camera.url, kGops, kFps, kbps);
        ASSERT_TRUE(clip);
        Groups reference;
        CDecoder decoder;
        for (const auto& unit : *clip)
            Add(reference, decoder, unit.bKey, unit.bytes.data(), unit.bytes.size(), size);
        EXPECT_EQ(reference.framesPerGroup, talpin.framesPerGroup);
        EXPECT_TRUE(reference.keysCarrySets);
        EXPECT_EQ(reference.unlike, 0);
        EXPECT_GT(kbps, 0);
    }
}

TEST(RtspReferenceTest, ThePlainProgramDecodesEveryFrameOfTheCameraAtItsSize)
{
    CCamera source({});
    ASSERT_FALSE(source.url.isEmpty());
    QSize size;
    ThroughTalpin(source.url, 1, size);
    ASSERT_TRUE(size.isValid());

    const QSize tile(480, 270);
    CPlainCamera camera(source.url, tile);
    ASSERT_TRUE(camera.IsOpen());
    std::atomic<bool> stop{false};
    std::atomic<long long> pictures{0};
    std::thread reader([&] { camera.Run(stop, pictures); });
    // Two whole groups and the start of a third: as many pictures as frames, groups as Talpin cuts them.
    const auto deadline = Clock::now() + kWait;
    while (pictures < 2 * kGop + 1 && Clock::now() < deadline)
        std::this_thread::sleep_for(kPoll);
    stop = true;
    reader.join();
    EXPECT_GE(pictures, 2 * kGop + 1);
    EXPECT_EQ(camera.Decoded(), size);
    EXPECT_GE(camera.Keys(), 3);
    EXPECT_LE(camera.Keys(), (pictures + kGop - 1) / kGop + 1);
}

} // namespace
