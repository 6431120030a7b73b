#pragma once

#include "CSessionBase.h"
#include "OlvarClientDefine.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

// Talk, reboot and clock of one device. Talk sends the PC's captured audio to the device as G.711 frames
// and plays the device's audio on the talk port.
class CDevControlSession : public CSessionBase
{
public:
    static constexpr int kTalkPort = 499;
    static constexpr int kSendBufferBytes = 4096;
    static constexpr int kHeaderBytes = 8;

    CDevControlSession(const QString& strKey, int32_t lDevID);
    ~CDevControlSession();
    CDevControlSession(const CDevControlSession&) = delete;
    CDevControlSession& operator=(const CDevControlSession&) = delete;

    bool StartTalk();
    bool StopTalk();
    bool RebootDevice();
    bool SynDeviceTime();

    static void CollectionDataCallback(const uint8_t* pData, uint32_t nLength, intptr_t nUser);
    static void TalkDataCallback(int32_t lTalkHandle, char* pData, uint32_t nLength, char byType,
                                 intptr_t nUser);
    void DealCollectionDataCallback(const uint8_t* pData, uint32_t nLength);
    // Plays the device's audio when it belongs to this session's talk; false when dropped.
    bool DealTalkData(int32_t lTalkHandle, char* pData, uint32_t nLength);

    int32_t m_ncodingType = 2;
    std::atomic<uint32_t> m_lTalkHandle{0};
    int32_t m_nTalkPort = kTalkPort;

private:
    Olvar_DeviceInfo m_devInfo{};
    std::mutex m_devMutex;
    std::unique_ptr<uint8_t[]> m_pTalkDecodeBuf;
    int32_t m_lsampleRate = 0;
    int32_t m_laudioBit = 0;
};
