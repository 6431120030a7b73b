/*
 * Turns a private-format byte stream into an AVI file that is brought up to date while it grows.
 * Input splits the bytes into frames, Take chooses which to keep, AddChunk collects them in memory
 * with their index entries, and Checkpoint puts the collected chunks, the whole index and a fresh
 * header on disk. Nothing is written before the first usable key frame, as the header needs its
 * picture size and coding. Open comes first, and Close or the destructor writes the rest.
 */
#include "CAviRecorder.h"

#include "G711Alaw.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kIndexKeyFrame = 0x10;
constexpr uint32_t kHasIndex = 0x10;
constexpr uint16_t kFormatAlaw = 6;
// A key frame's chunk starts with 00 00 00 FD and the packed local time of its private header, as the
// engine's AVI writer keeps it, so a player of the file knows when each group of pictures was taken.
constexpr std::size_t kKeyTimePrefix = 8;
// Position of the packed time in the private header; in the chunk's prefix it moves to byte 4,
// where IndexAviFrames reads it.
constexpr std::size_t kKeyTimeAt = 8;

class CBytes
{
public:
    explicit CBytes(std::vector<uint8_t>& out) : m_out(out) {}
    CBytes& Id(const char* id)
    {
        m_out.insert(m_out.end(), id, id + 4);
        return *this;
    }
    CBytes& U32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            m_out.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    CBytes& U16(uint16_t v)
    {
        m_out.push_back(uint8_t(v));
        m_out.push_back(uint8_t(v >> 8));
        return *this;
    }

private:
    std::vector<uint8_t>& m_out;
};

} // namespace

bool CAviRecorder::IsAviPath(const QString& path)
{
    return path.endsWith(QLatin1String(".avi"), Qt::CaseInsensitive);
}

CAviRecorder::~CAviRecorder()
{
    Close();
}

bool CAviRecorder::Open(const QString& path)
{
    m_file = std::fopen(path.toLocal8Bit().constData(), "wb");
    return m_file != nullptr;
}

void CAviRecorder::Input(const uint8_t* pData, std::size_t nLen)
{
    if (!m_file || !m_splitter.Input(pData, nLen))
        return;
    CPrivateFrameSplitter::Frame f;
    while (m_splitter.Next(f))
        Take(f);
}

void CAviRecorder::Take(const CPrivateFrameSplitter::Frame& f)
{
    if (f.nMarker == CPrivateFrameSplitter::Marker_Audio) {
        // Audio ahead of the first key frame is not stored, it only decides that the file gets an
        // audio stream. The choice is then fixed, because a second stream would lengthen the
        // header and shift the chunks behind it.
        if (!m_bStarted) {
            m_bAudio = true;
        } else if (m_bAudio) {
            AddChunk("01wb", {}, {f.pContent, f.nContentLen}, false);
            m_nAudioBytes += f.nContentLen;
        }
        return;
    }
    const bool key = f.nMarker == CPrivateFrameSplitter::Marker_Key;
    if (key && !m_bStarted) {
        const KeyFrameInfo info = ReadKeyFrameHeader(f.pHeader);
        const int coding = DetectVideoCoding(f.pContent, f.nContentLen);
        // Without a picture size or a known coding no header can be made, so recording waits for a
        // later key frame.
        if (info.nWidth <= 0 || info.nHeight <= 0 || coding < 0)
            return;
        m_nWidth = info.nWidth;
        m_nHeight = info.nHeight;
        m_nFrameRate = info.nFrameRate > 0 ? info.nFrameRate : m_nFrameRate;
        m_nCoding = coding;
        m_bStarted = true;
        // Room for the header; the movi list follows it.
        const std::vector<uint8_t> header = Header();
        std::fwrite(header.data(), 1, header.size(), m_file);
        m_nHeaderBytes = long(header.size());
        m_nMoviEnd = m_nHeaderBytes;
    }
    if (!m_bStarted || (!key && f.nMarker != CPrivateFrameSplitter::Marker_Video) || f.nContentLen == 0)
        return;
    uint8_t prefix[kKeyTimePrefix] = {0, 0, 0, 0xFD};
    if (key)
        std::memcpy(prefix + 4, f.pHeader + kKeyTimeAt, 4);
    AddChunk("00dc", {prefix, key ? kKeyTimePrefix : 0}, {f.pContent, f.nContentLen}, key);
    // At 25 frames a second the checkpoints fall on frames 1, 26, 51 and so on. Audio does not
    // trigger one; its chunks wait in m_held for the next.
    ++m_nVideoFrames;
    // The first picture at once, then about a second of them at a time.
    if (m_nVideoFrames == 1 || ++m_nFramesSinceCheckpoint >= m_nFrameRate)
        Checkpoint();
}

void CAviRecorder::AddChunk(const char* id, std::span<const uint8_t> prefix, std::span<const uint8_t> data,
                            bool bKey)
{
    // The size counts prefix and data but not the 8-byte chunk header or the padding. The first
    // chunk has offset 4; if it carries 101 bytes, it takes 8 + 101 + 1 = 110 in m_held, and the
    // next one starts at 114.
    const auto nLen = uint32_t(prefix.size() + data.size());
    // Offsets count from the "movi" identifier.
    const auto offset = uint32_t(m_nMoviEnd - m_nHeaderBytes + 4 + long(m_held.size()));
    Entry e;
    std::memcpy(e.id, id, 4);
    e.nFlags = bKey ? kIndexKeyFrame : 0;
    e.nOffset = offset;
    e.nSize = nLen;
    m_index.push_back(e);
    CBytes(m_held).Id(id).U32(nLen);
    m_held.insert(m_held.end(), prefix.begin(), prefix.end());
    m_held.insert(m_held.end(), data.begin(), data.end());
    // RIFF chunks start on even offsets, so an odd one gets a zero byte that its size leaves out.
    if (nLen & 1)
        m_held.push_back(0);
}

