/*
 * Reads an RTSP stream until enough key frames have gone by and returns its H.264 packets as
 * access units. Packets gather in one open unit, which a change of time stamp closes; a closed
 * unit is kept only from the first key frame on. The result is shared and read-only, and null when
 * nothing was kept.
 */
#include "RtspClip.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace RtspClip {

namespace {

// Looks for the start code 00 00 01 followed by NAL type 7, a sequence parameter set; a byte of
// 0x67 gives 7 under the mask. Four-byte start codes match by their last three bytes.
bool HasParameterSets(const std::vector<uint8_t>& unit)
{
    for (std::size_t i = 0; i + 3 < unit.size(); ++i) {
        if (unit[i] == 0 && unit[i + 1] == 0 && unit[i + 2] == 1 && (unit[i + 3] & 0x1f) == 7)
            return true;
    }
    return false;
}

} // namespace

Units Capture(const QString& url, int gops, int fps, double& kbps)
{
    kbps = 0;
    AVFormatContext* format = nullptr;
    AVDictionary* options = nullptr;
    av_dict_set(&options, "rtsp_transport", "tcp", 0);
    av_dict_set(&options, "timeout", "5000000", 0);
    const int opened = avformat_open_input(&format, url.toUtf8().constData(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0)
        return {};
    const int video = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    auto units = std::make_shared<std::vector<CPatternEncoder::Packet>>();
    if (video >= 0 && format->streams[video]->codecpar->codec_id == AV_CODEC_ID_H264) {
        const AVCodecParameters* par = format->streams[video]->codecpar;
        const std::vector<uint8_t> sets(par->extradata, par->extradata + par->extradata_size);
        AVPacket* packet = av_packet_alloc();
        CPatternEncoder::Packet unit;
        int64_t pts = AV_NOPTS_VALUE;
        int keys = 0;
        const auto finish = [&] {
            if (unit.bytes.empty() || (units->empty() && !unit.bKey))
                return;
            if (unit.bKey) {
                ++keys;
                if (!HasParameterSets(unit.bytes))
                    unit.bytes.insert(unit.bytes.begin(), sets.begin(), sets.end());
            }
            units->push_back(unit);
        };
        // One GOP more than kept, so the clip ends where the next key frame starts.
        while (keys <= gops && av_read_frame(format, packet) >= 0) {
            if (packet->stream_index == video) {
                if (packet->pts != pts) {
                    finish();
                    unit = {};
                    pts = packet->pts;
                }
                unit.bKey = unit.bKey || (packet->flags & AV_PKT_FLAG_KEY) != 0;
                unit.bytes.insert(unit.bytes.end(), packet->data, packet->data + packet->size);
            }
            av_packet_unref(packet);
        }
        av_packet_free(&packet);
        // With gops = 2 the loop ends once the third key frame's unit is stored, and that unit is
        // removed. If the stream ends sooner, nothing is removed.
        if (keys > gops)
            units->pop_back();
    }
    avformat_close_input(&format);
    std::size_t bytes = 0;
    for (const auto& u : *units)
        bytes += u.bytes.size();
    // For example, 500,000 bytes in 100 units at 25 fps is 5,000 x 8 x 25 / 1000 = 1,000 kbit/s.
    kbps = units->empty() ? 0 : double(bytes) * 8 * fps / double(units->size()) / 1000;
    return units->empty() ? Units() : units;
}

} // namespace RtspClip
