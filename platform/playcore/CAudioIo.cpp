/*
 * Plays PCM and captures microphone blocks on one audio thread, where the sink and the source are
 * made, used and destroyed. The public methods fetch the worker, created on first use, and post a
 * call to its event loop: playing is queued and returns at once, while starting and stopping a
 * capture wait until the thread has done it. Captured bytes go back through the caller's function,
 * which runs on the audio thread.
 */
#include "CAudioIo.h"

#include <QAudioDevice>
#include <QAudioFormat>
#include <QAudioSink>
#include <QAudioSource>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QThread>

namespace {

constexpr unsigned long kAudioStopWaitMs = 2000;

// Owns the sink and the source; lives on the audio thread.
class CAudioWorker : public QObject
{
public:
    void Play(const QByteArray& pcm, int rate)
    {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return;
        // The sink is kept between calls and made anew only for another rate. m_out belongs to the
        // sink, so the two are replaced together.
        if (!m_sink || m_nRate != rate) {
            QAudioFormat format;
            format.setSampleRate(rate);
            format.setChannelCount(1);
            format.setSampleFormat(QAudioFormat::Int16);
            m_sink = std::make_unique<QAudioSink>(device, format);
            m_nRate = rate;
            m_out = m_sink->start();
        }
        if (m_out)
            m_out->write(pcm);
    }

    void StopPlaying()
    {
        m_sink.reset();
        m_out = nullptr;
    }

    bool StartCapture(AudioCaptureFun fun, int bits, int rate, int blockBytes, intptr_t user)
    {
        StopCapture();
        const QAudioDevice device = QMediaDevices::defaultAudioInput();
        if (device.isNull() || blockBytes <= 0)
            return false;
        QAudioFormat format;
        format.setSampleRate(rate);
        format.setChannelCount(1);
        format.setSampleFormat(bits == 8 ? QAudioFormat::UInt8 : QAudioFormat::Int16);
        m_source = std::make_unique<QAudioSource>(device, format);
        QIODevice* in = m_source->start();
        if (!in) {
            m_source.reset();
            return false;
        }
        // Bytes arrive in pieces of varying size and leave in exact blocks. With blockBytes 320, a
        // piece of 500 gives one block and keeps 180; 200 more make 380, so a second block goes
        // out and 60 wait. The pointer holds only during the call, as remove follows it.
        QObject::connect(in, &QIODevice::readyRead, this, [this, in, fun, blockBytes, user] {
            m_captured.append(in->readAll());
            while (m_captured.size() >= blockBytes) {
                fun(reinterpret_cast<const uint8_t*>(m_captured.constData()), uint32_t(blockBytes), user);
                m_captured.remove(0, blockBytes);
            }
        });
        return true;
    }

    void StopCapture()
    {
        m_source.reset();
        m_captured.clear();
    }

private:
    std::unique_ptr<QAudioSink> m_sink;
    QIODevice* m_out = nullptr;
    int m_nRate = 0;
    std::unique_ptr<QAudioSource> m_source;
    QByteArray m_captured;
};

} // namespace

CAudioIo& CAudioIo::Instance()
{
    static CAudioIo io;
    return io;
}

CAudioIo::~CAudioIo()
{
    if (!m_thread)
        return;
    // The worker must be deleted on its own thread, and before quit, after which no event loop
    // would run the call.
    QMetaObject::invokeMethod(
        m_worker, [w = m_worker] { delete w; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait(kAudioStopWaitMs);
}

QObject* CAudioIo::Worker()
{
    std::lock_guard lock(m_mtx);
    // One attempt only: a null answer is kept, so the application object must exist before the
    // first call.
    if (m_bTried)
        return m_worker;
    m_bTried = true;
    if (!QCoreApplication::instance() ||
        (QMediaDevices::audioOutputs().isEmpty() && QMediaDevices::audioInputs().isEmpty()))
        return nullptr;
    m_thread = std::make_unique<QThread>();
    m_worker = new CAudioWorker;
    m_worker->moveToThread(m_thread.get());
    m_thread->start();
    return m_worker;
}

void CAudioIo::Play(const int16_t* pSamples, std::size_t nCount, int nRate)
{
    auto* worker = static_cast<CAudioWorker*>(Worker());
    if (!worker || nCount == 0)
        return;
    // A copy, since the queued call may run after the caller has reused its buffer.
    QByteArray pcm(reinterpret_cast<const char*>(pSamples), qsizetype(nCount * sizeof(int16_t)));
    QMetaObject::invokeMethod(
        worker, [worker, pcm, nRate] { worker->Play(pcm, nRate); }, Qt::QueuedConnection);
}

void CAudioIo::StopPlaying()
{
    if (auto* worker = static_cast<CAudioWorker*>(Worker()))
        QMetaObject::invokeMethod(
            worker, [worker] { worker->StopPlaying(); }, Qt::QueuedConnection);
}

bool CAudioIo::StartCapture(AudioCaptureFun fun, int nBits, int nRate, int nBlockBytes, intptr_t nUser)
{
    if (!fun || nRate <= 0 || nBlockBytes <= 0)
        return false;
    auto* worker = static_cast<CAudioWorker*>(Worker());
    if (!worker)
        return false;
    bool started = false;
    QMetaObject::invokeMethod(
        worker, [&] { started = worker->StartCapture(fun, nBits, nRate, nBlockBytes, nUser); },
        Qt::BlockingQueuedConnection);
    return started;
}

// Waits for the worker, so the callback is not called again afterwards. Calling this from the
// callback would make the audio thread wait for itself.
void CAudioIo::StopCapture()
{
    if (auto* worker = static_cast<CAudioWorker*>(Worker()))
        QMetaObject::invokeMethod(
            worker, [worker] { worker->StopCapture(); }, Qt::BlockingQueuedConnection);
}
