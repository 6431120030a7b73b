/*
 * Makes up a device's recordings and serves them by search, by name or by time span. The
 * constructor only lays out the file list; a channel's video is encoded once, when a call first
 * needs it, and then reused for each of its files. AppendFile copies that clip into the caller's
 * content and rewrites the times in its key frames. The public methods hold m_mutex throughout,
 * and the private helpers rely on that.
 */
#include "CSimRecordings.h"

#include "CPatternEncoder.h"
#include "PrivateHead.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

// The two tables run in parallel: a file tagged 'R' has type code 3, 'M' has 2.
const char kTypeTags[] = {'R', 'M', 'A', 'H'};
const int kTypeCodes[] = {3, 2, 1, 4};
constexpr std::size_t kBytesPerKiB = 1024;

// Like a recorder, the file's extension names its codec.
std::string FileName(int channel, int64_t begin, int64_t end, char tag, bool h265)
{
    // Times are in the host's time zone and the folder's day is that of the begin time. Channel 2
    // from 10:00 to 10:05 with tag 'R' ends in "/002/10.00.00-10.05.00[R][@0][0].h264".
    std::time_t b = static_cast<std::time_t>(begin);
    std::time_t e = static_cast<std::time_t>(end);
    std::tm tb{};
    std::tm te{};
    localtime_r(&b, &tb);
    localtime_r(&e, &te);
    char buf[96];
    std::snprintf(buf, sizeof buf, "/idea0/%04d-%02d-%02d/%03d/%02d.%02d.%02d-%02d.%02d.%02d[%c][@0][0].%s",
                  tb.tm_year + 1900, tb.tm_mon + 1, tb.tm_mday, channel, tb.tm_hour, tb.tm_min, tb.tm_sec,
                  te.tm_hour, te.tm_min, te.tm_sec, tag, h265 ? "h265" : "h264");
    return buf;
}

// Reads byte by byte, so neither alignment nor the host's byte order matters: 10 02 00 00 in hex
// gives 528.
uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

std::vector<std::size_t> SplitPrivateFrames(const std::vector<uint8_t>& bytes)
{
    std::vector<std::size_t> frames;
    std::size_t pos = 0;
    // pos never passes the end, as it only advances over frames checked to fit, so the subtraction
    // cannot wrap.
    while (bytes.size() - pos >= kPrivateFrameHeadSize && bytes[pos] == 0 && bytes[pos + 1] == 0 &&
           bytes[pos + 2] == 1) {
        std::size_t head = 0;
        std::size_t len = 0;
        // A key frame (0xFC) has the longer header with its length at byte 12; a 0xFD frame has
        // its length at byte 4.
        if (bytes[pos + 3] == 0xFC && bytes.size() - pos >= kPrivateKeyHeadSize) {
            head = kPrivateKeyHeadSize;
            len = Le32(&bytes[pos + 12]);
        } else if (bytes[pos + 3] == 0xFD) {
            head = kPrivateFrameHeadSize;
            len = Le32(&bytes[pos + 4]);
        } else {
            break;
        }
        // Compared by subtraction, so a huge length cannot overflow the sum. A frame cut short is
        // not listed.
        if (bytes.size() - pos - head < len)
            break;
        frames.push_back(pos);
        pos += head + len;
    }
    return frames;
}

CSimRecordings::CSimRecordings(const DevsimDeviceConfig& config, int64_t now) : m_config(config)
{
    const int64_t dur = std::max(1, config.recordSeconds);
    // Files follow each other without gaps up to the last full minute. With now at 1000030 and
    // three files of 300 s, last is 1000020 and the first file begins at 999120. Find and ByTime
    // depend on this rising order.
    const int64_t last = now / 60 * 60;
    for (int ch = 0; ch < static_cast<int>(config.channels.size()); ++ch)
        for (int i = 0; i < config.recordFiles; ++i) {
            DevsimRecord r;
            r.channel = ch;
            r.begin = last - (config.recordFiles - i) * dur;
            r.end = r.begin + dur;
            r.type = kTypeCodes[i % 4];
            r.name = FileName(ch, r.begin, r.end, kTypeTags[i % 4],
                              config.channels[static_cast<std::size_t>(ch)].h265);
            m_files.push_back(r);
        }
}

