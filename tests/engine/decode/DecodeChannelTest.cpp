/*
 * Drives a soft decode channel with synthetic encoded frames and checks what comes out: picture
 * size, snapshots, recording files and the fisheye signal relayed to a window's widget. The
 * fixture gives each test its own channel and temporary folder; a test opens the channel for a
 * vendor, starts a preview or recording, pushes packets through Feed, and stops before it reads a
 * file back. Two plain tests cover the path helpers, which need no channel. Many expected counts
 * rest on the test stream having a key frame at every third frame, starting with frame 0.
 */
#include "DecodeTestSupport.h"
#include "OlvarFishEyeCell.h"
#include "TestStream.h"
#include "WaitFor.h"
#include "decode/CDecodeSoftChannel.h"
#include "decode/LocalRecordPath.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A display window whose widget is a fisheye cell that shows the fish type on its signal, as the host's
// video windows do; it has no view controls.
class CFishWidget : public QWidget, public IOlvarFishEyeCell
{
    Q_OBJECT
    Q_INTERFACES(IOlvarFishEyeCell)
public:
    void ShowFishType(int nLensType, int nMount, int nShape) override
    {
        emit sig_setVRFishType(nLensType, nMount, nShape);
    }
    // Both hooks drop the callback and return an empty connection, so nothing done to this widget
    // ever travels back to whoever registered.
    QMetaObject::Connection OnMountAndShape(QObject*, std::function<void(int, int)>) override { return {}; }
    QMetaObject::Connection OnMouse(QObject*, std::function<void(int, int, int, int)>) override { return {}; }
signals:
    void sig_setVRFishType(int, int, int);
};

// A file that cannot be opened reads as empty, so a missing recording fails a comparison with
// non-empty content instead of needing its own check.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Joins the packets in order without separators, which is exactly what a raw recording of them
// must contain.
QByteArray Bytes(const std::vector<TestFrame>& frames, std::size_t from = 0)
{
    QByteArray all;
    for (std::size_t i = from; i < frames.size(); ++i)
        all.append(reinterpret_cast<const char*>(frames[i].bytes.data()), qsizetype(frames[i].bytes.size()));
    return all;
}

// Polls until the channel knows its picture size; w and h are set by the call that succeeds, so
// they mean nothing when this returns false.
bool WaitForSize(CDecodeChannel& channel, int& w, int& h)
{
    return WaitFor([&] { return channel.GetVideoSize(0, &w, &h); });
}

class DecodeChannelTest : public ::testing::Test
{
protected:
    // The result of InputData is ignored here, so a refused packet shows up only in a later check
    // on the file or picture.
    void Feed(const std::vector<TestFrame>& frames)
    {
        for (const auto& f : frames)
            channel.InputData(0, f.bytes.data(), uint32_t(f.bytes.size()), 0, 0, 0, 0);
    }
    // Only builds the path. Subfolders such as rec/1 do not exist beforehand, so a recording start
    // has to create them.
    QString Path(const QString& name) const { return dir.filePath(name); }

    // Declared before the channel and so destroyed after it: the channel is gone before the folder
    // with its recordings is deleted.
    QTemporaryDir dir;
    CDecodeSoftChannel channel{11};
};

} // namespace

TEST(LocalRecordPath, FoldersAndNamesFollowKindWindowAndVendor)
{
    struct Case
    {
        const char* root;
        LocalRecordKind kind;
        int window;
        const char* folder;
    };
    // Windows count from 0 and folders from 1, so window 9 records into "/rec/10". Motion and
    // alarm recordings get a subfolder of their own, while play library recordings share the
    // manual layout. A root with or without a closing slash gives the same folder.
    for (const Case c :
         {Case{"/rec", LocalRecord_Manual, 0, "/rec/1"}, Case{"/rec/", LocalRecord_Manual, 9, "/rec/10"},
          Case{"/rec/", LocalRecord_Motion, 2, "/rec/Motion/3"},
          Case{"/rec", LocalRecord_Alarm, 63, "/rec/Alarm/64"},
          Case{"/rec", LocalRecord_PlayLibrary, 4, "/rec/5"}})
        EXPECT_EQ(LocalRecordFolder(c.root, c.kind, c.window), c.folder);
    // Single-digit parts and 67 ms check the zero padding: 03:04:05.067 must end the name as
    // 030405067.
    const QDateTime t(QDate(2024, 1, 2), QTime(3, 4, 5, 67));
    EXPECT_EQ(LocalRecordFileName(t, DeviceVendor_Olv, LocalRecord_Manual), "20240102030405067.avi");
    EXPECT_EQ(LocalRecordFileName(t, DeviceVendor_Yadrel_Harlo, LocalRecord_Alarm), "20240102030405067.avi");
    // For this vendor the kind decides the suffix: a motion recording is raw, but one made by the
    // play library is still an AVI.
    EXPECT_EQ(LocalRecordFileName(t, DeviceVendor_HK, LocalRecord_Motion), "20240102030405067.h264");
    EXPECT_EQ(LocalRecordFileName(t, DeviceVendor_HK, LocalRecord_PlayLibrary), "20240102030405067.avi");
    // The path a stop reports is the path written: a record folder ending in "/" gives no "//".
    EXPECT_EQ(LocalRecordFilePath("/rec/", 0, "a.avi"),
              LocalRecordFolder("/rec/", LocalRecord_Manual, 0) + "/a.avi");
    // The doubled slash inside the root must collapse too: both sides come to
    // "/rec/Motion/3/a.avi".
    EXPECT_EQ(LocalRecordFilePath("/rec//Motion", 2, "a.avi"),
              LocalRecordFolder("/rec/", LocalRecord_Motion, 2) + "/a.avi");
    EXPECT_EQ(LocalRecordFilePath("/rec/Alarm", 63, "a.h264"), "/rec/Alarm/64/a.h264");
}

