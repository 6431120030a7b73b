#include "CPlayPort.h"

#include "AviFrameIndex.h"
#include "ByteOrder.h"
#include "CAudioIo.h"
#include "G711Alaw.h"

#include <QDateTime>
#include <QImage>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/buffer.h>
#include <libavutil/frame.h>
#include <libavutil/imgutils.h>
}

namespace {

using namespace std::chrono_literals;

// A held picture is looked at again this often: its window's taking it may come between the look and the
// wait.
constexpr auto kHeldWait = 50ms;
constexpr std::size_t kFileScanBlock = 1 << 20;
constexpr std::size_t kPoolShareOfFrame = 2;
// Lengths of the private frame headers made for the frames of an AVI file.
constexpr std::size_t kAviKeyHeader = 16;
constexpr std::size_t kAviFrameHeader = 8;
// How far a decode thread's nice value lies above the thread that started it: where the cores are short,
// decoding, which can drop frames, yields to drawing and to the readers of the sockets, which cannot.
constexpr int kDecodeNice = 10;
constexpr int kLowestNice = 19;

void LowerDecodePriority()
{
    pthread_setname_np(pthread_self(), "play decode");
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(gettid()));
    if (errno == 0)
        setpriority(PRIO_PROCESS, id_t(gettid()), std::min(nice + kDecodeNice, kLowestNice));
}

int64_t LocalEpoch(const KeyFrameInfo& info)
{
    const QDateTime t(QDate(info.nYear, info.nMonth, info.nDay),
                      QTime(info.nHour, info.nMinute, info.nSecond));
    return t.isValid() ? t.toSecsSinceEpoch() : 0;
}

bool IsVideo(uint8_t marker)
{
    return marker == CPrivateFrameSplitter::Marker_Key || marker == CPrivateFrameSplitter::Marker_Video;
}

// Plain Annex B data rather than the private frame format.
bool LooksRaw(const uint8_t* p, std::size_t n)
{
    if (IsPrivateFrameStart(p, n))
        return false;
    return (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 0 && p[3] == 1) ||
           (n >= 4 && p[0] == 0 && p[1] == 0 && p[2] == 1 && p[3] < 0x80);
}

// The decoded planes by reference, with the part and colour adjustments the scaler would apply.
PlanePicture Planes(const AVFrame* frame, const QRect& region, const PlayColor& color)
{
    PlanePicture planes;
    // A frame that owns no buffer, as a caller's YUV, is copied once here; a decoded one is not.
    planes.frame.reset(av_frame_clone(frame), [](AVFrame* f) { av_frame_free(&f); });
    if (!planes.frame)
        return {};
    if (region.isValid()) {
        const QRectF part = QRectF(region.x(), region.y(), region.width(), region.height())
                                .intersected(QRectF(0, 0, CPlayPort::kRegionSpace, CPlayPort::kRegionSpace));
        if (!part.isEmpty())
            planes.crop =
                QRectF(part.x() / CPlayPort::kRegionSpace, part.y() / CPlayPort::kRegionSpace,
                       part.width() / CPlayPort::kRegionSpace, part.height() / CPlayPort::kRegionSpace);
    }
    planes.fBrightness = float(color.nBrightness - PlayColor::kNeutral) / 255.0f;
    planes.fContrast = float(color.nContrast) / PlayColor::kNeutral;
    planes.fSaturation = float(color.nSaturation) / PlayColor::kNeutral;
    return planes;
}

// Scales into an image of the given size; null when the picture cannot be converted.
QImage ScaleToImage(const AVFrame& frame, const QRect& region, QSize size, QImage::Format format,
                    AVPixelFormat avFormat, const PlayColor& color, CFrameScaler& scaler,
                    CCanvasPool* pool = nullptr)
{
    QImage image = pool ? pool->Take(size, format) : QImage(size, format);
    if (image.isNull() || !scaler.Scale(frame, region, color, CCanvasPool::Pixels(image),
                                        int(image.bytesPerLine()), size, avFormat))
        return {};
    return image;
}

} // namespace

CPlayPort::CPlayPort(int nPort) : m_nPort(nPort), m_held(av_frame_alloc()), m_last(av_frame_alloc()) {}

CPlayPort::~CPlayPort()
{
    Stop();
    DropChunks();
    StopDataRecord();
    if (m_file)
        std::fclose(m_file);
    av_frame_free(&m_held);
    av_frame_free(&m_last);
}

