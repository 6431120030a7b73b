/*
 * Converts a private-format recording to AVI through libavformat, reading the source twice. Open
 * surveys the whole file for its size, coding, picture size, frame rate and audio, since the
 * streams must be declared before the header is written; the target is not touched yet. Run, to be
 * called only after Open has succeeded, creates the target, copies the frames in as packets
 * without recoding them and reports progress.
 */
#include "CAviRemuxer.h"

#include "G711Alaw.h"
#include "PrivateFrameSplitter.h"

#include <QFile>

#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace {

constexpr std::size_t kBlock = 1 << 20;

} // namespace

CAviRemuxer::~CAviRemuxer()
{
    if (m_source)
        std::fclose(m_source);
    if (m_out) {
        // Freeing the context releases its streams but not the file behind pb, which has to be
        // closed first.
        if (m_out->pb)
            avio_closep(&m_out->pb);
        avformat_free_context(m_out);
    }
}

bool CAviRemuxer::Open(const char* pSource, const char* pTarget)
{
    m_source = std::fopen(pSource, "rb");
    m_target = QString::fromLocal8Bit(pTarget);
    return m_source && !m_target.isEmpty() && Survey();
}

bool CAviRemuxer::Survey()
{
    CPrivateFrameSplitter splitter(CPrivateFrameSplitter::kLargestFrame);
    std::vector<uint8_t> block(kBlock);
    std::size_t got;
    while ((got = std::fread(block.data(), 1, block.size(), m_source)) > 0) {
        m_nSize += got;
        splitter.Input(block.data(), got);
        CPrivateFrameSplitter::Frame f;
        while (splitter.Next(f)) {
            if (f.nMarker == CPrivateFrameSplitter::Marker_Audio)
                m_bAudio = true;
            // The first key frame with a recognised coding settles the format; while m_nCoding is
            // negative, the next one is tried.
            if (f.nMarker == CPrivateFrameSplitter::Marker_Key && m_nCoding < 0) {
                const KeyFrameInfo info = ReadKeyFrameHeader(f.pHeader);
                m_nCoding = DetectVideoCoding(f.pContent, f.nContentLen);
                m_nWidth = info.nWidth;
                m_nHeight = info.nHeight;
                if (info.nFrameRate > 0)
                    m_nFrameRate = info.nFrameRate;
            }
        }
    }
    // Back to the start for Run; rewind also clears the end-of-file state.
    std::rewind(m_source);
    return m_nCoding > 0 && m_nWidth > 0 && m_nHeight > 0;
}

bool CAviRemuxer::StartOutput()
{
    const QByteArray target = m_target.toLocal8Bit();
    if (avformat_alloc_output_context2(&m_out, nullptr, "avi", target.constData()) < 0)
        return false;
    m_video = avformat_new_stream(m_out, nullptr);
    if (!m_video)
        return false;
    m_video->codecpar->codec_type = AVMEDIA_TYPE_VIDEO;
    const bool h265 = m_nCoding == kCodingH265;
    m_video->codecpar->codec_id = h265 ? AV_CODEC_ID_HEVC : AV_CODEC_ID_H264;
    // The AVI muxer finds no tag of its own for H.265 and writes 0, which players read as raw video.
    m_video->codecpar->codec_tag = h265 ? MKTAG('H', 'E', 'V', 'C') : MKTAG('H', '2', '6', '4');
    m_video->codecpar->width = m_nWidth;
    m_video->codecpar->height = m_nHeight;
    m_video->time_base = AVRational{1, m_nFrameRate};
    if (m_bAudio) {
        m_audio = avformat_new_stream(m_out, nullptr);
        if (!m_audio)
            return false;
        m_audio->codecpar->codec_type = AVMEDIA_TYPE_AUDIO;
        m_audio->codecpar->codec_id = AV_CODEC_ID_PCM_ALAW;
        m_audio->codecpar->sample_rate = kAlawRate;
        av_channel_layout_default(&m_audio->codecpar->ch_layout, 1);
        m_audio->time_base = AVRational{1, kAlawRate};
    }
    return avio_open(&m_out->pb, target.constData(), AVIO_FLAG_WRITE) >= 0 &&
           avformat_write_header(m_out, nullptr) >= 0;
}

bool CAviRemuxer::Run(ConvertProgressFun fun, intptr_t nUser)
{
    // Held to 32 bits for the callback. For a larger source the progress reports stop once done
    // reaches this limit.
    const uint32_t total = uint32_t(std::min<uint64_t>(m_nSize, UINT32_MAX));
    bool ok = StartOutput();
    CPrivateFrameSplitter splitter(CPrivateFrameSplitter::kLargestFrame);
    std::vector<uint8_t> block(kBlock);
    AVPacket* packet = av_packet_alloc();
    int64_t videoPts = 0;
    int64_t audioPts = 0;
    bool started = false;
    uint64_t done = 0;
    std::size_t got;
    while (ok && packet && (got = std::fread(block.data(), 1, block.size(), m_source)) > 0) {
        done += got;
        splitter.Input(block.data(), got);
        CPrivateFrameSplitter::Frame f;
        while (ok && splitter.Next(f)) {
            const bool key = f.nMarker == CPrivateFrameSplitter::Marker_Key;
            // Frames ahead of the first key frame are dropped, as they cannot be decoded without
            // it.
            started = started || key;
            if (!started || f.nContentLen == 0)
                continue;
            // Frees the data of a packet that was filled and then passed over by the last continue
            // below; a written packet is already blank.
            av_packet_unref(packet);
            if (av_new_packet(packet, int(f.nContentLen)) < 0)
                break;
            std::copy(f.pContent, f.pContent + f.nContentLen, packet->data);
            if (f.nMarker == CPrivateFrameSplitter::Marker_Audio && m_audio) {
                packet->stream_index = m_audio->index;
                // One A-law byte is one sample, so a 320-byte frame moves the audio clock on by
                // 320 ticks. Both clocks are rescaled because writing the header may change a
                // stream's time_base.
                packet->pts = packet->dts =
                    av_rescale_q(audioPts, AVRational{1, kAlawRate}, m_audio->time_base);
                audioPts += f.nContentLen;
            } else if (key || f.nMarker == CPrivateFrameSplitter::Marker_Video) {
                packet->stream_index = m_video->index;
                packet->pts = packet->dts =
                    av_rescale_q(videoPts++, AVRational{1, m_nFrameRate}, m_video->time_base);
                packet->flags = key ? AV_PKT_FLAG_KEY : 0;
            } else {
                continue;
            }
            ok = av_interleaved_write_frame(m_out, packet) >= 0;
        }
        // A report with done equal to total is kept for the end. A source of 2.5 MiB reports after
        // 1 and 2 MiB, and the last block stays silent.
        if (fun && done < total)
            fun(uint32_t(done), total, nUser);
    }
    av_packet_free(&packet);
    // The trailer completes the index and sizes, so it has to precede closing the file.
    if (ok)
        ok = av_write_trailer(m_out) >= 0;
    if (m_out && m_out->pb) {
        // The close stands first so that it runs even after a failure; its own result counts too,
        // as it flushes the last bytes. A target that could not be opened has no pb and is not
        // removed.
        ok = avio_closep(&m_out->pb) >= 0 && ok;
        if (!ok)
            QFile::remove(m_target);
    }
    if (fun) {
        if (ok)
            fun(total, total, nUser);
        else
            fun(kConvertFailed, 0, nUser);
    }
    return ok;
}
