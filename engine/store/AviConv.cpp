/*
 * Writes an AVI file frame by frame and can finish one whose writer died. aviConv_init reserves
 * the header, aviConv_addFrame appends chunks and notes each in an in-memory index, and a
 * checkpoint moves that index to a side file and refreshes the header. aviConv_free joins side
 * file and remaining entries behind the movie data and frees the handle, while aviConv_recover
 * rebuilds the index by walking the chunks. All state sits in the handle without a lock, so calls
 * on one handle must not overlap.
 */
#include "AviConv.h"

#include "Tovrin.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

// Entries are written as raw memory, so field order and size are the idx1 record layout itself,
// and the host has to be little-endian.
struct AviIndexEntry
{
    char szId[4];
    uint32_t nFlags;
    uint32_t nOffset;
    uint32_t nSize;
};
static_assert(sizeof(AviIndexEntry) == 16, "AVI index entry");

// Plain data only: the struct comes from calloc and goes with free, so no constructor or
// destructor would run for a member, and zero is the starting value of every field.
struct tagAviConv
{
    std::FILE* pFile;
    int32_t nFrameRate;
    int32_t nWidth;
    int32_t nHeight;
    int32_t nAudioRate;
    int32_t nAudioBits;
    uint8_t bStarted;
    uint8_t bHasAudio;
    int32_t nVideoFrames;
    char szIndexPath[1024];
    // Decoding yields one sample per A-law byte, so this must hold at least kAudioChunkMax
    // samples.
    int16_t aPcm[1024];
    uint8_t aHeader[kAviHeaderBytes];
    AviIndexEntry aEntries[kAviIndexSpillEntries];
    int32_t nEntries;
    // Where the next chunk starts, counted from the "movi" id at 2044; the first chunk at 2048
    // therefore has offset 4.
    int32_t nChunkOffset;
    // Small units held back until the next non-key video frame, whose chunk they then open.
    uint8_t aPending[128];
    int32_t nPendingLen;
    uint32_t nKeyTime;
    uint32_t nAudioBytes;
    int32_t nFramesSinceCheckpoint;
};

namespace {

constexpr uint32_t kKeyFlag = 0x10;
constexpr int kKeyHeader = 16;
constexpr int kFrameHeader = 8;
constexpr int kAudioChunkMax = 1024;
constexpr std::size_t kCopyBlock = 51200;
constexpr uint32_t kMainFlags = 0x910;
constexpr uint32_t kSuggestedBuffer = 1048576;
// The list's id, size and "movi" take 12 bytes, so they end exactly at kAviHeaderBytes.
constexpr int kMoviListOffset = 2036;

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(v >> (8 * i));
}

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}

void PutId(uint8_t* p, const char* id)
{
    std::memcpy(p, id, 4);
}