bool CPlayPort::OpenStream(std::size_t nPoolBytes)
{
    std::lock_guard lock(m_mtx);
    if (m_bOpen || nPoolBytes == 0)
        return false;
    // A frame is put together while the stream goes on into the same pool, so one may take at most half
    // of it; a header claiming more is a stray one, dropped at once instead of holding up the window
    // until the pool has filled behind it.
    m_splitter = std::make_unique<CPrivateFrameSplitter>(nPoolBytes, nPoolBytes / kPoolShareOfFrame);
    m_nPool = nPoolBytes;
    m_nRawMode = -1;
    m_bOpen = true;
    return true;
}

bool CPlayPort::OpenFile(const QString& path)
{
    std::lock_guard lock(m_mtx);
    if (m_bOpen)
        return false;
    std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!file)
        return false;
    if (!IndexAviFile(file)) {
        std::rewind(file);
        CPrivateFrameSplitter scanner(CPrivateFrameSplitter::kLargestFrame);
        std::vector<uint8_t> block(kFileScanBlock);
        std::size_t got;
        while ((got = std::fread(block.data(), 1, block.size(), file)) > 0) {
            scanner.Input(block.data(), got);
            CPrivateFrameSplitter::Frame f;
            while (scanner.Next(f)) {
                m_index.push_back({f.nOffset, uint32_t(f.nHeaderLen), f.nContentLen, f.nMarker});
                if (IsVideo(f.nMarker))
                    m_videoEntries.push_back(m_index.size() - 1);
            }
        }
    }
    const bool hasKey = std::any_of(m_index.begin(), m_index.end(), [](const IndexEntry& e) {
        return e.nMarker == CPrivateFrameSplitter::Marker_Key;
    });
    if (!hasKey) {
        std::fclose(file);
        m_index.clear();
        m_videoEntries.clear();
        return false;
    }
    std::fseek(file, 0, SEEK_END);
    m_nFileSize = uint64_t(std::ftell(file));
    m_file = file;
    m_bFile = true;
    m_bOpen = true;
    m_nMode = 1;
    m_nEntry = 0;
    m_nNextVideo = 0;
    m_nShownVideo = 0;
    m_nSilentUntil = 0;
    m_bEndReported = false;
    m_bRefReported = false;
    return true;
}

bool CPlayPort::Play(uintptr_t wid)
{
    {
        std::lock_guard lock(m_mtx);
        if (!m_bOpen)
            return false;
        m_bPaused = false;
        m_nSteps = 0;
    }
    if (m_thread.joinable()) {
        m_cv.notify_all();
        return true;
    }
    auto target = CDrawTarget::Attach(m_nPort, wid);
    // A picture held back while the window was busy goes as soon as it took the last one; the
    // target may outlive the port, the condition shares its life.
    target->SetOnTaken([wake = m_wake] {
        if (wake->bHeld)
            wake->cv.notify_all();
    });
    {
        std::lock_guard lock(m_picMtx);
        target->SetDrawFun(m_drawFun, m_pDrawUser);
        m_target = target;
    }
    m_bStop = false;
    m_due = std::chrono::steady_clock::now();
    m_thread = std::thread(&CPlayPort::Run, this);
    return true;
}

void CPlayPort::Stop()
{
    {
        // Under the lock, so the decode thread cannot miss it between its look and its wait.
        std::lock_guard lock(m_mtx);
        m_bStop = true;
    }
    m_cv.notify_all();
    if (m_thread.joinable())
        m_thread.join();
    std::shared_ptr<CDrawTarget> target;
    {
        std::lock_guard lock(m_picMtx);
        target.swap(m_target);
    }
    if (target)
        target->Detach();
    m_bSound = false;
}

void CPlayPort::SetRender(bool bRender)
{
    std::lock_guard lock(m_picMtx);
    m_bRender = bRender;
    // The picture left in the window would cover whatever draws there instead.
    if (m_target)
        m_target->SetWithdrawn(!bRender);
}

void CPlayPort::Close()
{
    Stop();
    std::lock_guard lock(m_mtx);
    m_bOpen = false;
    DropChunks();
    m_splitter.reset();
    m_raw.clear();
    m_nQueuedFrames = 0;
    m_nRawMode = -1;
    if (m_file)
        std::fclose(m_file);
    m_file = nullptr;
    m_bFile = false;
    m_index.clear();
    m_videoEntries.clear();
    m_nSpeedShift = 0;
    m_nMode = 0;
    m_bPaused = false;
    m_nSteps = 0;
    m_nEntry = 0;
    m_nNextVideo = 0;
    m_nShownVideo = 0;
    m_decoder.Reset();
    // The next stream starts from nothing: no picture, size, time or coding of this one survives.
    m_nCoding = kCodingH264;
    m_nFrameRate = kDefaultFrameRate;
    m_nKeyTime = 0;
    m_nFramesSinceKey = 0;
    m_bSkipToKey = false;
    m_bShowBehind = false;
    m_bDroppedLastGroup = false;
    m_nHeldReplaced = 0;
    m_showMeter.Reset();
    m_nStamp = 0;
    std::lock_guard pic(m_picMtx);
    av_frame_unref(m_last);
}

