/*
 * Gives the fisheye tests a known lens record, a comparison of a shown picture with the reference
 * model, and a fixture that runs COpenGLThread without a real window. The thread's window access
 * is replaced by callbacks that report the fixture's own size and record pictures and render
 * switches, which the tests read back through getters. One mutex guards these records on both
 * sides.
 */
#include "FisheyeTestKit.h"

#include "global/CWriteLogThread.h"

#include <QDir>
#include <QFile>

#include <cstring>

Olvar_FishLensParam TestLensRecord(int nLensType)
{
    Olvar_FishLensParam lens{};
    lens.lensType = char(nLensType);
    // Offsets count from the centre of the 256 x 256 picture. On a 128 x 128 pattern everything
    // halves: centre x (128 + 6) / 2 = 67, centre y (128 - 4) / 2 = 62, radius 112 / 2 = 56.
    lens.centerOffsetX = 6;
    lens.centerOffsetY = -4;
    lens.radius = 112;
    lens.imageWidth = 256;
    lens.imageHeight = 256;
    return lens;
}

FisheyeReference::Comparison CompareShown(const FisheyeReference::View& view,
                                          const FisheyeReference::Lens& lens, int nPicWidth, int nPicHeight,
                                          const QImage& shown, int nTolerance)
{
    return FisheyeReference::CompareView(
        view, lens, nPicWidth, nPicHeight,
        [&](int x, int y) {
            const QRgb c = shown.pixel(x, y);
            return FisheyeReference::Rgb{qRed(c), qGreen(c), qBlue(c)};
        },
        nTolerance);
}

void FisheyeWindow::SetUp()
{
    TempHome::SetUp();
    m_thread = NewThread();
}

void FisheyeWindow::TearDown()
{
    // The thread goes first because its callbacks write into this fixture; the log writer is
    // released before TempHome's own teardown.
    m_thread.reset();
    CWriteLogThread::UnInstance();
    TempHome::TearDown();
}

// The callbacks capture this fixture, so the returned thread must not outlive it. Threads made
// here share one picture, counter and switch list, so the records of two running together would
// mix.
std::unique_ptr<COpenGLThread> FisheyeWindow::NewThread()
{
    auto thread = std::make_unique<COpenGLThread>(kPort, kWindow);
    COpenGLThread::WindowAccess access;
    access.fnWindowSize = [this] { return QSize(m_nWindowWidth, m_nWindowHeight); };
    access.fnShowPicture = [this](const QImage& picture) {
        std::lock_guard lock(m_mutex);
        m_picture = picture;
        ++m_nPictures;
    };
    access.fnSetLibraryRender = [this](bool bRender) {
        std::lock_guard lock(m_mutex);
        m_switches.push_back(bRender);
    };
    thread->SetWindowAccess(std::move(access));
    // Without a context object Qt runs the lambda directly in the emitting thread. The type is
    // stored last, after mount and shape.
    QObject::connect(thread.get(), &COpenGLThread::setVRFishType, [this](int type, int mount, int shape) {
        m_nFishMount = mount;
        m_nFishShape = shape;
        m_nFishType = type;
    });
    return thread;
}

void FisheyeWindow::SendLens(COpenGLThread& thread, int nLensType, int nPort, int nLength)
{
    const Olvar_FishLensParam lens = TestLensRecord(nLensType);
    // The buffer holds at least a full record, so the copy fits even when nLength is shorter; the
    // thread is still told nLength.
    std::vector<uint8_t> frame(std::max<std::size_t>(nLength, sizeof lens));
    std::memcpy(frame.data(), &lens, sizeof lens);
    thread.inputInfoFrame(nPort, 0, 4, frame.data(), nLength);
}

void FisheyeWindow::FeedPattern(COpenGLThread& thread)
{
    const auto yuv = FisheyeReference::CirclePattern(kPicWidth, kPicHeight, kLens);
    thread.inputYUVDataInfo(kPort, yuv.data(), int(yuv.size()), kPicWidth, kPicHeight, 0, 0);
}

QImage FisheyeWindow::Picture() const
{
    std::lock_guard lock(m_mutex);
    return m_picture;
}

int FisheyeWindow::PictureCount() const
{
    std::lock_guard lock(m_mutex);
    return m_nPictures;
}

std::vector<bool> FisheyeWindow::RenderSwitches() const
{
    std::lock_guard lock(m_mutex);
    return m_switches;
}

int FisheyeWindow::ErrorLogLines(const QString& text)
{
    // The log writer is shut down before its files are read. What follows counts occurrences of
    // the text, so two in one line count as two.
    CWriteLogThread::UnInstance();
    int count = 0;
    const QDir dir(home() + QStringLiteral("/ErrorLog"));
    for (const QString& name : dir.entryList(QDir::Files)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            count += QString::fromUtf8(file.readAll()).count(text);
    }
    return count;
}