TEST(AviPathTest, OnlyAnAviSuffixMakesAnAviRecording)
{
    for (const char* yes : {"/r/1/a.avi", "/r/1/a.AVI", "x.Avi"})
        EXPECT_TRUE(CDecodeSoftChannel::bIsAviFormat(yes)) << yes;
    // Only the last suffix of the file name counts, not a dot in a folder or an earlier ".avi",
    // and null is a valid argument. The list type is spelled out because it cannot be deduced from
    // string literals mixed with nullptr.
    for (const char* no : std::initializer_list<const char*>{"/r/1/a.h264", "/video.d/a.h264", "/r/avi",
                                                             "/r/a.avi.h265", "", nullptr})
        EXPECT_FALSE(CDecodeSoftChannel::bIsAviFormat(no)) << (no ? no : "null");
}

TEST_F(DecodeChannelTest, VendorDispatchOfOpeningAndInput)
{
    EXPECT_TRUE(channel.Open(0, DeviceVendor_YuShi, true));
    // Already open: true without touching a library, and the vendor is taken.
    EXPECT_TRUE(channel.Open(0, DeviceVendor_Olv, true));
    EXPECT_FALSE(channel.Close(0));
    const uint8_t byte = 0;
    ASSERT_TRUE(channel.Open(0, DeviceVendor_YuShi, true));
    EXPECT_TRUE(channel.StartPreview(0));
    EXPECT_TRUE(channel.InputData(0, &byte, 1, 0, 0, 0, 0));
    // A close that returns false still ends the open state, as the second close shows by returning
    // true.
    EXPECT_FALSE(channel.Close(0));
    EXPECT_TRUE(channel.Close(0)); // no longer open
    // The channel has to be closed at this point, since an open one answers true to any further
    // Open and would hide the refusal.
    for (auto refused : {DeviceVendor_HH, DeviceVendor_iCatch})
        EXPECT_FALSE(channel.Open(0, refused, true));
    EXPECT_FALSE(channel.Open(0, tagOlvar_DeviceVendor(10), true));
    ASSERT_TRUE(channel.Open(0, DeviceVendor_JC, true));
    EXPECT_TRUE(channel.StartPreview(0));
    // For this vendor opening, preview and closing all succeed, and only the input is refused.
    EXPECT_FALSE(channel.InputData(0, &byte, 1, 0, 0, 0, 0));
    EXPECT_TRUE(channel.StopPreview(0, false));
    EXPECT_TRUE(channel.Close(0));
    ASSERT_TRUE(channel.Open(0, DeviceVendor_Onvif, true));
    int w = 0, h = 0;
    EXPECT_FALSE(channel.GetVideoSize(0, &w, &h));
    char buf[24] = {};
    int len = 0;
    // The caller offers 20 bytes where 24 are needed: the call fails, reports 24 through len and
    // leaves the buffer untouched. The array itself has 24 bytes, so even a full write would stay
    // inside it.
    EXPECT_FALSE(channel.QueryPlayInfo(0, 1, buf, 20, &len));
    EXPECT_EQ(len, 24);
    EXPECT_EQ(std::string(buf, 24), std::string(24, '\0'));
    channel.Close(0);
}