bool CPlayPort::InputData(const uint8_t* pData, std::size_t nLen)
{
    if (!pData || nLen == 0 || nLen > CPrivateFrameSplitter::kLargestFrame)
        return false;
    // Copied outside the lock, so the decode thread never waits for it, into a pooled buffer padded as
    // the decoder wants.
    AVBufferRef* chunk = IsPrivateFrameStart(pData, nLen) ? m_packets.Take(nLen) : nullptr;
    if (chunk)
        std::memcpy(chunk->data, pData, nLen);
    {
        std::lock_guard lock(m_mtx);
        if (!m_bOpen || m_bFile) {
            av_buffer_unref(&chunk);
            return false;
        }
        if (m_nRawMode < 0)
            m_nRawMode = LooksRaw(pData, nLen) ? 1 : 0;
        if (m_nRawMode == 1) {
            av_buffer_unref(&chunk);
            if (nLen > m_nPool - std::min(m_nPool, m_raw.size()))
                return false;
            m_raw.insert(m_raw.end(), pData, pData + nLen);
        } else if (chunk) {
            if (nLen > m_nPool - std::min(m_nPool, m_nChunkBytes + m_splitter->Held())) {
                av_buffer_unref(&chunk);
                return false;
            }
            m_chunks.push_back({chunk, nLen});
            m_nChunkBytes += nLen;
        } else {
            // Bytes that continue a frame: only the splitter can join them, behind what waits before them.
            for (Chunk& c : m_chunks)
                m_splitter->Input(c.pBuf->data, c.nLen);
            DropChunks();
            if (!m_splitter->Input(pData, nLen))
                return false;
        }
        ++m_nQueuedFrames;
    }
    m_cv.notify_one();
    std::lock_guard lock(m_recMtx);
    if (m_aviRecord)
        m_aviRecord->Input(pData, nLen);
    else if (m_record)
        std::fwrite(pData, 1, nLen, m_record);
    return true;
}

bool CPlayPort::RenderYUV420(const uint8_t* pData, int nWidth, int nHeight)
{
    if (!pData || nWidth <= 0 || nHeight <= 0 || nWidth > 8192 || nHeight > 8192)
        return false;
    AVFrame* frame = av_frame_alloc();
    if (!frame)
        return false;
    frame->width = nWidth;
    frame->height = nHeight;
    frame->format = AV_PIX_FMT_YUV420P;
    av_image_fill_arrays(frame->data, frame->linesize, pData, AV_PIX_FMT_YUV420P, nWidth, nHeight, 1);
    Present(frame, false);
    Offer(frame);
    av_frame_free(&frame);
    return true;
}

void CPlayPort::Run()
{
    LowerDecodePriority();
    std::vector<uint8_t> frame;
    std::unique_lock lock(m_mtx);
    while (!m_bStop) {
        if (m_bFile) {
            DrawHeld(lock);
            RunFile(lock);
            continue;
        }
        CPrivateFrameSplitter::Frame info;
        bool bRaw = false;
        AVBufferRef* chunk = nullptr;
        if ((m_bPaused && m_nSteps == 0) || !TakeStreamFrame(frame, info, bRaw, chunk)) {
            DrawHeld(lock);
            IdleWait(lock);
            continue;
        }
        const bool video = bRaw || IsVideo(info.nMarker);
        if (video && m_nSteps > 0)
            --m_nSteps;
        const uint32_t allowance = uint32_t(m_nDisplayBuf * (1 + m_nFluency));
        const bool behind = m_nMode == 0 && m_nQueuedFrames > allowance;
        // A window that dropped the end of its last group lets twice as much queue up before it drops again,
        // so under overload the dropped groups go round a grid's windows instead of staying with a few.
        const bool dropGroup = behind && (!m_bDroppedLastGroup || m_nQueuedFrames > 2 * allowance);
        // Behind the source in real time: the frames up to the next key frame are dropped undecoded, so a
        // window short of time still shows every key frame and what it can of each group after it, rather
        // than decoding everything and drawing nothing until it catches up.
        if (!bRaw && video && SkipVideo(info.nMarker, dropGroup)) {
            ++m_nFramesSinceKey;
            av_buffer_unref(&chunk);
            continue;
        }
        lock.unlock();
        if (bRaw) {
            m_decoder.DecodeStream(frame.data(), frame.size(), [&](AVFrame* f) { Present(f, !behind); });
        } else if (chunk) {
            HandleFrame(info.pHeader, info.nHeaderLen, info.pContent, info.nContentLen, info.nMarker, false,
                        !behind || video, chunk);
            av_buffer_unref(&chunk);
        } else {
            HandleFrame(frame.data(), info.nHeaderLen, frame.data() + info.nHeaderLen, info.nContentLen,
                        info.nMarker, info.nSkipped > 0, !behind || video);
        }
        lock.lock();
        if (video && m_nMode == 1)
            Pace(lock);
    }
    av_frame_unref(m_held);
    m_wake->bHeld = false;
}

