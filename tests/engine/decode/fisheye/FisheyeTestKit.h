#pragma once

#include "FisheyeReference.h"
#include "TempHome.h"
#include "render/COpenGLThread.h"

#include <QImage>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// The lens record of the test camera (a 256 x 256 picture) with the given lens type.
Olvar_FishLensParam TestLensRecord(int nLensType);
// Sample points of a shown picture of the circle pattern against the model.
FisheyeReference::Comparison CompareShown(const FisheyeReference::View& view,
                                          const FisheyeReference::Lens& lens, int nPicWidth, int nPicHeight,
                                          const QImage& shown, int nTolerance);

// A fisheye window without a widget: the thread's window size, pictures and play library switches are
// captured here.
class FisheyeWindow : public TempHome
{
protected:
    static constexpr int kPort = 3;
    static constexpr uintptr_t kWindow = 0x5a17;
    static constexpr int kPicWidth = 128;
    static constexpr int kPicHeight = 128;
    // The lens as the camera reports it (a 256 x 256 picture) and as it lands on the 128 x 128 pattern.
    static constexpr FisheyeReference::Lens kLens{67, 62, 56};

    void SetUp() override;
    void TearDown() override;

    std::unique_ptr<COpenGLThread> NewThread();
    void SendLens(COpenGLThread& thread, int nLensType, int nPort = kPort, int nLength = 24);
    void FeedPattern(COpenGLThread& thread);

    QImage Picture() const;
    int PictureCount() const;
    std::vector<bool> RenderSwitches() const;
    // Lines of the error log that contain the text; the log writer is stopped first.
    int ErrorLogLines(const QString& text);

    std::atomic<int> m_nWindowWidth{96};
    std::atomic<int> m_nWindowHeight{64};
    std::atomic<int> m_nFishType{-1}, m_nFishMount{-1}, m_nFishShape{-1};
    std::unique_ptr<COpenGLThread> m_thread;

private:
    mutable std::mutex m_mutex;
    QImage m_picture;
    int m_nPictures = 0;
    std::vector<bool> m_switches;
};