uint32_t Le32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// The 2048-byte header for a file of fileSize bytes before an index of indexSize bytes.
void BuildHeader(tagAviConv* h, uint32_t fileSize, uint32_t indexSize)
{
    uint8_t* b = h->aHeader;
    std::memset(b, 0, kAviHeaderBytes);
    const bool audio = h->bHasAudio != 0;
    const uint32_t frames = uint32_t(h->nVideoFrames);
    PutId(b, "RIFF");
    // The RIFF size leaves out its own first 8 bytes, while the idx1 head adds 8, so the two
    // cancel out.
    Put32(b + 4, fileSize + indexSize);
    PutId(b + 8, "AVI ");
    PutId(b + 12, "LIST");
    // 20 + 192 = 212 and 20 + 292 = 312 are where the JUNK chunk begins. Recovery also reads 292
    // as the sign that the file has audio, so both places must change together.
    Put32(b + 16, audio ? 292 : 192);
    PutId(b + 20, "hdrl");
    PutId(b + 24, "avih");
    Put32(b + 28, 56);
    uint8_t* m = b + 32;
    Put32(m, h->nFrameRate > 0 ? uint32_t(1000000 / h->nFrameRate) : 0);
    Put32(m + 4, 50000);
    Put32(m + 12, kMainFlags);
    Put32(m + 16, frames);
    Put32(m + 24, audio ? 2 : 1);
    Put32(m + 28, kSuggestedBuffer);
    Put32(m + 32, uint32_t(h->nWidth));
    Put32(m + 36, uint32_t(h->nHeight));
    PutId(b + 88, "LIST");
    Put32(b + 92, 116);
    PutId(b + 96, "strl");
    PutId(b + 100, "strh");
    Put32(b + 104, 56);
    uint8_t* v = b + 108;
    PutId(v, "vids");
    PutId(v + 4, "H264");
    Put32(v + 20, 1000);
    // The rate is stored in thousandths of a frame per second; 30 is written as 29.97.
    Put32(v + 24, h->nFrameRate == 30 ? 29970 : uint32_t(h->nFrameRate) * 1000);
    Put32(v + 32, frames);
    Put32(v + 36, kSuggestedBuffer);
    Put32(v + 40, 0xFFFFFFFF);
    Put16(v + 52, uint16_t(h->nWidth));
    Put16(v + 54, uint16_t(h->nHeight));
    PutId(b + 164, "strf");
    Put32(b + 168, 40);
    uint8_t* f = b + 172;
    Put32(f, 40);
    Put32(f + 4, uint32_t(h->nWidth));
    Put32(f + 8, uint32_t(h->nHeight));
    Put16(f + 12, 1);
    Put16(f + 14, 24);
    PutId(f + 16, "H264");
    Put32(f + 20, uint32_t(h->nWidth) * uint32_t(h->nHeight) * 3);
    int junk = 212;
    if (audio) {
        PutId(b + 212, "LIST");
        Put32(b + 216, 92);
        PutId(b + 220, "strl");
        PutId(b + 224, "strh");
        Put32(b + 228, 56);
        uint8_t* a = b + 232;
        PutId(a, "auds");
        Put32(a + 4, 1);
        // Blocks of one 16-bit sample: the rate in blocks per second and the length in blocks.
        Put32(a + 20, 2);
        Put32(a + 24, uint32_t(h->nAudioRate) * 2);
        Put32(a + 32, h->nAudioBytes / 2);
        Put32(a + 36, 960);
        Put32(a + 40, 0xFFFFFFFF);
        Put32(a + 44, 2);
        PutId(b + 288, "strf");
        Put32(b + 292, 16);
        uint8_t* w = b + 296;
        Put16(w, 1);
        Put16(w + 2, 1);
        Put32(w + 4, uint32_t(h->nAudioRate));
        Put32(w + 8, uint32_t(h->nAudioRate) * 2);
        Put16(w + 12, 2);
        Put16(w + 14, 16);
        junk = 312;
    }
    PutId(b + junk, "JUNK");
    // Filler up to the movi list, so its place doesn't depend on audio: without audio it is 2036 -
    // 212 - 8 = 1816 bytes.
    Put32(b + junk + 4, uint32_t(kMoviListOffset - junk - 8));
    PutId(b + kMoviListOffset, "LIST");
    Put32(b + kMoviListOffset + 4, fileSize - 2044);
    PutId(b + 2044, "movi");
}

// Rewrites the header for what the file holds now, so a recording cut short by a crash still
// opens; the writing position is kept.
void WriteProvisionalHeader(tagAviConv* h)
{
    const long end = std::ftell(h->pFile);
    if (end < kAviHeaderBytes)
        return;
    BuildHeader(h, uint32_t(end), 0);
    // No idx1 chunk exists yet, so the size BuildHeader wrote, which allows for its head, is
    // replaced.
    Put32(h->aHeader + 4, uint32_t(end) - 8);
    std::fseek(h->pFile, 0, SEEK_SET);
    std::fwrite(h->aHeader, 1, kAviHeaderBytes, h->pFile);
    std::fseek(h->pFile, end, SEEK_SET);
    // Moves the buffered data to the system, where it outlives the process.
    std::fflush(h->pFile);
}

void SpillIndex(tagAviConv* h)
{
    // Appending keeps the side file in chunk order, and its entries are older than those still in
    // the array; aviConv_free copies it out first for that reason.
    if (std::FILE* side = std::fopen(h->szIndexPath, "ab")) {
        std::fwrite(h->aEntries, sizeof(AviIndexEntry), std::size_t(h->nEntries), side);
        std::fclose(side);
    }
    h->nEntries = 0;
}

// What the file holds so far becomes readable: the index to the side file, the counts to the header.
// A crash then loses at most the frames since, and the next start can finish the file.
void Checkpoint(tagAviConv* h)
{
    SpillIndex(h);
    WriteProvisionalHeader(h);
    h->nFramesSinceCheckpoint = 0;
}

void AddEntry(tagAviConv* h, const char* id, uint32_t flags, uint32_t size)
{
    AviIndexEntry& e = h->aEntries[h->nEntries++];
    std::memcpy(e.szId, id, 4);
    e.nFlags = flags;
    e.nOffset = uint32_t(h->nChunkOffset);
    e.nSize = size;
    // Chunks are padded to even size; the next chunk's offset counts the pad.
    h->nChunkOffset += int32_t(size + 8 + (size & 1));
    // Emptying the array as soon as it is full keeps the next entry within bounds.
    if (h->nEntries >= kAviIndexSpillEntries)
        Checkpoint(h);
}