bool CPlayPort::SkipVideo(uint8_t nMarker, bool bDropGroup)
{
    if (nMarker == CPrivateFrameSplitter::Marker_Key) {
        // A group decoded whole while the window took every picture in time: it caught up.
        if (!m_bSkipToKey)
            m_bShowBehind = false;
        m_bDroppedLastGroup = m_bSkipToKey;
        m_bSkipToKey = false;
        m_nHeldReplaced = 0;
        return false;
    }
    if (m_nMode != 0 || m_bSkipToKey)
        return m_bSkipToKey;
    // Pictures the screen never shows are decoding wasted on a short machine: such a window takes the
    // same path as one whose frames queue up, so the shortage lowers the work.
    std::shared_ptr<CDrawTarget> target = Target();
    if (!m_bShowBehind && target && m_bRender &&
        m_showMeter.Behind(CShowMeter::Clock::now(), m_nFrameRate, target->Superseded())) {
        m_bShowBehind = true;
        m_showMeter.Reset();
        m_bSkipToKey = true;
    }
    // Once behind, a picture is decoded only while none waits for the window beside the one on its way;
    // one that dropped the end of its last group goes on until a waiting picture was replaced, so the
    // dropped groups go round the grid.
    if (bDropGroup || (m_bShowBehind && m_held->data[0] && (!m_bDroppedLastGroup || m_nHeldReplaced > 0)))
        m_bSkipToKey = true;
    return m_bSkipToKey;
}

void CPlayPort::IdleWait(std::unique_lock<std::mutex>& lock)
{
    if (m_bStop)
        return;
    // Without a picture held back, only new data, a command or the stop gives work, and each wakes it.
    if (m_held->data[0])
        m_cv.wait_for(lock, kHeldWait);
    else
        m_cv.wait(lock);
}

void CPlayPort::DrawHeld(std::unique_lock<std::mutex>& lock)
{
    if (!m_held->data[0] || WindowBusy())
        return;
    lock.unlock();
    if (m_bRender)
        Draw(m_held, m_scaler, &m_canvases);
    av_frame_unref(m_held);
    m_wake->bHeld = false;
    lock.lock();
}

std::shared_ptr<CDrawTarget> CPlayPort::Target() const
{
    std::lock_guard lock(m_picMtx);
    return m_target;
}

bool CPlayPort::WindowBusy() const
{
    std::shared_ptr<CDrawTarget> target = Target();
    return target && m_bRender && target->Busy();
}

bool CPlayPort::TakeStreamFrame(std::vector<uint8_t>& frame, CPrivateFrameSplitter::Frame& info, bool& bRaw,
                                AVBufferRef*& chunk)
{
    if (m_nRawMode == 1) {
        if (m_raw.empty())
            return false;
        frame.swap(m_raw);
        m_raw.clear();
        m_nQueuedFrames = 0;
        bRaw = true;
        return true;
    }
    if (!m_splitter)
        return false;
    if (!m_splitter->Next(info)) {
        if (m_chunks.empty())
            return false;
        const Chunk next = m_chunks.front();
        m_chunks.pop_front();
        m_nChunkBytes -= next.nLen;
        if (m_splitter->Held() == 0 && m_splitter->IsWholeFrame(next.pBuf->data, next.nLen, info)) {
            chunk = next.pBuf;
            if (m_nQueuedFrames > 0)
                --m_nQueuedFrames;
            return true;
        }
        m_splitter->Input(next.pBuf->data, next.nLen);
        AVBufferRef* done = next.pBuf;
        av_buffer_unref(&done);
        if (!m_splitter->Next(info))
            return false;
    }
    frame.assign(info.pHeader, info.pHeader + info.nHeaderLen + info.nContentLen);
    if (m_nQueuedFrames > 0)
        --m_nQueuedFrames;
    return true;
}

void CPlayPort::DropChunks()
{
    for (Chunk& c : m_chunks)
        av_buffer_unref(&c.pBuf);
    m_chunks.clear();
    m_nChunkBytes = 0;
}

