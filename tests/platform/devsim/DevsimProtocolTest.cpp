/*
 * Checks the framing and field coding of the devsim protocol in memory, without a socket.
 * CWireWriter builds a frame, DecodeDatagram or CFrameParser separates header from payload, and
 * CWireReader takes the fields out in the order they were written. A read that doesn't fit marks
 * the reader as failed, so callers may read on and ask once at the end. The later tests feed
 * damaged, split and random input through the same path.
 */
#include "DevsimProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace devsim;

namespace {

// What became of one input: how many frames were cut out, and the result that ended the cutting.
// NeedMore means the parser was waiting for more bytes, Error that it refused a header.
struct Fed
{
    int frames = 0;
    CFrameParser::Result last = CFrameParser::Result::NeedMore;
};

// Runs bytes through the frame parser and reads every payload as the list-carrying replies are read:
// each frame must be the very bytes it was cut from, and no read may reach outside its payload.
Fed FeedAndDecode(const std::vector<uint8_t>& bytes)
{
    CFrameParser p;
    p.Append(bytes.data(), bytes.size());
    FrameHeader h;
    std::vector<uint8_t> payload;
    Fed fed;
    // Position in the input where the next frame should begin. It moves over a header and then a
    // payload, which ties each payload to the exact bytes it came from.
    std::size_t at = 0;
    while ((fed.last = p.Next(h, payload)) == CFrameParser::Result::Frame) {
        ++fed.frames;
        EXPECT_EQ(payload.size(), h.length);
        at += kHeaderSize;
        // Must come before the comparison, which would otherwise read past the input itself.
        if (at + payload.size() > bytes.size()) {
            ADD_FAILURE() << "a frame reaches past the bytes fed";
            return fed;
        }
        EXPECT_TRUE(std::equal(payload.begin(), payload.end(), bytes.begin() + std::ptrdiff_t(at)));
        at += payload.size();

        CWireReader r(payload.data(), payload.size());
        // A count is accepted only if that many entries of the smallest size fit in the payload,
        // so random bytes can't start a huge loop. A refused count is 0 and the loop is skipped.
        const uint32_t n = r.Count(kMaxDevices, kMinDeviceEntry);
        EXPECT_LE(std::size_t(n) * kMinDeviceEntry, payload.size());
        // Entries can be longer than the minimum, so an accepted count may still run out of bytes;
        // the loop stops at the first failed read.
        for (uint32_t i = 0; i < n && r.ok(); ++i)
            ReadDeviceEntry(r);
        // Reads the same payload again from its start with another layout. Bytes returns a pointer
        // into the payload or null when its length doesn't fit, so only a non-null result has
        // bounds to check.
        CWireReader t(payload.data(), payload.size());
        uint32_t size = 0;
        t.Text();
        const uint8_t* b = t.Bytes(size);
        t.I64();
        if (b) {
            EXPECT_GE(b, payload.data());
            EXPECT_LE(b + size, payload.data() + payload.size());
        }
    }
    return fed;
}

} // namespace

TEST(DevsimProtocol, FieldsRoundTripAndOverrunsAreCaught)
{
    CWireWriter w(Cmd::FindFile, 0, 77);
    const uint8_t ip[4] = {127, 0, 0, 9};
    // The values expose coding mistakes: 0xBEEF has two different bytes, the negative numbers need
    // their sign kept, and the 64-bit one doesn't fit in 32 bits.
    w.U8(5).U16(0xBEEF).I32(-12).I64(-1234567890123).Text("name").Bytes("abc", 3).Ip(ip);
    const std::vector<uint8_t> frame = w.Finish();

    FrameHeader h;
    const uint8_t* payload = nullptr;
    ASSERT_TRUE(DecodeDatagram(frame.data(), frame.size(), h, payload));
    EXPECT_EQ(h.cmd, Cmd::FindFile);
    EXPECT_EQ(h.seq, 77u);
    CWireReader r(payload, h.length);
    EXPECT_EQ(r.U8(), 5);
    EXPECT_EQ(r.U16(), 0xBEEF);
    EXPECT_EQ(r.I32(), -12);
    EXPECT_EQ(r.I64(), -1234567890123);
    EXPECT_EQ(r.Text(), "name");
    uint32_t n = 0;
    const uint8_t* b = r.Bytes(n);
    ASSERT_EQ(n, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b), 3), "abc");
    uint8_t back[4];
    r.Ip(back);
    EXPECT_EQ(back[3], 9);
    EXPECT_TRUE(r.Done());

    // Every shorter payload must fail somewhere without reading past its end.
    for (uint32_t cut = 0; cut < h.length; ++cut) {
        CWireReader t(payload, cut);
        // The reads go on after the first failure, and the failure must still show in Done. With 6
        // bytes, U8 and U16 take 3 and I32 finds only 3 left; with one byte missing, only the
        // closing address falls short.
        t.U8(), t.U16(), t.I32(), t.I64(), t.Text(), t.Bytes(n);
        t.Ip(back);
        EXPECT_FALSE(t.Done()) << cut;
    }
}

