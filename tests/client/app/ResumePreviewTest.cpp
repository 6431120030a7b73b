/*
 * Tests the saved live view and the automatic capture. The first tests write preview.xml from
 * CGlobalData or by hand and read it back with parse_resume_preview, looking at the pending list
 * that results. The last two use a simulated device and cover both orders of events: the device
 * logs in before the list is read, or after it. CGlobalData and CGlobalLogic are shared
 * singletons, so the order of setup calls matters.
 */
#include "ClientEngineTest.h"

#include "app/ResumePreviewPages.h"
#include "core/CAutoCapture.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "core/ResumePreview.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamReader>

using WidgetTestKit::waitForGui;
using namespace std::chrono_literals;

namespace {

// Every element of the file with its attributes, in file order.
QStringList Elements(const QByteArray& xml)
{
    QStringList out;
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        QStringList attrs;
        for (const QXmlStreamAttribute& a : reader.attributes())
            attrs << a.name().toString() + QLatin1Char('=') + a.value().toString();
        // An element without attributes keeps the separating space, which is why the root is
        // expected as "preview ".
        out << reader.name().toString() + QLatin1Char(' ') + attrs.join(QLatin1Char(' '));
    }
    // The reader also reports its end after a parse error, so a broken file would otherwise just
    // look like a shorter list.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return out;
}

class ResumePreviewTest : public ClientEngineTest
{
protected:
    void TearDown() override
    {
        CAutoCapture::UnInstance();
        ClientEngineTest::TearDown();
    }
    QByteArray previewFile() const
    {
        QFile file(home() + QStringLiteral("/preview.xml"));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(ResumePreviewTest, WritesShownPagesWithTheirWindowsAndReadsThemBack)
{
    CGlobalData* data = CGlobalData::Instance();
    data->SetRealWidgetShowed(1, true);
    data->SetRealWidgetPlayWndCount(1, 9);
    data->SetRealWidgetShowed(3, true);
    data->SetRealWidgetPlayWndCount(3, 4);
    data->InsertRealPlayingDevice(7, 1, 64, 1, false, false);
    data->InsertRealPlayingDevice(3, 0, 3, 0, false, false);
    data->InsertRealPlayingDevice(-2, 2, 70, 0, true, true);
    save_resume_preview(home());

    const QByteArray xml = previewFile();
    ASSERT_TRUE(xml.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\" ?>")) << xml.constData();
    EXPECT_EQ(Elements(xml),
              QStringList({"preview ", "page PageNo=1 WndCount=9 Detach=0 Actived=0",
                           "Monitor WndNo=64 DeviceID=7 Channel=1 Stream=1 Record=0 Audio=0",
                           "Monitor WndNo=70 DeviceID=4294967294 Channel=2 Stream=0 Record=0 Audio=0",
                           "page PageNo=3 WndCount=4 Detach=0 Actived=0"}));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(
            QProcess::execute(xmllint, {QStringLiteral("--noout"), home() + QStringLiteral("/preview.xml")}),
            0);
    }

    CGlobalData::UnInstance();
    parse_resume_preview(home(), nullptr);
    data = CGlobalData::Instance();
    EXPECT_EQ(data->GetRealWidgetPlayWndCount(1), 9);
    EXPECT_EQ(data->GetRealWidgetPlayWndCount(3), 4);
    int window = 0, stream = 0;
    bool record = false, audio = false;
    ASSERT_TRUE(data->NeedResumePreview(7, 1, &window, &stream, &record, &audio));
    EXPECT_EQ(window, 64);
    EXPECT_EQ(stream, 1);
    EXPECT_FALSE(data->NeedResumePreview(7, 1, &window, &stream, &record, &audio));
    EXPECT_FALSE(data->NeedResumePreview(3, 0, &window, &stream, &record, &audio));
}