// About a second of pictures between checkpoints.
void CountVideoFrame(tagAviConv* h)
{
    ++h->nVideoFrames;
    if (++h->nFramesSinceCheckpoint >= std::max(1, h->nFrameRate))
        Checkpoint(h);
}

void WriteChunk(tagAviConv* h, const char* id, uint32_t flags, const uint8_t* pre, uint32_t preLen,
                const uint8_t* data, uint32_t dataLen)
{
    uint8_t head[8];
    PutId(head, id);
    // Both parts form a single chunk, so the size covers them together; the pad byte is left out
    // of it.
    const uint32_t size = preLen + dataLen;
    Put32(head + 4, size);
    std::fwrite(head, 1, 8, h->pFile);
    if (preLen)
        std::fwrite(pre, 1, preLen, h->pFile);
    if (dataLen)
        std::fwrite(data, 1, dataLen, h->pFile);
    // A 5-byte chunk takes 8 + 5 + 1 = 14 bytes in the file. AddEntry and aviConv_recover count
    // the pad by the same rule, and index offsets would drift if one of them changed.
    if (size & 1)
        std::fputc(0, h->pFile);
    AddEntry(h, id, flags, size);
}

void WriteAudio(tagAviConv* h, const uint8_t* alaw, int len)
{
    while (len > 0) {
        // One full part of 1024 A-law bytes becomes a chunk of 2048 PCM bytes.
        const int part = std::min(len, kAudioChunkMax);
        int outLen = 0;
        g711a_Decode(alaw, h->aPcm, part, &outLen);
        WriteChunk(h, "01wb", 0, nullptr, 0, reinterpret_cast<const uint8_t*>(h->aPcm), uint32_t(outLen));
        h->nAudioBytes += uint32_t(outLen);
        alaw += part;
        len -= part;
    }
}

} // namespace

AviConvHandle aviConv_init(const char* pPath)
{
    // The 5 covers ".idx" and the terminating zero, so the longest path accepted has 1019
    // characters.
    if (!pPath || std::strlen(pPath) + 5 > sizeof(tagAviConv::szIndexPath))
        return nullptr;
    auto* h = static_cast<tagAviConv*>(std::calloc(1, sizeof(tagAviConv)));
    if (!h)
        return nullptr;
    h->pFile = std::fopen(pPath, "wb");
    if (!h->pFile) {
        std::free(h);
        return nullptr;
    }
    // The header is still all zero here; it only reserves the space so that chunks start at 2048.
    std::fwrite(h->aHeader, 1, kAviHeaderBytes, h->pFile);
    h->nChunkOffset = 4;
    std::snprintf(h->szIndexPath, sizeof(h->szIndexPath), "%s.idx", pPath);
    // A side file left by an earlier recording of the same name would join this index.
    std::remove(h->szIndexPath);
    return h;
}