const CSimRecordings::Clip& CSimRecordings::ChannelClip(int channel)
{
    Clip& clip = m_clips[channel];
    if (clip.ready)
        return clip;
    // Set before encoding, so an encoder that fails to open leaves an empty clip and is not tried
    // again.
    clip.ready = true;
    const DevsimChannel& cfg = m_config.channels[static_cast<std::size_t>(channel)];
    CPatternEncoder enc(channel, cfg.subWidth, cfg.subHeight, cfg.fps, cfg.h265);
    if (!enc.Open())
        return clip;
    for (int f = 0; f < std::max(1, m_config.recordFrames); ++f)
        enc.Encode(static_cast<uint32_t>(f), 0, f == 0, clip.bytes);
    // Flushed before the split, so the frame offsets cover everything the encoder put out.
    enc.Flush(0, clip.bytes);
    clip.frames = SplitPrivateFrames(clip.bytes);
    return clip;
}

void CSimRecordings::AppendFile(const DevsimRecord& file, Content& out)
{
    const Clip& clip = ChannelClip(file.channel);
    const std::size_t base = out.bytes.size();
    out.bytes.insert(out.bytes.end(), clip.bytes.begin(), clip.bytes.end());
    const std::size_t count = clip.frames.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Clip offsets shift by what is already there: with 5000 bytes in out, a frame at 300
        // lands at 5300.
        const std::size_t at = base + clip.frames[i];
        out.frames.push_back(at);
        if (out.bytes[at + 3] != 0xFC)
            continue;
        // Stamp each key frame with its place in this file's time span.
        const std::time_t t = static_cast<std::time_t>(
            file.begin + (file.end - file.begin) * static_cast<int64_t>(i) / static_cast<int64_t>(count));
        std::tm tm{};
        localtime_r(&t, &tm);
        STD_H264_PACKET_INFO info{};
        SetPrivateHeadTime(info, tm);
        uint8_t head[kPrivateKeyHeadSize];
        WritePrivateHead(head, PrivateFrame_Key, 0, info);
        // Only the four time bytes are replaced; the rest of the header, its length included,
        // stays as encoded.
        std::copy(head + 8, head + 12, out.bytes.begin() + static_cast<std::ptrdiff_t>(at + 8));
    }
}

std::vector<DevsimRecord> CSimRecordings::Find(int channel, int type, int64_t begin, int64_t end,
                                               std::size_t max)
{
    std::lock_guard lock(m_mutex);
    std::vector<DevsimRecord> found;
    for (const DevsimRecord& f : m_files) {
        if (found.size() >= max)
            break;
        if (f.channel != channel || (type != 0 && f.type != type) || f.end <= begin || f.begin >= end)
            continue;
        DevsimRecord r = f;
        // File lists give sizes in KiB, as the vendors' devices do.
        r.size = static_cast<int32_t>((ChannelClip(channel).bytes.size() + kBytesPerKiB - 1) / kBytesPerKiB);
        found.push_back(r);
    }
    return found;
}

bool CSimRecordings::ByName(int channel, const std::string& name, Content& out)
{
    std::lock_guard lock(m_mutex);
    // The name must match exactly, and out is left untouched when no file does.
    for (const DevsimRecord& f : m_files)
        if (f.channel == channel && f.name == name) {
            out.fps = m_config.channels[static_cast<std::size_t>(channel)].fps;
            out.begin = f.begin;
            out.end = f.end;
            AppendFile(f, out);
            return true;
        }
    return false;
}

bool CSimRecordings::ByTime(int channel, int64_t begin, int64_t end, Content& out)
{
    std::lock_guard lock(m_mutex);
    bool any = false;
    for (const DevsimRecord& f : m_files) {
        // Files are joined whole, not cut to the span: asking for 250 to 310 over files 0-300 and
        // 300-600 returns both, with begin 0 and end 600.
        if (f.channel != channel || f.end <= begin || f.begin >= end)
            continue;
        if (!any) {
            out.fps = m_config.channels[static_cast<std::size_t>(channel)].fps;
            out.begin = f.begin;
        }
        out.end = f.end;
        AppendFile(f, out);
        any = true;
    }
    return any;
}
