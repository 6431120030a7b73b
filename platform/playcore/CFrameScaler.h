#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>
#include <memory>

struct AVFrame;
struct SwsContext;

struct PlayColor
{
    // Each value leaves the picture as decoded.
    static constexpr int kNeutral = 64;
    int nBrightness = kNeutral;
    int nContrast = kNeutral;
    int nSaturation = kNeutral;
    int nHue = kNeutral;
};

// A decoded picture by reference, with the part of it and the colours the window shows; the window
// converts it as it paints.
struct FramePicture
{
    std::shared_ptr<AVFrame> frame;
    QRect region;
    PlayColor color;
};

// Converts and scales decoded pictures, keeping its scaler from one picture to the next.
class CFrameScaler
{
public:
    // The region is in units of 1/kRegionSpace of the picture's width and height, so it holds for any
    // picture size the stream changes to.
    static constexpr int kRegionSpace = 8192;

    CFrameScaler() = default;
    ~CFrameScaler();
    CFrameScaler(const CFrameScaler&) = delete;
    CFrameScaler& operator=(const CFrameScaler&) = delete;

    static bool IsPlanar420(int format);

    // Into pixels of the size and the libavutil pixel format; false when the picture cannot be converted.
    bool Scale(const AVFrame& frame, const QRect& region, const PlayColor& color, uint8_t* pixels, int stride,
               QSize size, int format);

private:
    SwsContext* m_sws = nullptr;
};
