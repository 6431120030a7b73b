#pragma once

// One camera of the plain program the RTSP benchmark holds the engine to: its stream read with
// libavformat over TCP, decoded on one thread as a window's decoder does and each picture scaled once to
// the tile.

#include <QSize>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

struct AVFormatContext;
struct AVCodecContext;
struct SwsContext;

class CPlainCamera
{
public:
    CPlainCamera(const QString& url, QSize tile);
    ~CPlainCamera();
    CPlainCamera(const CPlainCamera&) = delete;
    CPlainCamera& operator=(const CPlainCamera&) = delete;

    bool IsOpen() const { return m_bOpen; }

    // Reads, decodes and scales until `stop` or the stream's end, adding each picture to `pictures`.
    void Run(const std::atomic<bool>& stop, std::atomic<long long>& pictures);
    // The size of the last picture decoded and the key frames read so far (the reading thread's, once it
    // has returned).
    QSize Decoded() const { return m_decoded; }
    long long Keys() const { return m_nKeys; }
    QSize Tile() const { return m_tile; }

private:
    QSize m_tile;
    std::vector<uint8_t> m_bgra;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_ctx = nullptr;
    SwsContext* m_sws = nullptr;
    int m_video = -1;
    bool m_bOpen = false;
    QSize m_decoded;
    long long m_nKeys = 0;
};
