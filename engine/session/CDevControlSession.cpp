/*
 * Runs two-way talk with one device and sends it reboot and clock commands. StartTalk opens the
 * capture, then the talk port, then the connector's talk; from there captured blocks are encoded,
 * given a header and sent, while the device's audio goes to the talk port. Both directions enter
 * through static callbacks that get the session back from the user value. The talk handle marks a
 * running talk, and a copy of the device record, guarded by m_devMutex, tells all of them which
 * link it uses.
 */
#include "CDevControlSession.h"

#include "decode/CDecodeManager.h"
#include "global/DataCenterRecords.h"
#include "sdkconnect/ISocketInterFace.h"
#include "session/G711Encoder.h"
#include "store/CDataCenter.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int kCaptureBits = 16;
constexpr int kCaptureRate = 8000;
// At 16 bits and 8000 samples a second, 640 bytes are 320 samples, or 40 ms of one channel.
constexpr int kCaptureBlockBytes = 640;
constexpr int kTalkFormatBytes = 16;
constexpr int kPcmBias = 128;

// Chooses how a captured block is encoded; a value not listed here yields no payload.
enum TalkCoding
{
    Coding_Pcm = 0,
    Coding_Pcm8 = 1,
    Coding_Alaw = 2,
    Coding_Ulaw = 4,
};

// Writes 8 bytes, the last two being the payload length with the low byte first: 320 is 0x0140 and
// is stored as 40 01. The length must fit in 16 bits.
void WriteHeader(uint8_t* buf, uint8_t marker, uint8_t format, uint32_t payload)
{
    const uint8_t head[] = {
        0x00, 0x00, 0x01, marker, format, 0x02, uint8_t(payload & 0xFF), uint8_t(payload >> 8)};
    std::memcpy(buf, head, sizeof head);
}

} // namespace

CDevControlSession::CDevControlSession(const QString& strKey, int32_t lDevID)
    : CSessionBase(strKey, lDevID, -1, -1)
{}

CDevControlSession::~CDevControlSession()
{
    // Capture and the connector hold this object's raw pointer as their user value, so a talk must
    // not outlive the session.
    StopTalk();
}

bool CDevControlSession::StartTalk()
{
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(m_lKey);
    if (!dev)
        return false;
    Olvar_DeviceInfo info = *dev;
    {
        // The callbacks read this record on other threads, so it must be in place before capture
        // opens.
        std::lock_guard lock(m_devMutex);
        m_devInfo = info;
    }
    ISocketInterFace* conn = ISocketInterFace::CreateObject(info.devcType, info.vendorType);
    if (CDataCenter::Instance()->GetDevStatus(uint32_t(m_lKey)) != Dev_Logined || !conn)
        return false;
    m_lsampleRate = 0;
    m_laudioBit = 0;
    char format[kTalkFormatBytes] = {};
    const auto vendor = static_cast<tagOlvar_DeviceVendor>(info.vendorType);
    CDecodeManager* decode = CDecodeManager::Instance();
    // Blocks may arrive as soon as capture is open. They are dropped until the talk handle is
    // stored, because it is still 0. A failure further down closes what was opened, in reverse
    // order.
    if (!decode->OpenAudioRecord(CollectionDataCallback, kCaptureBits, kCaptureRate, kCaptureBlockBytes, 0,
                                 reinterpret_cast<intptr_t>(this), vendor))
        return false;
    if (decode->OpenTalkPort(m_nTalkPort, info.vendorType)) {
        const int32_t handle =
            conn->StartTalk(info.loginHandle, format, TalkDataCallback, reinterpret_cast<intptr_t>(this));
        if (handle != 0) {
            m_lTalkHandle = uint32_t(handle);
            return true;
        }
        decode->CloseTalkPort(m_nTalkPort, info.vendorType);
    }
    decode->CloseAudioRecord(vendor);
    return false;
}

bool CDevControlSession::StopTalk()
{
    // Capture and the talk port belong to whichever device talks; an idle session leaves them alone. The
    // talk ends on the link it began on, even when the device has left the store meanwhile.
    Olvar_DeviceInfo info;
    {
        std::lock_guard lock(m_devMutex);
        info = m_devInfo;
    }
    // Capture closes first, so the source of outgoing blocks ends before the link does. An early
    // return keeps both the handle and the device record, which lets a later call try again on the
    // same link.
    if (m_lTalkHandle != 0) {
        CDecodeManager* decode = CDecodeManager::Instance();
        if (!decode->CloseAudioRecord(static_cast<tagOlvar_DeviceVendor>(info.vendorType)))
            return false;
        decode->CloseTalkPort(m_nTalkPort, info.vendorType);
        if (ISocketInterFace* conn = ISocketInterFace::CreateObject(info.devcType, info.vendorType)) {
            if (!conn->StopTalk(int32_t(m_lTalkHandle.load()), 0))
                return false;
            m_lTalkHandle = 0;
        }
    }
    std::lock_guard lock(m_devMutex);
    // Also reached by an idle session, which thus returns true. The raw clear requires the record
    // to stay a plain structure without owning members.
    std::memset(static_cast<void*>(&m_devInfo), 0, sizeof m_devInfo);
    return true;
}