TEST_F(ResumePreviewTest, DamagedOrForeignFilesChangeNothing)
{
    const std::vector<QByteArray> files = {
        "", "<preview><page PageNo=\"1\"", "<other><page PageNo=\"1\"><Monitor WndNo=\"3\"/></page></other>",
        "<preview><page PageNo=\"9\" WndCount=\"4\"><Monitor WndNo=\"3\" DeviceID=\"1\"/></page></preview>"};
    for (const QByteArray& content : files) {
        QFile file(home() + QStringLiteral("/preview.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        parse_resume_preview(home(), nullptr);
        EXPECT_TRUE(CGlobalData::Instance()->GetNeedResumePreviewList().isEmpty()) << content.constData();
    }
    // Missing attributes read as 0.
    QFile file(home() + QStringLiteral("/preview.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("<preview><page><Monitor DeviceID=\"5\"/></page></preview>");
    file.close();
    parse_resume_preview(home(), nullptr);
    int window = -1, stream = -1;
    EXPECT_TRUE(CGlobalData::Instance()->NeedResumePreview(5, 0, &window, &stream, nullptr, nullptr));
    EXPECT_EQ(window, 0);
}

TEST_F(ResumePreviewTest, CaptureTimerRestartsOnEverySwitch)
{
    CAutoCapture* capture = CAutoCapture::Instance();
    EXPECT_EQ(capture->timerId(), -1);
    capture->onAutoCapture(true, 60);
    const int first = capture->timerId();
    EXPECT_NE(first, -1);
    capture->onAutoCapture(true, 10);
    EXPECT_NE(capture->timerId(), -1);
    capture->onAutoCapture(false, 60);
    EXPECT_EQ(capture->timerId(), -1);
    CGlobalLogic::Instance()->setCapturePath(home());
    const QString name = CAutoCapture::GetFileFullName(QStringLiteral("../Door"), 3);
    EXPECT_TRUE(
        QRegularExpression(
            QStringLiteral("^%1/\\.\\._Door_4/\\d{17}\\.bmp$").arg(QRegularExpression::escape(home())))
            .match(name)
            .hasMatch())
        << name.toStdString();
}

// A device that logged in before the saved list was read has its saved windows started by the reading.
TEST_F(ResumePreviewTest, SavedWindowsOfADeviceAlreadyLoggedInStartWhenTheListIsRead)
{
    startDevices(1);
    CGlobalLogic* logic = CGlobalLogic::Instance();
    const int dev = addSimDevice(0, QStringLiteral("Gate"));
    ASSERT_GT(dev, 0);
    ASSERT_EQ(logic->createPlayWindow(5, 0, 0), 0);
    ASSERT_EQ(logic->createPlayWindow(6, 0, 0), 0);
    bool connected = false;
    QObject::connect(logic, &CGlobalLogic::deviceConnected, [&](long device) { connected |= device == dev; });
    QList<long> shown;
    QObject::connect(logic, &CGlobalLogic::showVideoRsp, [&](int result, long w) {
        if (result >= 0)
            shown << w;
    });
    logic->startRealPlay(dev, 1, 6, StreamType_Main);
    ASSERT_TRUE(waitForGui([&] { return connected; }, 30000ms));

    QFile file(home() + QStringLiteral("/preview.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" ?><preview><page PageNo=\"0\" "
                       "WndCount=\"4\"><Monitor WndNo=\"5\" DeviceID=\"%1\" Channel=\"0\" Stream=\"1\"/>"
                       "</page></preview>")
            .arg(dev)
            .toUtf8());
    file.close();
    CGlobalData::Instance()->SetResumePreviewState(true);
    parse_resume_preview(home(), nullptr);
    EXPECT_TRUE(CGlobalData::Instance()->GetNeedResumePreviewList().isEmpty());
    EXPECT_TRUE(waitForGui([&] { return shown.contains(long(dev)); }, 30000ms)) << "window 5 never played";
    bool resumed = false;
    for (const REAL_PLAY_INFO* info : CGlobalData::Instance()->GetRealPlayingList())
        resumed |= info->nWndNo == 5 && info->lDeviceID == dev && info->nChannel == 0 && info->nStream == 1;
    EXPECT_TRUE(resumed);
}

// The saved live view comes back as the device connects, and automatic capture then takes its
// pictures into the device's channel folder.
TEST_F(ResumePreviewTest, SavedWindowsStartWhenTheirDeviceConnectsAndAreCaptured)
{
    startDevices(1);
    CGlobalLogic* logic = CGlobalLogic::Instance();
    const int dev = addSimDevice(0, QStringLiteral("Door"));
    ASSERT_GT(dev, 0);
    QFile file(home() + QStringLiteral("/preview.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral(
                   "<?xml version=\"1.0\" encoding=\"UTF-8\" ?><preview><page PageNo=\"0\" WndCount=\"4\">"
                   "<Monitor WndNo=\"5\" DeviceID=\"%1\" Channel=\"0\" Stream=\"1\"/></page></preview>")
                   .arg(dev)
                   .toUtf8());
    file.close();
    CGlobalData::Instance()->SetResumePreviewState(true);
    parse_resume_preview(home(), nullptr);
    ASSERT_EQ(logic->createPlayWindow(5, 0, 0), 0);
    ASSERT_EQ(logic->createPlayWindow(6, 0, 0), 0);

    QList<long> shown;
    QObject::connect(logic, &CGlobalLogic::showVideoRsp, [&](int result, long w) {
        if (result >= 0)
            shown << w;
    });
    // Another window's start logs the device in.
    logic->startRealPlay(dev, 1, 6, StreamType_Main);
    ASSERT_TRUE(waitForGui([&] { return shown.contains(long(dev)); }, 30000ms));
    bool resumed = false;
    for (const REAL_PLAY_INFO* info : CGlobalData::Instance()->GetRealPlayingList())
        resumed |= info->nWndNo == 5 && info->lDeviceID == dev && info->nChannel == 0 && info->nStream == 1;
    EXPECT_TRUE(resumed);
    EXPECT_TRUE(CGlobalData::Instance()->GetNeedResumePreviewList().isEmpty());

    logic->setCapturePath(home() + QStringLiteral("/snap"));
    CAutoCapture::Instance()->onAutoCapture(true, 1);
    const auto pictures = [&] {
        QStringList found;
        QDirIterator it(home() + QStringLiteral("/snap/Door_1"), {QStringLiteral("*.bmp")}, QDir::Files);
        while (it.hasNext())
            found << it.next();
        return found;
    };
    EXPECT_TRUE(waitForGui([&] { return !pictures().isEmpty(); }, 30000ms));
}

} // namespace