bool CPlayPort::IndexAviFile(std::FILE* file)
{
    std::vector<AviFrame> frames;
    int frameRate = 0;
    if (!IndexAviFrames(file, frames, frameRate))
        return false;
    // The key frame header carries the rate in five bits.
    m_nAviFrameRate = std::clamp(frameRate, 1, 31);
    for (const AviFrame& f : frames) {
        const bool key = f.bKey;
        m_index.push_back({f.nOffset, uint32_t(key ? kAviKeyHeader : kAviFrameHeader), f.nLen,
                           key ? CPrivateFrameSplitter::Marker_Key : CPrivateFrameSplitter::Marker_Video,
                           true, f.nPackedTime});
        m_videoEntries.push_back(m_index.size() - 1);
    }
    return true;
}

bool CPlayPort::ReadFileFrame(std::size_t nIndex, std::vector<uint8_t>& frame)
{
    const IndexEntry& e = m_index[nIndex];
    frame.assign(e.nHeaderLen + e.nContentLen, 0);
    if (e.bMadeHeader) {
        uint8_t* h = frame.data();
        h[2] = 1;
        h[3] = e.nMarker;
        if (e.nMarker == CPrivateFrameSplitter::Marker_Key) {
            h[5] = uint8_t(m_nAviFrameRate);
            WriteLe32(h + 8, e.nPackedTime);
            WriteLe32(h + 12, e.nContentLen);
        } else {
            WriteLe32(h + 4, e.nContentLen);
        }
    }
    const std::size_t at = e.bMadeHeader ? e.nHeaderLen : 0;
    return std::fseek(m_file, long(e.nOffset), SEEK_SET) == 0 &&
           std::fread(frame.data() + at, 1, frame.size() - at, m_file) == frame.size() - at;
}

void CPlayPort::RunFile(std::unique_lock<std::mutex>& lock)
{
    if (!m_bRefReported) {
        m_bRefReported = true;
        PlayFileEndFun fun;
        void* user;
        {
            std::lock_guard pic(m_picMtx);
            fun = m_fileRefFun;
            user = m_pFileRefUser;
        }
        if (fun) {
            lock.unlock();
            fun(m_nPort, user);
            lock.lock();
        }
    }
    if (m_bPaused && m_nSteps == 0) {
        IdleWait(lock);
        return;
    }
    if (m_nEntry >= m_index.size()) {
        if (!m_bEndReported) {
            m_bEndReported = true;
            PlayFileEndFun fun;
            void* user;
            {
                std::lock_guard pic(m_picMtx);
                fun = m_fileEndFun;
                user = m_pFileEndUser;
            }
            if (fun) {
                lock.unlock();
                fun(m_nPort, user);
                lock.lock();
            }
        }
        IdleWait(lock);
        return;
    }
    const std::size_t entry = m_nEntry++;
    const IndexEntry e = m_index[entry];
    const bool video = IsVideo(e.nMarker);
    const std::size_t videoNo = video ? m_nNextVideo++ : 0;
    const bool show = !video ? m_nNextVideo > m_nSilentUntil : videoNo >= m_nSilentUntil;
    if (video && show) {
        m_nShownVideo = videoNo;
        if (m_nSteps > 0)
            --m_nSteps;
    }
    std::vector<uint8_t> frame;
    const bool read = ReadFileFrame(entry, frame);
    lock.unlock();
    if (read)
        HandleFrame(frame.data(), e.nHeaderLen, frame.data() + e.nHeaderLen, e.nContentLen, e.nMarker, false,
                    show);
    lock.lock();
    if (video && show && !m_bPaused)
        Pace(lock);
}

void CPlayPort::Pace(std::unique_lock<std::mutex>& lock)
{
    const int fps = std::clamp(m_nFrameRate, 1, 60);
    auto interval = std::chrono::microseconds(1000000 / fps);
    interval = m_nSpeedShift >= 0 ? interval / (1 << m_nSpeedShift) : interval * (1 << -m_nSpeedShift);
    const auto now = std::chrono::steady_clock::now();
    m_due = std::max(m_due + interval, now - 10 * interval);
    m_cv.wait_until(lock, m_due, [this] { return m_bStop.load(); });
}