bool CDevControlSession::RebootDevice()
{
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(m_lKey);
    // A device that has left the store counts as done, while one still listed without a login, its
    // handle below 1, fails.
    if (!dev)
        return true;
    if (dev->loginHandle < 1)
        return false;
    ISocketInterFace* conn = ISocketInterFace::CreateObject(dev->devcType, dev->vendorType);
    return conn ? conn->RebootDevice(dev->loginHandle) : true;
}

bool CDevControlSession::SynDeviceTime()
{
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(m_lKey);
    // Unlike the reboot, a device missing from the store is a failure here.
    if (!dev || dev->loginHandle < 1)
        return false;
    ISocketInterFace* conn = ISocketInterFace::CreateObject(dev->devcType, dev->vendorType);
    return conn && conn->SynDeviceTime(dev->loginHandle);
}

void CDevControlSession::CollectionDataCallback(const uint8_t* pData, uint32_t nLength, intptr_t nUser)
{
    if (auto* self = reinterpret_cast<CDevControlSession*>(nUser))
        self->DealCollectionDataCallback(pData, nLength);
}

void CDevControlSession::DealCollectionDataCallback(const uint8_t* pData, uint32_t nLength)
{
    Olvar_DeviceInfo info;
    {
        std::lock_guard lock(m_devMutex);
        info = m_devInfo;
    }
    ISocketInterFace* conn = ISocketInterFace::CreateObject(info.devcType, info.vendorType);
    // Read once, so the check and the send below use the same handle even if the talk ends in
    // between.
    const uint32_t handle = m_lTalkHandle;
    if (!conn || handle == 0 || !pData)
        return;
    // A block larger than the frame can carry is cut; capture blocks are 640 bytes.
    const uint32_t maxPcm = m_ncodingType == Coding_Alaw || m_ncodingType == Coding_Ulaw
                                ? 2 * (kSendBufferBytes - kHeaderBytes)
                                : kSendBufferBytes - kHeaderBytes;
    // G.711 turns each 16-bit sample into one byte, which is why its input may be twice as long as
    // the room after the header.
    nLength = std::min(nLength, maxPcm);
    // Allocated on the first block and reused for the later ones.
    if (!m_pTalkDecodeBuf)
        m_pTalkDecodeBuf = std::make_unique<uint8_t[]>(kSendBufferBytes);
    uint8_t* buf = m_pTalkDecodeBuf.get();
    std::memset(buf, 0, kSendBufferBytes);
    uint32_t payload = 0;
    switch (m_ncodingType) {
    case Coding_Alaw:
    case Coding_Ulaw: {
        // The block's bytes need not be aligned for 16-bit samples.
        std::vector<int16_t> samples(nLength / 2);
        // Rounding down to whole samples leaves out an odd last byte: 641 bytes still give 320
        // samples. A full 640-byte block becomes 320 bytes of payload, 328 with the header.
        std::memcpy(samples.data(), pData, samples.size() * sizeof(int16_t));
        int32_t outLength = 0;
        const int32_t length = int32_t(samples.size() * sizeof(int16_t));
        const int32_t ok = m_ncodingType == Coding_Alaw
                               ? g711a_Encode(samples.data(), buf + kHeaderBytes, length, &outLength)
                               : g711u_Encode(samples.data(), buf + kHeaderBytes, length, &outLength);
        // Both encoders report success as 1; otherwise the block is dropped and nothing is sent.
        if (ok != 1)
            return;
        payload = uint32_t(outLength);
        WriteHeader(buf, m_ncodingType == Coding_Alaw ? 0xFA : 0xF0,
                    m_ncodingType == Coding_Alaw ? 0x0E : 0x0A, payload);
        break;
    }
    case Coding_Pcm:
    case Coding_Pcm8:
        // The subtraction wraps within a byte, so 0x80 becomes 0x00 and 0x00 becomes 0x80. The
        // length does not change: 640 bytes go out as 648.
        for (uint32_t i = 0; i < nLength; ++i)
            buf[kHeaderBytes + i] = uint8_t(pData[i] - kPcmBias);
        payload = nLength;
        WriteHeader(buf, 0xF0, m_laudioBit == 16 ? 0x0C : 0x07, payload);
        break;
    default:
        break;
    }
    // Without a payload the length passed is 0 rather than the bare header's size.
    conn->SendTalkData(int32_t(handle), reinterpret_cast<char*>(buf),
                       payload == 0 ? 0 : payload + kHeaderBytes);
}

void CDevControlSession::TalkDataCallback(int32_t lTalkHandle, char* pData, uint32_t nLength, char,
                                          intptr_t nUser)
{
    if (auto* self = reinterpret_cast<CDevControlSession*>(nUser))
        self->DealTalkData(lTalkHandle, pData, nLength);
}

bool CDevControlSession::DealTalkData(int32_t lTalkHandle, char* pData, uint32_t nLength)
{
    // Audio of another talk is refused, as is audio that arrives before the handle is stored or
    // after it is cleared. The test for 0 comes first because an idle session's own handle is 0
    // and would match.
    if (lTalkHandle == 0 || uint32_t(lTalkHandle) != m_lTalkHandle || !pData)
        return false;
    int32_t vendor;
    {
        std::lock_guard lock(m_devMutex);
        vendor = m_devInfo.vendorType;
    }
    // Only the vendor type is copied under the lock, which is free again while the decoder takes
    // the data.
    return CDecodeManager::Instance()->InputTalkData(m_nTalkPort, vendor, reinterpret_cast<uint8_t*>(pData),
                                                     nLength);
}