TEST_F(DecodeChannelTest, DecodesIntoItsPortAndTakesASnapshot)
{
    ASSERT_TRUE(channel.Open(0, DeviceVendor_Olv, true));
    ASSERT_TRUE(channel.StartPreview(0));
    TestStreamSpec streamSpec;
    streamSpec.bH265 = true;
    Feed(EncodeTestStream(streamSpec));
    int w = 0, h = 0;
    ASSERT_TRUE(WaitForSize(channel, w, h));
    EXPECT_EQ(w, 176);
    EXPECT_EQ(h, 144);
    const QString snap = Path("snap.bmp");
    ASSERT_TRUE(channel.CapturePicture(0, snap.toLocal8Bit().constData()));
    // A missing or unreadable snapshot loads as a null image of size 0 x 0, so this one check
    // covers the file's existence as well.
    EXPECT_EQ(QImage(snap, "BMP").size(), QSize(176, 144));
    EXPECT_TRUE(channel.SetColor(0, 80, 64, 64, 64));
    int b = 0, c = 0, s = 0, hue = 0;
    EXPECT_TRUE(channel.GetColor(0, &b, &c, &s, &hue));
    EXPECT_EQ(b, 80);
    EXPECT_TRUE(channel.StopPreview(0, false));
    EXPECT_TRUE(channel.Close(0));
}

TEST_F(DecodeChannelTest, AviRecordingStartsAtTheFirstKeyFrame)
{
    TestStreamSpec streamSpec;
    streamSpec.nFrames = 8;
    auto frames = EncodeTestStream(streamSpec);
    // Dropping frame 0 leaves frames 1 to 7 without their opening key frame. Frames 1 and 2 cannot
    // be decoded alone and are skipped, so 3 to 7 make five entries.
    frames.erase(frames.begin(), frames.begin() + 1);
    ASSERT_TRUE(channel.Open(0, DeviceVendor_Olv, true));
    const QString path = Path("rec/1/20240102030405067.avi");
    ASSERT_TRUE(channel.StartRecord1(0, path.toLocal8Bit().constData()));
    EXPECT_EQ(channel.GetRecordState(), 1);
    Feed(frames);
    // Starts at -1 so that the 0 expected below can only have been written by the stop.
    int h265 = -1;
    ASSERT_TRUE(channel.StopRecord1(0, &h265));
    EXPECT_EQ(h265, 0);
    EXPECT_EQ(channel.GetRecordState(), 0);
    const AviLayout layout = ParseAvi(path);
    ASSERT_TRUE(layout.bValid);
    // Frames 1 and 2 precede the key frame at 3.
    ASSERT_EQ(layout.index.size(), 5u);
    // 0x10 is the key frame flag of an AVI index entry.
    EXPECT_EQ(layout.index[0].nFlags, 0x10u);
    const ProbeResult probe = Probe(path);
    // The external probe is optional; where it could not run, the parsed layout above has to do.
    if (probe.bRan) {
        EXPECT_EQ(probe.nFrames, 5);
    }
    channel.Close(0);
}

TEST_F(DecodeChannelTest, ARecordingStartedMidStreamBeginsAtTheNextKeyFrame)
{
    TestStreamSpec streamSpec;
    streamSpec.nFrames = 9;
    const auto frames = EncodeTestStream(streamSpec);
    ASSERT_TRUE(channel.Open(0, DeviceVendor_Olv, true));
    // Key frames at 0, 3 and 6: the recording starts after frame 4 went by unrecorded.
    Feed({frames.begin(), frames.begin() + 5});
    const QString path = Path("rec/1/mid.avi");
    ASSERT_TRUE(channel.StartRecord1(0, path.toLocal8Bit().constData()));
    // Frame 5 still depends on earlier frames and is skipped; the recording holds 6, 7 and 8. The
    // stop also accepts null when the caller does not want the codec flag.
    Feed({frames.begin() + 5, frames.end()});
    ASSERT_TRUE(channel.StopRecord1(0, nullptr));
    const AviLayout layout = ParseAvi(path);
    ASSERT_TRUE(layout.bValid);
    ASSERT_EQ(layout.index.size(), 3u);
    EXPECT_EQ(layout.index[0].nFlags, 0x10u);
    channel.Close(0);
}

TEST_F(DecodeChannelTest, AnH265StreamMovesTheRecordingToAnH265File)
{
    TestStreamSpec streamSpec;
    streamSpec.bH265 = true;
    const auto frames = EncodeTestStream(streamSpec);
    ASSERT_TRUE(channel.Open(0, DeviceVendor_Olv, true));
    const QString avi = Path("rec/1/20240102030405067.avi");
    ASSERT_TRUE(channel.StartRecord1(0, avi.toLocal8Bit().constData()));
    Feed(frames);
    int h265 = 0;
    ASSERT_TRUE(channel.StopRecord1(0, &h265));
    EXPECT_EQ(h265, 1);
    // Neither the AVI begun under the requested name nor its index side file may stay behind once
    // the recording has moved.
    EXPECT_FALSE(QFile::exists(avi));
    EXPECT_FALSE(QFile::exists(avi + ".idx"));
    // From the first H.265 packet on, every packet, the last one too.
    EXPECT_EQ(ReadAll(Path("rec/1/20240102030405067.h265")), Bytes(frames));
    EXPECT_STREQ(channel.GetRecordFileName(), Path("rec/1/20240102030405067.h265").toLocal8Bit().constData());
    // The channel stays on H.265: the next recording goes there after its first packet.
    const QString next = Path("rec/1/next.avi");
    ASSERT_TRUE(channel.StartRecord1(0, next.toLocal8Bit().constData()));
    Feed(frames);
    ASSERT_TRUE(channel.StopRecord1(0, &h265));
    EXPECT_EQ(ReadAll(Path("rec/1/next.h265")), Bytes(frames));
    channel.Close(0);
}

