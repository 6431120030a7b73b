#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

class QThread;
class QObject;

// Talk capture callback: a block of PCM, its length and the user value.
using AudioCaptureFun = void (*)(const uint8_t* pBuf, uint32_t nLen, intptr_t nUser);

// Sound and microphone through Qt Multimedia on a thread of their own. Where the machine has no
// audio device, or the process no application object, sound stays silent and capture fails.
class CAudioIo
{
public:
    static CAudioIo& Instance();
    ~CAudioIo();

    // 16-bit mono PCM at the given rate.
    void Play(const int16_t* pSamples, std::size_t nCount, int nRate);
    void StopPlaying();

    // False when no capture device could be opened.
    bool StartCapture(AudioCaptureFun fun, int nBits, int nRate, int nBlockBytes, intptr_t nUser);
    void StopCapture();

private:
    CAudioIo() = default;
    // The audio thread with its event loop, or null where there is no audio at all.
    QObject* Worker();

    std::mutex m_mtx;
    std::unique_ptr<QThread> m_thread;
    QObject* m_worker = nullptr;
    bool m_bTried = false;
};