void CPlayPort::HandleFrame(const uint8_t* pHeader, std::size_t nHeaderLen, const uint8_t* pContent,
                            std::size_t nContentLen, uint8_t nMarker, bool bResynced, bool bShow,
                            AVBufferRef* pOwner)
{
    (void)nHeaderLen;
    if (bResynced)
        m_decoder.Reset();
    const bool key = nMarker == CPrivateFrameSplitter::Marker_Key;
    if (key) {
        const KeyFrameInfo info = ReadKeyFrameHeader(pHeader);
        if (info.nFrameRate > 0)
            m_nFrameRate = info.nFrameRate;
        m_nKeyTime = LocalEpoch(info);
        m_nFramesSinceKey = 0;
    } else if (nMarker == CPrivateFrameSplitter::Marker_Video) {
        ++m_nFramesSinceKey;
    } else {
        if (nMarker == CPrivateFrameSplitter::Marker_Audio && bShow && m_bSound)
            PlaySound(pContent, nContentLen);
        else if (nMarker == CPrivateFrameSplitter::Marker_Info)
            TellInfoFrame(pContent, nContentLen);
        return;
    }
    m_nStamp = uint32_t(m_nKeyTime + m_nFramesSinceKey / std::max(1, m_nFrameRate));
    m_decoder.DecodeFrame(
        m_nCoding, key, pContent, nContentLen, [&](AVFrame* f) { Present(f, bShow); }, pOwner);
    if (m_decoder.Coding() > 0)
        m_nCoding = m_decoder.Coding();
}

void CPlayPort::Present(AVFrame* frame, bool bDraw)
{
    PlayDisplayFun fun;
    void* user;
    std::shared_ptr<CDrawTarget> target;
    {
        std::lock_guard lock(m_picMtx);
        av_frame_unref(m_last);
        if (av_frame_ref(m_last, frame) < 0)
            return;
        fun = m_displayFun;
        user = m_pDisplayUser;
        target = m_target;
    }
    if (target)
        target->CountDecoded();
    // Drawn (or held for the next refresh) before it is told, so a caller told of a picture finds it on
    // its way to the window.
    if (bDraw && m_bRender) {
        if (target)
            m_showMeter.Decoded(CShowMeter::Clock::now(), target->Superseded());
        DrawOrHold(frame);
    }
    if (fun && (frame->format == AV_PIX_FMT_YUV420P || frame->format == AV_PIX_FMT_YUVJ420P)) {
        const int size = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, frame->width, frame->height, 1);
        if (size > 0) {
            m_yuv.resize(std::size_t(size));
            av_image_copy_to_buffer(m_yuv.data(), size, frame->data, frame->linesize, AV_PIX_FMT_YUV420P,
                                    frame->width, frame->height, 1);
            fun(m_nPort, m_yuv.data(), size, frame->width, frame->height, m_nStamp, 0, user);
        }
    }
}

void CPlayPort::DrawOrHold(AVFrame* frame)
{
    if (m_held->data[0]) {
        ++m_nHeldReplaced;
        if (std::shared_ptr<CDrawTarget> target = Target())
            target->CountSuperseded();
    }
    av_frame_unref(m_held);
    // Converting a picture the window would replace unseen is wasted: the newest one waits instead. Marked
    // before the look, so a window that takes its picture meanwhile still wakes the thread.
    m_wake->bHeld = true;
    if (WindowBusy() && av_frame_ref(m_held, frame) >= 0)
        return;
    m_wake->bHeld = false;
    Draw(frame, m_scaler, &m_canvases);
}

void CPlayPort::Draw(AVFrame* frame, CFrameScaler& scaler, CCanvasPool* canvases)
{
    std::shared_ptr<CDrawTarget> target;
    PlayColor color;
    QRect region;
    {
        std::lock_guard lock(m_picMtx);
        target = m_target;
        color = m_color;
        region = m_region;
    }
    QSize size;
    if (!target || !target->WantsPicture(size))
        return;
    const CDrawTarget::Takes takes = target->WhatItTakes();
    if (takes == CDrawTarget::Takes_Planes && CFrameScaler::IsPlanar420(frame->format)) {
        if (PlanePicture planes = Planes(frame, region, color); planes.frame)
            target->Offer(std::move(planes));
        return;
    }
    if (takes == CDrawTarget::Takes_Frame) {
        // A frame that owns no buffer, as a caller's YUV, is copied once here; a decoded one is not.
        FramePicture picture{{av_frame_clone(frame), [](AVFrame* f) { av_frame_free(&f); }}, region, color};
        if (picture.frame)
            target->Offer(std::move(picture));
        return;
    }
    QImage image =
        ScaleToImage(*frame, region, size, QImage::Format_RGB32, AV_PIX_FMT_BGRA, color, scaler, canvases);
    if (!image.isNull())
        target->Offer(std::move(image));
}

void CPlayPort::Offer(AVFrame* frame)
{
    CFrameScaler scaler;
    Draw(frame, scaler);
}