void CAviRecorder::Checkpoint()
{
    if (!m_file || !m_bStarted)
        return;
    // The held chunks overwrite the previous index, which is then written again in full behind
    // them. As entries are only ever added, the new end lies beyond the old one and no stale bytes
    // remain. The header goes last, when m_nMoviEnd gives the new sizes.
    std::fseek(m_file, m_nMoviEnd, SEEK_SET);
    std::fwrite(m_held.data(), 1, m_held.size(), m_file);
    m_nMoviEnd += long(m_held.size());
    m_held.clear();
    std::vector<uint8_t> index;
    CBytes(index).Id("idx1").U32(uint32_t(m_index.size() * sizeof(Entry)));
    std::fwrite(index.data(), 1, index.size(), m_file);
    std::fwrite(m_index.data(), sizeof(Entry), m_index.size(), m_file);
    const std::vector<uint8_t> header = Header();
    std::fseek(m_file, 0, SEEK_SET);
    std::fwrite(header.data(), 1, header.size(), m_file);
    std::fflush(m_file);
    m_nFramesSinceCheckpoint = 0;
}

// Does nothing on a second call. If no key frame started the recording, the file stays empty.
void CAviRecorder::Close()
{
    if (!m_file)
        return;
    Checkpoint();
    std::fclose(m_file);
    m_file = nullptr;
}

std::vector<uint8_t> CAviRecorder::Header() const
{
    static_assert(sizeof(Entry) == 16);
    // Each sum follows the fields written below and must change with them. Without audio,
    // videoList is 116, hdrl 192 and headerSize 224; audio adds 102 bytes.
    const uint32_t videoList = 4 + 8 + 56 + 8 + 40;
    const uint32_t audioList = 4 + 8 + 56 + 8 + 18;
    const uint32_t hdrl = 4 + 8 + 56 + 8 + videoList + (m_bAudio ? 8 + audioList : 0);
    const uint32_t headerSize = 12 + 8 + hdrl + 12;
    // On the first call m_nMoviEnd is still 0, so the maximum makes the list empty: size 4, just
    // its identifier.
    const uint32_t movi = uint32_t(std::max<long>(m_nMoviEnd, headerSize)) - headerSize + 4;
    const uint32_t index = 8 + uint32_t(m_index.size() * sizeof(Entry));
    // Written low byte first, 0x34363248 becomes 48 32 36 34, the letters H264.
    const uint32_t fourcc = m_nCoding == kCodingH265 ? 0x43564548 /* HEVC */ : 0x34363248 /* H264 */;
    const uint32_t width = uint32_t(m_nWidth);
    const uint32_t height = uint32_t(m_nHeight);

    std::vector<uint8_t> out;
    CBytes b(out);
    b.Id("RIFF").U32(headerSize - 8 + movi - 4 + index).Id("AVI ");
    b.Id("LIST").U32(hdrl).Id("hdrl");
    b.Id("avih").U32(56).U32(uint32_t(1000000 / std::max(1, m_nFrameRate))).U32(0).U32(0).U32(kHasIndex);
    b.U32(m_nVideoFrames)
        .U32(0)
        .U32(m_bAudio ? 2 : 1)
        .U32(0)
        .U32(width)
        .U32(height)
        .U32(0)
        .U32(0)
        .U32(0)
        .U32(0);
    b.Id("LIST").U32(videoList).Id("strl");
    b.Id("strh").U32(56).Id("vids").U32(fourcc).U32(0).U16(0).U16(0).U32(0).U32(1).U32(
        uint32_t(m_nFrameRate));
    b.U32(0)
        .U32(m_nVideoFrames)
        .U32(0)
        .U32(0xFFFFFFFF)
        .U32(0)
        .U16(0)
        .U16(0)
        .U16(uint16_t(width))
        .U16(uint16_t(height));
    b.Id("strf").U32(40).U32(40).U32(width).U32(height).U16(1).U16(24).U32(fourcc).U32(width * height * 3);
    b.U32(0).U32(0).U32(0).U32(0);
    if (m_bAudio) {
        b.Id("LIST").U32(audioList).Id("strl");
        b.Id("strh").U32(56).Id("auds").U32(0).U32(0).U16(0).U16(0).U32(0).U32(1).U32(kAlawRate);
        // A-law takes one byte per sample, so the byte count serves as the stream's length in
        // samples.
        b.U32(0).U32(m_nAudioBytes).U32(0).U32(0xFFFFFFFF).U32(1).U16(0).U16(0).U16(0).U16(0);
        b.Id("strf").U32(18).U16(kFormatAlaw).U16(1).U32(kAlawRate).U32(kAlawRate).U16(1).U16(8).U16(0);
    }
    b.Id("LIST").U32(movi).Id("movi");
    return out;
}
