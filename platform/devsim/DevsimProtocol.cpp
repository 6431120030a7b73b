/*
 * Encodes and decodes the simulator's frames. The writer reserves room for the header, appends
 * fields and fills in the length in Finish, so a frame is not ready to send before that. The
 * reader walks a payload with one lasting failure flag: after the first bad field every later read
 * yields zero or empty, so a caller can read a whole message and check once at the end. TCP bytes
 * go through the frame parser and datagrams through DecodeDatagram; both rely on DecodeHeader.
 */
#include "DevsimProtocol.h"

#include <cstring>

namespace devsim {

namespace {

void PutU32(uint8_t* p, uint32_t v)
{
    // Shifting fixes the byte order whatever the host's: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

uint32_t GetU32(const uint8_t* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

// Bytes 12 to 15 stay zero until Finish knows the payload length.
CWireWriter::CWireWriter(Cmd cmd, uint8_t flags, uint32_t seq) : m_buf(kHeaderSize, 0)
{
    PutU32(m_buf.data(), kMagic);
    m_buf[4] = kProtocolVersion;
    m_buf[5] = flags;
    m_buf[6] = static_cast<uint8_t>(static_cast<uint16_t>(cmd));
    m_buf[7] = static_cast<uint8_t>(static_cast<uint16_t>(cmd) >> 8);
    PutU32(m_buf.data() + 8, seq);
}

CWireWriter& CWireWriter::U8(uint8_t v)
{
    m_buf.push_back(v);
    return *this;
}

CWireWriter& CWireWriter::U16(uint16_t v)
{
    m_buf.push_back(static_cast<uint8_t>(v));
    m_buf.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
}

CWireWriter& CWireWriter::U32(uint32_t v)
{
    uint8_t b[4];
    PutU32(b, v);
    m_buf.insert(m_buf.end(), b, b + 4);
    return *this;
}

CWireWriter& CWireWriter::I64(int64_t v)
{
    U32(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    return U32(static_cast<uint32_t>(static_cast<uint64_t>(v) >> 32));
}

CWireWriter& CWireWriter::Text(const std::string& s)
{
    // The cut counts bytes, not characters, and keeps within what CWireReader::Text accepts: 1500
    // bytes go out as 1024.
    const std::size_t n = s.size() < kMaxText ? s.size() : kMaxText;
    U16(static_cast<uint16_t>(n));
    m_buf.insert(m_buf.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
    return *this;
}

CWireWriter& CWireWriter::Bytes(const void* data, std::size_t size)
{
    U32(static_cast<uint32_t>(size));
    const auto* p = static_cast<const uint8_t*>(data);
    if (size)
        m_buf.insert(m_buf.end(), p, p + size);
    return *this;
}

CWireWriter& CWireWriter::Ip(const uint8_t ip[4])
{
    m_buf.insert(m_buf.end(), ip, ip + 4);
    return *this;
}

const std::vector<uint8_t>& CWireWriter::Finish()
{
    if (m_buf.size() - kHeaderSize > kMaxPayload)
        m_buf.resize(kHeaderSize);
    // The result refers to the writer's own buffer, so it must be used before the writer goes away
    // or is appended to.
    PutU32(m_buf.data() + 12, static_cast<uint32_t>(m_buf.size() - kHeaderSize));
    return m_buf;
}

bool CWireReader::Take(std::size_t n)
{
    // m_pos never passes m_size, so this subtraction cannot wrap, whereas m_pos + n might for a
    // huge n.
    if (!m_ok || m_size - m_pos < n) {
        m_ok = false;
        return false;
    }
    return true;
}

uint8_t CWireReader::U8()
{
    if (!Take(1))
        return 0;
    return m_data[m_pos++];
}

uint16_t CWireReader::U16()
{
    if (!Take(2))
        return 0;
    const uint16_t v = static_cast<uint16_t>(m_data[m_pos] | m_data[m_pos + 1] << 8);
    m_pos += 2;
    return v;
}

uint32_t CWireReader::U32()
{
    if (!Take(4))
        return 0;
    const uint32_t v = GetU32(m_data + m_pos);
    m_pos += 4;
    return v;
}

int64_t CWireReader::I64()
{
    // Separate statements keep the low half first; within one expression the order of the two
    // reads would be unspecified.
    const uint64_t lo = U32();
    const uint64_t hi = U32();
    return static_cast<int64_t>(lo | hi << 32);
}

std::string CWireReader::Text()
{
    const uint16_t n = U16();
    if (n > kMaxText) {
        m_ok = false;
        return {};
    }
    if (!Take(n))
        return {};
    std::string s(reinterpret_cast<const char*>(m_data + m_pos), n);
    m_pos += n;
    return s;
}

// A valid empty field also gives size 0, so ok() tells failure, not the size.
const uint8_t* CWireReader::Bytes(uint32_t& size)
{
    size = U32();
    if (!Take(size)) {
        size = 0;
        return nullptr;
    }
    const uint8_t* p = m_data + m_pos;
    m_pos += size;
    return p;
}

void CWireReader::Ip(uint8_t ip[4])
{
    if (!Take(4)) {
        std::memset(ip, 0, 4);
        return;
    }
    std::memcpy(ip, m_data + m_pos, 4);
    m_pos += 4;
}

uint32_t CWireReader::Count(uint32_t limit, std::size_t minEntry)
{
    const uint32_t n = U32();
    // Dividing the bytes left avoids an overflow in n * minEntry. With 130 bytes left and 65 per
    // entry, a count of 2 passes and 3 fails.
    if (!m_ok || n > limit || (minEntry && n > (m_size - m_pos) / minEntry)) {
        m_ok = false;
        return 0;
    }
    return n;
}

// Reads 16 bytes unchecked, so the caller must have that many. On false, header may already be
// partly overwritten.
bool DecodeHeader(const uint8_t* data, FrameHeader& header)
{
    if (GetU32(data) != kMagic || data[4] != kProtocolVersion)
        return false;
    header.flags = data[5];
    if (header.flags & ~(kFlagReply | kFlagPush))
        return false;
    header.cmd = static_cast<Cmd>(data[6] | data[7] << 8);
    header.seq = GetU32(data + 8);
    header.length = GetU32(data + 12);
    return header.length <= kMaxPayload;
}

bool DecodeDatagram(const uint8_t* data, std::size_t size, FrameHeader& header, const uint8_t*& payload)
{
    // The size test comes first because DecodeHeader does not know how much data there is.
    if (size < kHeaderSize || !DecodeHeader(data, header) || header.length != size - kHeaderSize)
        return false;
    payload = data + kHeaderSize;
    return true;
}

void CFrameParser::Append(const uint8_t* data, std::size_t size)
{
    if (m_start > 0 && m_start == m_buf.size()) {
        m_buf.clear();
        m_start = 0;
    }
    m_buf.insert(m_buf.end(), data, data + size);
}

CFrameParser::Result CFrameParser::Next(FrameHeader& header, std::vector<uint8_t>& payload)
{
    const std::size_t avail = m_buf.size() - m_start;
    if (avail < kHeaderSize)
        return Result::NeedMore;
    // m_start stays put, so later calls meet the same header and fail again.
    if (!DecodeHeader(m_buf.data() + m_start, header))
        return Result::Error;
    if (avail - kHeaderSize < header.length)
        return Result::NeedMore;
    const auto begin = m_buf.begin() + static_cast<std::ptrdiff_t>(m_start + kHeaderSize);
    payload.assign(begin, begin + header.length);
    m_start += kHeaderSize + header.length;
    // Keep the buffer from growing without end while frames keep arriving back to back.
    if (m_start > (1u << 20)) {
        // Erasing moves the unread rest to the front, so it waits until over 1 MiB is consumed
        // instead of running for each frame.
        m_buf.erase(m_buf.begin(), m_buf.begin() + static_cast<std::ptrdiff_t>(m_start));
        m_start = 0;
    }
    return Result::Frame;
}

// Fields carry no tags, so their order is the format: ReadDeviceEntry and kMinDeviceEntry have to
// change along with it.
void WriteDeviceEntry(CWireWriter& w, const DeviceEntry& e)
{
    w.Text(e.hostName).Ip(e.ip).Ip(e.mask).Ip(e.gateway).Text(e.mac).Text(e.serial).Text(e.linkLocal);
    w.Text(e.ipv6).Text(e.ipv6Gateway).I32(e.httpPort).I32(e.tcpPort).I32(e.sslPort).I32(e.udpPort);
    w.I32(e.maxConn).I32(e.monMode).I32(e.maxBps).I32(e.transferPlan).U8(e.hsDownload).I32(e.channels);
    w.I32(e.deviceType);
}

// A truncated entry comes back with zeros and empty texts from the break on; the caller learns of
// it from the reader's state.
DeviceEntry ReadDeviceEntry(CWireReader& r)
{
    DeviceEntry e;
    e.hostName = r.Text();
    r.Ip(e.ip);
    r.Ip(e.mask);
    r.Ip(e.gateway);
    e.mac = r.Text();
    e.serial = r.Text();
    e.linkLocal = r.Text();
    e.ipv6 = r.Text();
    e.ipv6Gateway = r.Text();
    e.httpPort = r.I32();
    e.tcpPort = r.I32();
    e.sslPort = r.I32();
    e.udpPort = r.I32();
    e.maxConn = r.I32();
    e.monMode = r.I32();
    e.maxBps = r.I32();
    e.transferPlan = r.I32();
    e.hsDownload = r.U8();
    e.channels = r.I32();
    e.deviceType = r.I32();
    return e;
}

} // namespace devsim