int aviConv_addFrame(AviConvHandle h, const uint8_t* pData, int nLen, const H264_FRAME_INFO* pInfo)
{
    // The minimum length keeps the header bytes read below inside the frame and the payload
    // lengths positive.
    if (!h || !pData || !pInfo || nLen <= 16)
        return -1;
    if (pData[0] == 0 && pData[1] == 0 && pData[2] == 1 && pData[3] == 0xF9) {
        // A unit that would bring the total to 128 bytes or more is dropped along with everything
        // held so far.
        if (h->nPendingLen + nLen < int(sizeof(h->aPending))) {
            std::memcpy(h->aPending + h->nPendingLen, pData, std::size_t(nLen));
            h->nPendingLen += nLen;
        } else {
            h->nPendingLen = 0;
        }
        return 0;
    }
    if (pInfo->nType == H264_FRAME_TYPE_VIDEO && pInfo->nSubType == H264_FRAME_SUBTYPE_KEY) {
        // Sizes come in units of 8 pixels, with two extra high bits each in byte 4: bytes 4 to 7
        // of 0, 25, 240, 135 mean 25 frames per second at 1920 x 1080.
        const int frameRate = pData[5] & 0x1F;
        const int width = ((((pData[4] >> 4) & 3) << 8) | pData[6]) * 8;
        const int height = (((pData[4] >> 6) << 8) | pData[7]) * 8;
        const bool first = !h->bStarted;
        h->nFrameRate = frameRate;
        h->nWidth = width;
        h->nHeight = height;
        h->nKeyTime = Le32(pData + 8);
        h->bStarted = 1;
        // This mark and the time replace the 16-byte frame header. aviConv_recover recognises key
        // frames by these first four bytes, so they must match the test there.
        uint8_t pre[8] = {0, 0, 0, 0xFD};
        Put32(pre + 4, h->nKeyTime);
        WriteChunk(h, "00dc", kKeyFlag, pre, sizeof(pre), pData + kKeyHeader, uint32_t(nLen - kKeyHeader));
        // The first key frame supplies rate and size, so the header is written at once; until then
        // it is zero and recovery would reject the file.
        if (first) {
            ++h->nVideoFrames;
            Checkpoint(h);
        } else {
            CountVideoFrame(h);
        }
        return 0;
    }
    if (!h->bStarted)
        return -1;
    if (pInfo->nType == H264_FRAME_TYPE_VIDEO) {
        WriteChunk(h, "00dc", 0, h->aPending, uint32_t(h->nPendingLen), pData + kFrameHeader,
                   uint32_t(nLen - kFrameHeader));
        h->nPendingLen = 0;
        CountVideoFrame(h);
    } else if (pInfo->nType == H264_FRAME_TYPE_AUDIO) {
        h->bHasAudio = 1;
        h->nAudioRate = int32_t(pInfo->nSamplesPerSecond);
        h->nAudioBits = int32_t(pInfo->nBitsPerSample);
        WriteAudio(h, pData + kFrameHeader, nLen - kFrameHeader);
    } else {
        // Data of another type goes into the video stream whole, with its header, and isn't
        // counted as a picture.
        WriteChunk(h, "00dc", 0, nullptr, 0, pData, uint32_t(nLen));
    }
    return 0;
}

int aviConv_free(AviConvHandle h)
{
    if (!h)
        return -1;
    // The handle is freed on this path too, so it must not be used again after either result.
    if (h->nFrameRate == 0) {
        std::fclose(h->pFile);
        std::free(h);
        return -1;
    }
    // Measured before copying, because the header and the idx1 head both need the full index size
    // in advance; a missing side file counts as 0.
    const uint32_t sideSize = uint32_t(std::max<qint64>(0, QFile(h->szIndexPath).size()));
    const uint32_t indexSize = uint32_t(h->nEntries) * sizeof(AviIndexEntry) + sideSize;
    std::fseek(h->pFile, 0, SEEK_END);
    uint32_t fileSize = uint32_t(std::ftell(h->pFile));
    if (fileSize & 1) {
        std::fputc('0', h->pFile);
        ++fileSize;
    }
    BuildHeader(h, fileSize, indexSize);
    std::fseek(h->pFile, 0, SEEK_SET);
    std::fwrite(h->aHeader, 1, kAviHeaderBytes, h->pFile);
    std::fseek(h->pFile, 0, SEEK_END);
    uint8_t head[8];
    PutId(head, "idx1");
    Put32(head + 4, indexSize);
    std::fwrite(head, 1, 8, h->pFile);
    if (std::FILE* side = std::fopen(h->szIndexPath, "rb")) {
        static_assert(kCopyBlock % sizeof(AviIndexEntry) == 0);
        // The unused tail of the entry array serves as copy buffer, so entries still in memory
        // aren't overwritten. With 10 entries left the room is 479840 bytes and the step stays at
        // kCopyBlock.
        auto* block = reinterpret_cast<uint8_t*>(h->aEntries + h->nEntries);
        const std::size_t room = sizeof(h->aEntries) - std::size_t(h->nEntries) * sizeof(AviIndexEntry);
        const std::size_t step = std::min(kCopyBlock, room - room % sizeof(AviIndexEntry));
        std::size_t got;
        while (step > 0 && (got = std::fread(block, 1, step, side)) > 0)
            std::fwrite(block, 1, got, h->pFile);
        std::fclose(side);
    }
    std::fwrite(h->aEntries, sizeof(AviIndexEntry), std::size_t(h->nEntries), h->pFile);
    const uint8_t zeros[16] = {};
    std::fwrite(zeros, 1, sizeof(zeros), h->pFile);
    std::remove(h->szIndexPath);
    std::fclose(h->pFile);
    std::free(h);
    return 0;
}