TEST(DevsimProtocol, CountsBeyondTheirLimitOrThePayloadAreRefused)
{
    // The count is stored low byte first, so this is 5 followed by three bytes. The first reader
    // refuses it because the limit is 4, the second because of the space left.
    const uint8_t tooMany[] = {5, 0, 0, 0, 1, 2, 3};
    CWireReader a(tooMany, sizeof tooMany);
    EXPECT_EQ(a.Count(4, 1), 0u);
    EXPECT_FALSE(a.ok());
    CWireReader b(tooMany, sizeof tooMany);
    EXPECT_EQ(b.Count(10, 1), 0u) << "5 entries of a byte cannot fit in 3 bytes";
    EXPECT_FALSE(b.ok());
    // A length of 0x7FFFFFFF with one byte behind it. Starting n at 1 shows that a refused read
    // sets it to 0.
    const uint8_t hugeBytes[] = {0xFF, 0xFF, 0xFF, 0x7F, 1};
    CWireReader c(hugeBytes, sizeof hugeBytes);
    uint32_t n = 1;
    EXPECT_EQ(c.Bytes(n), nullptr);
    EXPECT_EQ(n, 0u);
}

TEST(DevsimProtocol, ParserSplitsFramesArrivingInPieces)
{
    std::vector<uint8_t> stream;
    for (uint32_t i = 1; i <= 3; ++i) {
        CWireWriter w(Cmd::MediaData, kFlagPush, i);
        // The temporary vector lives only until the end of this statement, so its bytes have to be
        // in the writer by then.
        w.U32(i).Bytes(std::vector<uint8_t>(i * 1000, uint8_t(i)).data(), i * 1000);
        const auto& f = w.Finish();
        stream.insert(stream.end(), f.begin(), f.end());
    }
    CFrameParser p;
    FrameHeader h;
    std::vector<uint8_t> payload;
    std::vector<uint32_t> seqs;
    // Seven-byte pieces cut through headers and payloads alike, so the parser has to keep
    // unfinished data between calls. The last piece may be shorter.
    for (std::size_t at = 0; at < stream.size(); at += 7) {
        p.Append(stream.data() + at, std::min<std::size_t>(7, stream.size() - at));
        CFrameParser::Result r;
        while ((r = p.Next(h, payload)) == CFrameParser::Result::Frame)
            seqs.push_back(h.seq);
        ASSERT_NE(r, CFrameParser::Result::Error);
    }
    EXPECT_EQ(seqs, (std::vector<uint32_t>{1, 2, 3}));
}

TEST(DevsimProtocol, HeadersThatAreNotOursOrTooLargeAreErrors)
{
    CWireWriter w(Cmd::Login, 0, 1);
    std::vector<uint8_t> good = w.Finish();
    // Each case spoils one header byte. Byte 15 is the top byte of the length, so 0x01 there
    // announces at least 16777216 bytes; the parser must answer Error from the header alone and
    // not wait for them.
    struct Case
    {
        const char* what;
        std::size_t at;
        uint8_t value;
    } cases[] = {{"magic", 0, 0x00}, {"version", 4, 9}, {"flags", 5, 0x80}, {"length", 15, 0x01}};
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        bad[c.at] = c.value;
        CFrameParser p;
        p.Append(bad.data(), bad.size());
        FrameHeader h;
        std::vector<uint8_t> payload;
        EXPECT_EQ(p.Next(h, payload), CFrameParser::Result::Error) << c.what;
    }
}

TEST(DevsimProtocol, RandomBytesNeverCrashTheParser)
{
    // A fixed seed gives the same input on each run, so a round number in a failure message can be
    // replayed.
    std::mt19937 rng(1234);
    int frames = 0;
    int errors = 0;
    for (int round = 0; round < 2000; ++round) {
        std::vector<uint8_t> junk(rng() % 200);
        for (auto& b : junk)
            b = static_cast<uint8_t>(rng());
        // Half the rounds start with a valid header, so payload decoding gets exercised too.
        const bool framed = round % 2 && junk.size() >= kHeaderSize;
        if (framed) {
            CWireWriter w(static_cast<Cmd>(rng() % 100), static_cast<uint8_t>(rng() % 3), 1);
            const auto& f = w.Finish();
            // Keeps the first 12 header bytes and writes a new length, low byte first, that covers
            // all that follows the header. The input is then exactly one frame, hence one frame
            // and NeedMore below.
            std::copy(f.begin(), f.begin() + 12, junk.begin());
            const uint32_t len = static_cast<uint32_t>(junk.size() - kHeaderSize);
            for (int i = 0; i < 4; ++i)
                junk[12 + i] = static_cast<uint8_t>(len >> (8 * i));
        }
        const Fed fed = FeedAndDecode(junk);
        if (framed) {
            EXPECT_EQ(fed.frames, 1) << "round " << round;
            EXPECT_EQ(fed.last, CFrameParser::Result::NeedMore) << "round " << round;
        }
        frames += fed.frames;
        errors += fed.last == CFrameParser::Result::Error;
    }
    // Random heads are refused as a whole, framed ones cut out whole.
    EXPECT_GT(frames, 800);
    EXPECT_GT(errors, 800);
}