void CPlayPort::TellInfoFrame(const uint8_t* pContent, std::size_t nLen)
{
    PlayInfoFrameFun fun;
    void* user;
    {
        std::lock_guard lock(m_picMtx);
        fun = m_infoFun;
        user = m_pInfoUser;
    }
    if (!fun || nLen < kInfoFramePrefix || nLen > std::size_t(INT32_MAX))
        return;
    const auto le32 = [pContent](std::size_t at) {
        return int32_t(uint32_t(pContent[at]) | uint32_t(pContent[at + 1]) << 8 |
                       uint32_t(pContent[at + 2]) << 16 | uint32_t(pContent[at + 3]) << 24);
    };
    fun(m_nPort, le32(4), le32(0), pContent + kInfoFramePrefix, int(nLen - kInfoFramePrefix), user);
}

void CPlayPort::PlaySound(const uint8_t* pAlaw, std::size_t nLen)
{
    std::vector<int16_t> pcm(nLen);
    const int volume = m_nVolume;
    for (std::size_t i = 0; i < nLen; ++i)
        pcm[i] = int16_t(AlawToLinear(pAlaw[i]) * volume / 0xFFFF);
    CAudioIo::Instance().Play(pcm.data(), pcm.size(), kAlawRate);
}

bool CPlayPort::Pause(bool bPause)
{
    {
        std::lock_guard lock(m_mtx);
        if (!m_bOpen)
            return false;
        m_bPaused = bPause;
        m_nSteps = 0;
        m_due = std::chrono::steady_clock::now();
    }
    m_cv.notify_all();
    return true;
}

bool CPlayPort::Fast()
{
    std::lock_guard lock(m_mtx);
    if (!m_bOpen || m_nSpeedShift >= kMaxSpeedShift)
        return false;
    ++m_nSpeedShift;
    return true;
}

bool CPlayPort::Slow()
{
    std::lock_guard lock(m_mtx);
    if (!m_bOpen || m_nSpeedShift <= -kMaxSpeedShift)
        return false;
    --m_nSpeedShift;
    return true;
}

bool CPlayPort::NextFrame()
{
    {
        std::lock_guard lock(m_mtx);
        if (!m_bOpen)
            return false;
        m_bPaused = true;
        ++m_nSteps;
    }
    m_cv.notify_all();
    return true;
}

std::size_t CPlayPort::KeyBefore(std::size_t nVideo) const
{
    for (std::size_t v = std::min(nVideo, m_videoEntries.size() - 1) + 1; v-- > 0;) {
        if (m_index[m_videoEntries[v]].nMarker == CPrivateFrameSplitter::Marker_Key)
            return v;
    }
    return 0;
}

std::size_t CPlayPort::FrameEntry(std::size_t nVideo) const
{
    return m_videoEntries[nVideo];
}

bool CPlayPort::PrevFrame()
{
    {
        std::lock_guard lock(m_mtx);
        if (!m_bFile || m_nShownVideo == 0)
            return false;
        const std::size_t target = m_nShownVideo - 1;
        const std::size_t key = KeyBefore(target);
        m_nEntry = FrameEntry(key);
        m_nNextVideo = key;
        m_nSilentUntil = target;
        m_bPaused = true;
        m_nSteps = 1;
        m_bEndReported = false;
    }
    m_cv.notify_all();
    return true;
}

bool CPlayPort::SetPlayPos(float fPos)
{
    {
        std::lock_guard lock(m_mtx);
        if (!m_bFile || m_videoEntries.empty() || !(fPos >= 0.0f && fPos <= 1.0f))
            return false;
        const std::size_t target =
            std::min(m_videoEntries.size() - 1, std::size_t(fPos * float(m_videoEntries.size() - 1) + 0.5f));
        const std::size_t key = KeyBefore(target);
        m_nEntry = FrameEntry(key);
        m_nNextVideo = key;
        m_nSilentUntil = target;
        m_bEndReported = false;
    }
    m_cv.notify_all();
    return true;
}

float CPlayPort::GetPlayPos() const
{
    std::lock_guard lock(m_mtx);
    if (!m_bFile || m_videoEntries.size() < 2)
        return 0.0f;
    return float(m_nShownVideo) / float(m_videoEntries.size() - 1);
}

bool CPlayPort::SetPlayedTime(uint32_t nSeconds)
{
    float pos;
    {
        std::lock_guard lock(m_mtx);
        if (!m_bFile || m_videoEntries.size() < 2)
            return false;
        const double frame = double(nSeconds) * std::max(1, m_nFrameRate);
        pos = float(std::min(1.0, frame / double(m_videoEntries.size() - 1)));
    }
    return SetPlayPos(pos);
}