int aviConv_recover(const char* pPath)
{
    std::FILE* file = pPath ? std::fopen(pPath, "r+b") : nullptr;
    if (!file)
        return -1;
    auto* h = static_cast<tagAviConv*>(std::calloc(1, sizeof(tagAviConv)));
    const uint8_t* b = h ? h->aHeader : nullptr;
    // Only a file whose header a checkpoint has filled passes; the frame time must be non-zero
    // because it is a divisor below.
    const bool headed = h &&
                        std::fread(h->aHeader, 1, kAviHeaderBytes, file) == std::size_t(kAviHeaderBytes) &&
                        std::memcmp(b, "RIFF", 4) == 0 && std::memcmp(b + 8, "AVI ", 4) == 0 &&
                        std::memcmp(b + 2044, "movi", 4) == 0 && Le32(b + 32) > 0;
    std::vector<AviIndexEntry> entries;
    long end = kAviHeaderBytes;
    if (headed) {
        h->pFile = file;
        // Dividing twice gives the rate back: 30 was stored as 33333 and reads as 30 again.
        h->nFrameRate = int32_t(1000000 / Le32(b + 32));
        h->nWidth = int32_t(Le32(b + 64));
        h->nHeight = int32_t(Le32(b + 68));
        h->bHasAudio = Le32(b + 16) == 292 ? 1 : 0;
        h->nAudioRate = int32_t(Le32(b + 300));
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fseek(file, end, SEEK_SET);
        // Whole chunks from the start of the movi list; a chunk cut by the crash ends the walk.
        uint8_t head[12];
        // Eight bytes are the chunk head and four more show a key frame's mark; a short last chunk
        // may supply fewer than twelve.
        while (std::fread(head, 1, sizeof(head), file) >= 8) {
            const uint32_t chunk = Le32(head + 4);
            const bool video = std::memcmp(head, "00dc", 4) == 0;
            // An idx1 chunk also ends the walk, as do bytes that are no known chunk.
            if ((!video && std::memcmp(head, "01wb", 4) != 0) || end + 8 + long(chunk) > size)
                break;
            AviIndexEntry e;
            std::memcpy(e.szId, head, 4);
            e.nFlags = video && chunk >= 4 && std::memcmp(head + 8, "\0\0\0\xFD", 4) == 0 ? kKeyFlag : 0;
            // Same base as nChunkOffset in the writer: the first chunk gets 2048 - 2044 = 4.
            e.nOffset = uint32_t(end - (kMoviListOffset + 8));
            e.nSize = chunk;
            entries.push_back(e);
            h->nVideoFrames += video ? 1 : 0;
            h->nAudioBytes += video ? 0 : chunk;
            end += 8 + long(chunk + (chunk & 1));
            std::fseek(file, end, SEEK_SET);
        }
    }
    // The truncation comes last in the test, so a file without a valid header or a whole chunk
    // keeps its contents. It drops the tail so that idx1 follows the last chunk directly.
    const bool ok = headed && !entries.empty() && ftruncate(fileno(file), end) == 0;
    if (ok) {
        const auto indexSize = uint32_t(entries.size() * sizeof(AviIndexEntry));
        BuildHeader(h, uint32_t(end), indexSize);
        std::fseek(file, 0, SEEK_SET);
        std::fwrite(h->aHeader, 1, kAviHeaderBytes, file);
        std::fseek(file, end, SEEK_SET);
        uint8_t head[8];
        PutId(head, "idx1");
        Put32(head + 4, indexSize);
        std::fwrite(head, 1, 8, file);
        std::fwrite(entries.data(), sizeof(AviIndexEntry), entries.size(), file);
        const uint8_t zeros[16] = {};
        std::fwrite(zeros, 1, sizeof(zeros), file);
        // The rebuilt index covers every chunk kept, so the side file has no further use.
        std::remove((std::string(pPath) + ".idx").c_str());
    }
    // Closing flushes the last buffered writes, so its result decides success too.
    const bool closed = std::fclose(file) == 0;
    std::free(h);
    return ok && closed ? 0 : -1;
}

int g711a_Decode(const uint8_t* pIn, int16_t* pOut, int nCount, int* pOutLen)
{
    for (int i = 0; i < nCount; ++i) {
        // The XOR undoes the A-law bit inversion and leaves sign, segment and step: 0xFC becomes
        // 0xA9, which is segment 2 and step 9, so (144 + 264) << 1 = 816, positive because the top
        // bit is set.
        uint8_t a = pIn[i] ^ 0x55;
        int t = (a & 0x0F) << 4;
        const int seg = (a & 0x70) >> 4;
        t = seg == 0 ? t + 8 : (t + 0x108) << (seg - 1);
        pOut[i] = int16_t((a & 0x80) ? t : -t);
    }
    if (pOutLen)
        *pOutLen = nCount * 2;
    return 1;
}