TEST_F(DecodeChannelTest, RawRecordingsHoldEveryPacketAndRunSideBySide)
{
    ASSERT_TRUE(channel.Open(0, DeviceVendor_HK, true));
    const auto frames = EncodeTestStream(TestStreamSpec{});
    const QString manual = Path("rec/1/a.h264");
    const QString motion = Path("rec/Motion/1/a.h264");
    ASSERT_TRUE(channel.StartRecord1(0, manual.toLocal8Bit().constData()));
    ASSERT_TRUE(channel.StartMotionRecord1(0, motion.toLocal8Bit().constData()));
    EXPECT_EQ(channel.GetMotionRecordState(), 1);
    Feed(frames);
    // A packet larger than the hold buffer is written whole and in order.
    std::vector<uint8_t> big(CDecodeSoftChannel::kDataBufferBytes + 10, 0x11);
    channel.InputData(0, big.data(), uint32_t(big.size()), 0, 0, 0, 0);
    // A small packet after the large one proves the order: bytes held before it must reach the
    // file first, and later ones must follow it.
    Feed({frames[1]});
    int h265 = 0;
    // Both recordings are stopped before their files are read, since packets may still sit in the
    // hold buffer until then.
    ASSERT_TRUE(channel.StopRecord1(0, &h265));
    ASSERT_TRUE(channel.StopMotionRecord1(0, &h265));
    EXPECT_FALSE(channel.StopMotionRecord1(0, &h265));
    QByteArray want = Bytes(frames);
    want.append(reinterpret_cast<const char*>(big.data()), qsizetype(big.size()));
    want.append(Bytes({frames[1]}));
    EXPECT_EQ(ReadAll(manual), want);
    EXPECT_EQ(ReadAll(motion), want);
    // A second start while recording closes the file and fails.
    ASSERT_TRUE(channel.StartAlarmRecord1(0, Path("rec/Alarm/1/b.h264").toLocal8Bit().constData()));
    EXPECT_FALSE(channel.StartAlarmRecord1(0, Path("rec/Alarm/1/c.h264").toLocal8Bit().constData()));
    EXPECT_EQ(channel.GetAlarmRecordState(), 0);
    channel.Close(0);
}

TEST_F(DecodeChannelTest, AStartFailsWhenItsFolderCannotBeMade)
{
    // A regular file stands where the folder "file/1" would need a parent folder, so creating it
    // must fail.
    QFile blocker(Path("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    EXPECT_FALSE(channel.StartRecord1(0, Path("file/1/a.avi").toLocal8Bit().constData()));
    EXPECT_EQ(channel.GetRecordState(), 0);
    const std::string tooLong(300, 'a');
    EXPECT_FALSE(channel.StartMotionRecord1(0, tooLong.c_str()));
}

TEST_F(DecodeChannelTest, TheWindowsWidgetRelaysOnlyTheNewestBinding)
{
    // QApplication keeps references to argc and argv, so they are declared before it and outlive
    // it. It must also exist before the first widget is made.
    int argc = 1;
    char name[] = "decode_tests";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    CFishWidget first;
    CFishWidget second;
    int firstHits = 0, secondHits = 0;
    QObject::connect(&first, &CFishWidget::sig_setVRFishType, [&] { ++firstHits; });
    QObject::connect(&second, &CFishWidget::sig_setVRFishType, [&] { ++secondHits; });
    // A handle that belongs to none of the widgets here is still stored and reported back.
    channel.AddHWnd(0x7FFF0001);
    QCoreApplication::processEvents();
    EXPECT_EQ(channel.GetHWnd(), OlvarWindowHandle(0x7FFF0001));
    channel.AddHWnd(OlvarWindowHandle(first.winId()));
    // Events are run after each AddHWnd so that queued work of the binding is done before the
    // signal is emitted.
    QCoreApplication::processEvents();
    emit channel.sig_setVRFishType(1, 2, 3);
    channel.AddHWnd(OlvarWindowHandle(second.winId()));
    QCoreApplication::processEvents();
    emit channel.sig_setVRFishType(1, 2, 3);
    // The first emit reaches only the first widget and the second only the second. Had the old
    // binding survived, this count would be 2.
    EXPECT_EQ(firstHits, 1);
    EXPECT_EQ(secondHits, 1);
}

#include "DecodeChannelTest.moc"