void CPlayPort::SetColor(const PlayColor& color)
{
    std::lock_guard lock(m_picMtx);
    m_color.nBrightness = std::clamp(color.nBrightness, 0, kMaxColor);
    m_color.nContrast = std::clamp(color.nContrast, 0, kMaxColor);
    m_color.nSaturation = std::clamp(color.nSaturation, 0, kMaxColor);
    m_color.nHue = std::clamp(color.nHue, 0, kMaxColor);
}

PlayColor CPlayPort::GetColor() const
{
    std::lock_guard lock(m_picMtx);
    return m_color;
}

bool CPlayPort::CatchPic(const QString& path)
{
    AVFrame* frame = av_frame_alloc();
    {
        std::lock_guard lock(m_picMtx);
        if (!frame || !m_last->data[0] || av_frame_ref(frame, m_last) < 0) {
            av_frame_free(&frame);
            return false;
        }
    }
    CFrameScaler scaler;
    const QImage image = ScaleToImage(*frame, QRect(), QSize(frame->width, frame->height),
                                      QImage::Format_RGB888, AV_PIX_FMT_RGB24, PlayColor(), scaler);
    av_frame_free(&frame);
    return !image.isNull() && image.save(path, "BMP");
}

bool CPlayPort::GetPictureSize(int& nWidth, int& nHeight) const
{
    std::lock_guard lock(m_picMtx);
    if (!m_last->data[0])
        return false;
    nWidth = m_last->width;
    nHeight = m_last->height;
    return true;
}

void CPlayPort::SetDisplayRegion(const QRect& rect, bool bEnable)
{
    std::lock_guard lock(m_picMtx);
    m_region = bEnable ? rect : QRect();
}

uint32_t CPlayPort::GetBufferValue(int nKind) const
{
    std::lock_guard lock(m_mtx);
    if (nKind != 1)
        return 0;
    if (m_bFile)
        return uint32_t(m_index.size() - std::min(m_index.size(), m_nEntry));
    return m_nQueuedFrames;
}

uint32_t CPlayPort::SourceRemain() const
{
    std::lock_guard lock(m_mtx);
    if (m_nRawMode == 1)
        return uint32_t(m_raw.size());
    return m_splitter ? uint32_t(m_splitter->Held() + m_nChunkBytes) : 0;
}

void CPlayPort::ResetSource()
{
    std::lock_guard lock(m_mtx);
    if (m_splitter)
        m_splitter->Reset();
    DropChunks();
    m_raw.clear();
    m_nQueuedFrames = 0;
}

bool CPlayPort::Refresh()
{
    AVFrame* frame = av_frame_alloc();
    {
        std::lock_guard lock(m_picMtx);
        if (!frame || !m_last->data[0] || av_frame_ref(frame, m_last) < 0) {
            av_frame_free(&frame);
            return false;
        }
    }
    Offer(frame);
    av_frame_free(&frame);
    return true;
}

bool CPlayPort::StartDataRecord(const QString& path)
{
    std::lock_guard lock(m_recMtx);
    if (m_record || m_aviRecord)
        return false;
    // An AVI path gets a real AVI file; any other path the stream as it arrives.
    if (CAviRecorder::IsAviPath(path)) {
        auto avi = std::make_unique<CAviRecorder>();
        if (!avi->Open(path))
            return false;
        m_aviRecord = std::move(avi);
        return true;
    }
    m_record = std::fopen(path.toLocal8Bit().constData(), "wb");
    return m_record != nullptr;
}

void CPlayPort::StopDataRecord()
{
    std::lock_guard lock(m_recMtx);
    if (m_record)
        std::fclose(m_record);
    m_record = nullptr;
    m_aviRecord.reset();
}

void CPlayPort::SetDisplayFun(PlayDisplayFun fun, void* pUser)
{
    std::lock_guard lock(m_picMtx);
    m_displayFun = fun;
    m_pDisplayUser = pUser;
}

void CPlayPort::SetFileEndFun(PlayFileEndFun fun, void* pUser)
{
    std::lock_guard lock(m_picMtx);
    m_fileEndFun = fun;
    m_pFileEndUser = pUser;
}

void CPlayPort::SetFileRefFun(PlayFileEndFun fun, void* pUser)
{
    std::lock_guard lock(m_picMtx);
    m_fileRefFun = fun;
    m_pFileRefUser = pUser;
}

void CPlayPort::SetInfoFrameFun(PlayInfoFrameFun fun, void* pUser)
{
    std::lock_guard lock(m_picMtx);
    m_infoFun = fun;
    m_pInfoUser = pUser;
}

void CPlayPort::SetDrawFun(PlayDrawFun fun, void* pUser)
{
    std::lock_guard lock(m_picMtx);
    m_drawFun = fun;
    m_pDrawUser = pUser;
    if (m_target)
        m_target->SetDrawFun(fun, pUser);
}
