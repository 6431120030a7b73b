/*
 * Runs the playback page on the real client engine against a simulated recorder, and checks
 * searching, playing, seeking, downloading and logging from the operator's side. The fixture
 * starts the engine, the models and the device, then the page, and keeps the simulator's own
 * record list as the expected values. Most tests first call searchAll to fill the list, find a row
 * by channel and file, and double-click it or press its buttons. Results are read from the
 * engine's play status, the list's model, the time panel and the shared message box. Engine
 * answers arrive through the event loop, so they are waited for, while effects the page owes at
 * once are checked without a wait.
 */
#include "ClientEngineTest.h"

#include "core/CGlobalLogic.h"
#include "core/COperationLog.h"
#include "core/CSqlLogManager.h"
#include "kit/CItemProcessbarDelegate.h"
#include "kit/CModelManager.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "playback/CDownloadByTimeDialog.h"
#include "playback/CPlaybackRecordList.h"
#include "playback/CPlaybackRecordTime.h"
#include "playback/CPlaybackSearchDevice.h"
#include "playback/CPlaybackSearchLocal.h"
#include "playback/CPlaybackToolBtnPanel.h"
#include "playback/CPlaybackWidget.h"
#include "playback/CTimePanel.h"
#include "playback/PlaybackTypes.h"
#include "playback/RecordText.h"
#include "videownd/CDisplayWidget.h"
#include "videownd/CVideoWnd.h"

#include "OlvarClient.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDesktopServices>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QSlider>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

using namespace WidgetTestKit;

// An upper limit for one wait, not a delay: a wait ends as soon as its condition holds.
constexpr auto kBound = 30000ms;
constexpr int kChannels = 2;
constexpr int kFiles = 3;
// The page's windows are numbered from here in the engine: window index 1 of the page is engine
// window 257. Live window 0, which recordLive uses, therefore stays apart from them.
constexpr int kBase = 256;
constexpr int kPlayTypeFile = 3;

// A file that cannot be opened reads as empty. A test that compares contents must make sure that
// the expected bytes are not empty, or a missing file would match.
QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The QByteArray constructor copies the bytes, so the result stays valid after the vector is gone.
QByteArray Bytes(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), qsizetype(v.size()));
}

// Catches what the page asks the desktop to open.
class OpenedUrls : public QObject
{
    Q_OBJECT

public:
    // The handler is set for the whole process and Qt calls the slot by its name, so "open" must
    // stay a slot that takes a QUrl. The destructor takes the handler out again, so that later
    // file links do not reach a destroyed object.
    OpenedUrls() { QDesktopServices::setUrlHandler("file", this, "open"); }
    ~OpenedUrls() override { QDesktopServices::unsetUrlHandler("file"); }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

// The playback page over one simulated recorder with two channels of three stored files each.
class PlaybackPage : public ClientEngineTest
{
protected:
    void SetUp() override { startPage({}); }

    // Derived fixtures call this from their own SetUp instead of chaining to PlaybackPage::SetUp,
    // since it already runs the engine's SetUp. The tune function runs after the defaults and can
    // override them. The vendor goes both to the simulated device and to the client's entry for
    // it, so the two agree.
    void startPage(const std::function<void(int, DevsimDeviceConfig&)>& tune, int vendor = DeviceVendor_Olv)
    {
        ClientEngineTest::SetUp();
        CModelManager* models = startModels();
        startDevices(1, [&](int i, DevsimDeviceConfig& c) {
            c.channels.resize(kChannels);
            c.deviceType = DeviceType_DVR;
            c.recordFiles = kFiles;
            c.recordFrames = 200;
            c.vendorType = vendor;
            if (tune)
                tune(i, c);
        });
        m_device = addSimDevice(0, "hall", 0, vendor);
        ASSERT_GT(m_device, 0);
        // The page is built only after the device's row is ready and the last channel has its row
        // in the selection tree. The tests tick channel rows through channelItem without a null
        // check, so the rows must exist by then.
        ASSERT_TRUE(waitForGui(
            [&] {
                QStandardItem* device = models->findDeviceItem(ModelType_DeviceTreeNormal, m_device);
                return device && device->data(CommandRole).toInt() > 0 && channelItem(kChannels - 1);
            },
            kBound));
        // Kept to resolve a downloaded file's name when the row holds it without a folder.
        m_downloads = CGlobalLogic::Instance()->getDownloadPath();
        m_page = std::make_unique<CPlaybackWidget>(nullptr, kBase);
        m_page->resize(1280, 800);
        m_page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_page.get()));
        // The simulator's own list is the reference for what a search must return, pushed in
        // channel order so that the index is the channel number.
        for (int c = 0; c < kChannels; ++c)
            m_records.push_back(m_sim->Records(0, c));
    }

    void TearDown() override
    {
        // Covers engine windows 256 to 271. Playbacks are stopped before the page whose windows
        // they play in is destroyed, and the page goes before the engine is taken down.
        for (int i = 0; i < 16; ++i)
            CGlobalLogic::Instance()->stopPlaybackByWnd(kBase + i);
        m_page.reset();
        ClientEngineTest::TearDown();
    }

    // Looks in the tree where channels are ticked for a search, and gives null until the channel's
    // row exists, which startPage uses as its wait condition.
    QStandardItem* channelItem(int channel) const
    {
        return CModelManager::Instance()->findChannelItem(ModelType_DeviceTreeSelect, m_device, channel,
                                                          DeviceTreeItemType_Channel);
    }

    // Ticks both channels and searches the span of their files; waits for every row.
    void searchAll()
    {
        for (int c = 0; c < kChannels; ++c)
            channelItem(c)->setCheckState(Qt::Checked);
        CPlaybackSearchDevice* search = m_page->deviceSearch();
        // The span comes from channel 0 alone, from its first file's begin to its last file's end.
        // The wait for 2 * 3 = 6 rows therefore also needs the second channel's files to lie
        // within that span.
        search->beginEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(m_records[0].front().begin));
        search->endEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(m_records[0].back().end));
        search->searchButton()->click();
        ASSERT_TRUE(waitForGui([&] { return list()->model()->rowCount() == kChannels * kFiles; }, kBound));
    }

    CPlaybackRecordList* list() const { return m_page->listView(); }
    QStandardItem* rowItem(int row) const
    {
        return list()->model()->item(row, CPlaybackRecordList::Col_DeviceName);
    }
    // The list row of a channel's file.
    int rowOf(int channel, int file) const
    {
        // Channels can answer in either order, so a row number says nothing about its channel.
        // Rows are looked up by device, channel and file name, and the lookup must be repeated
        // after a new search.
        return list()->FindRecordStandardItem(m_device, channel,
                                              QString::fromStdString(m_records[channel][file].name), nullptr);
    }
    // The play state of a window playing a device record (type 2) or a local file (type 3), else -1.
    static int status(int window, int playType = 2)
    {
        // In these tests 1 is playing, 2 is paused and 4 follows a frame step. The type starts at
        // 0, so a window for which the engine reports no type reads as -1, as does one that plays
        // the other kind of source.
        int type = 0;
        const int s = CGlobalLogic::Instance()->getPlayStatus(window, &type);
        return type == playType ? s : -1;
    }
    // The engine waits seconds for a silent device before it counts as lost, and as long to log it in
    // again once it answers.
    static constexpr auto kLostBound = 90000ms;
    // The stalled device answers again and the engine has logged it back in.
    bool resumeDevice()
    {
        m_sim->ResumeDevice(0);
        return waitForGui(
            [&] {
                // A fresh structure for every poll, so that a login handle from an earlier try
                // cannot count. Both the call and the handle must be good before a test plays
                // again.
                Olvar_DeviceInfo device{};
                return CGlobalLogic::Instance()->getDeviceInfo(m_device, &device) > 0 &&
                       device.loginHandle > 0;
            },
            kLostBound);
    }
    void doubleClick(int row) const
    {
        // The row is scrolled into view first, because the rectangle of a row outside the viewport
        // would put the click where no row is. The events go to the viewport, which receives the
        // mouse in a Qt item view, in the order of a real double click: press, release, double
        // click, release.
        QTableView* table = list()->table();
        const QModelIndex index = list()->model()->index(row, CPlaybackRecordList::Col_BeginTime);
        table->scrollTo(index);
        const QPoint at = table->visualRect(index).center();
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(table->viewport(), Qt::LeftButton, {}, at);
    }
    QToolButton* control(int id) const { return m_page->controlBar()->button(id); }

    // Records the device's second channel from live window 0 into a folder under home, as the live
    // view's record button does, until `enough` holds; the file written.
    QString recordLive(const QString& folder, const std::function<bool(const QString& file)>& enough)
    {
        // The steps depend on each other: the folder is set before recording starts, and the
        // recording starts only after the engine has reported the live picture as shown. The
        // checks are EXPECT because ASSERT cannot be used in a function that returns a value;
        // after a failure the remaining steps still run, including the stops.
        CGlobalLogic* logic = CGlobalLogic::Instance();
        QDir().mkpath(folder);
        QByteArray path = folder.toLocal8Bit();
        EXPECT_EQ(1, Olvar_Client_RecordPath(path.data(), true));
        QList<long> shown;
        const QMetaObject::Connection c =
            QObject::connect(logic, &CGlobalLogic::showVideoRsp, m_page.get(), [&](int result, long param) {
                if (result >= 0)
                    shown << param;
            });
        EXPECT_EQ(0, logic->createPlayWindow(0, 0, 0));
        logic->startRealPlay(m_device, 1, 0, StreamType_Extra);
        EXPECT_TRUE(waitForGui([&] { return !shown.isEmpty(); }, kBound));
        // The lambda holds a reference to the local list, which is gone when this function
        // returns, while the page that serves as context lives on.
        QObject::disconnect(c);
        EXPECT_EQ(1, Olvar_Client_StartManualRecord(0, RecordFormat_H264, nullptr));
        // The largest file is the one being written.
        auto written = [&] {
            // The folder is scanned again on every call, subfolders included, and the result is
            // empty while no file exists. The caller's condition is asked only once there is a
            // file, so it can use the path directly.
            QString largest;
            QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
            while (it.hasNext()) {
                const QString file = it.next();
                if (largest.isEmpty() || QFileInfo(file).size() > QFileInfo(largest).size())
                    largest = file;
            }
            return largest;
        };
        EXPECT_TRUE(waitForGui([&] { return !written().isEmpty() && enough(written()); }, kBound));
        EXPECT_EQ(1, Olvar_Client_StopManualRecord(0));
        logic->stopRealPlayByWnd(0);
        return written();
    }

    // Finds the recording of the device's second channel made between the two times on the local side
    // and double-clicks it: it plays in the first window, which the operator then makes the active one.
    bool playLocal(int64_t started, int64_t stopped)
    {
        // Leaves the page on the local tab with the channel ticked; a test that goes on with
        // device records must switch the tab back.
        channelItem(1)->setCheckState(Qt::Checked);
        m_page->searchTabs()->setCurrentIndex(1);
        CPlaybackSearchLocal* search = m_page->localSearch();
        // A minute on both sides keeps the recording inside the span even if its stored times
        // differ a little from the clock readings around it.
        search->beginEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(started - 60));
        search->endEdit()->setDateTime(QDateTime::fromSecsSinceEpoch(stopped + 60));
        const bool found = waitForGui(
            [&] {
                // The search is repeated on every poll, because the recording may not be listed
                // yet at the first try. Exactly one row must come back, since row 0 is then
                // double-clicked unseen.
                search->searchButton()->click();
                return list()->model()->rowCount() == 1;
            },
            kBound);
        if (!found)
            return false;
        doubleClick(0);
        const bool playing = waitForGui([] { return status(kBase, kPlayTypeFile) == 1; }, kBound);
        // Starting a play moves the page on to its next window, so the first is chosen again for
        // the slider and the buttons to act on it. This call takes the page's index 0, while
        // status takes the engine's number 256.
        m_page->onActiveWnd(0);
        return playing;
    }

    long m_device = 0;
    QString m_downloads;
    std::unique_ptr<CPlaybackWidget> m_page;
    // Indexed by channel, then by file: m_records[1][0] is the first file of the second channel.
    // Times are in seconds since the epoch.
    std::vector<std::vector<DevsimRecord>> m_records;
};

TEST_F(PlaybackPage, ASearchOverTwoChannelsFillsTheListAndOneTimelineRowEach)
{
    searchAll();
    EXPECT_TRUE(m_page->recordPanelToggle()->isChecked());
    EXPECT_TRUE(list()->isVisible());
    for (int c = 0; c < kChannels; ++c) {
        for (int f = 0; f < kFiles; ++f) {
            const DevsimRecord& r = m_records[c][f];
            const int row = rowOf(c, f);
            ASSERT_GE(row, 0) << r.name;
            QStandardItem* item = rowItem(row);
            EXPECT_EQ("hall", item->text());
            EXPECT_EQ(r.begin, item->data(MyDataRoleBeginTime).toLongLong());
            EXPECT_EQ(r.end, item->data(MyDataRoleEndTime).toLongLong());
            EXPECT_EQ(QDateTime::fromSecsSinceEpoch(r.begin).toString("yyyy-MM-dd,hh:mm:ss"),
                      list()->model()->item(row, CPlaybackRecordList::Col_BeginTime)->text());
            EXPECT_TRUE(list()->downloadButton(row));
            EXPECT_TRUE(list()->timeDownloadButton(row));
            // The length from the file's real size; the channel by the name the live tree gives it.
            const qint64 bytes = qint64(m_sim->RecordBytes(0, c, r.name).size());
            ASSERT_GT(bytes, 0);
            // The size is passed in whole kilobytes, rounded up: 2049 bytes give (2049 + 1023) /
            // 1024 = 3.
            EXPECT_EQ(RecordText::duration(r.end - r.begin) + " " +
                          RecordText::size(int((bytes + 1023) / 1024)),
                      list()->model()->item(row, CPlaybackRecordList::Col_Length)->text());
            QStandardItem* treeRow = CModelManager::Instance()->findChannelItem(
                ModelType_DeviceTreeNormal, m_device, c, DeviceTreeItemType_Channel);
            ASSERT_TRUE(treeRow);
            EXPECT_EQ(treeRow->text(),
                      list()->model()->item(row, CPlaybackRecordList::Col_ChannelName)->text());
        }
    }

    // Each channel has its own row of spans, whatever order the answers came in.
    CPlaybackRecordTime* time = m_page->timeView();
    ASSERT_EQ(kChannels, time->rowCount());
    for (int row = 0; row < kChannels; ++row) {
        const QList<Olvar_RecordInfo> files = time->rowRecords(row);
        ASSERT_EQ(kFiles, files.size());
        // The row's channel is taken from its first file, and the others must match it. The label
        // numbers the row first and the channel after it, both from 1: channel 1 on row 0 reads
        // "(1) hall-2".
        const int channel = files[0].nChannelNo;
        EXPECT_EQ(QString("(%1) hall-%2").arg(row + 1).arg(channel + 1), time->timePanel()->itemText(row));
        const QList<TimeItemSection>& spans = time->timePanel()->item(row)->times();
        ASSERT_EQ(kFiles, spans.size());
        for (int f = 0; f < kFiles; ++f) {
            EXPECT_EQ(channel, files[f].nChannelNo);
            EXPECT_EQ(QDateTime::fromSecsSinceEpoch(m_records[channel][f].begin), spans[f].timePair.first);
        }
    }
    // With two rows and two channels, different channels here mean that neither channel is missing
    // or drawn twice.
    EXPECT_NE(time->rowRecords(0)[0].nChannelNo, time->rowRecords(1)[0].nChannelNo);

    // A new search while nothing downloads starts over.
    m_page->deviceSearch()->searchButton()->click();
    // Read before the event loop runs again, so the old rows must be cleared by the click itself
    // and not by the first answer.
    EXPECT_EQ(0, list()->model()->rowCount());
    ASSERT_TRUE(waitForGui([&] { return list()->model()->rowCount() == kChannels * kFiles; }, kBound));
}

TEST_F(PlaybackPage, TheListShowsWholeTitlesAndMoreRowsOnALargerScreen)
{
    // The skin comes before any measuring, because row heights, header widths and size hints
    // depend on the style sheet.
    CStyleManager::applySkin();
    searchAll();
    QTableView* table = list()->table();
    // The page's room in the program's window on a 1280x720 and on a 1920x1080 screen.
    m_page->resize(1070, 630);
    // Resizing reaches the child layouts through the event loop, so the sizes are measured once
    // the list has taken real height.
    ASSERT_TRUE(waitForGui([&] { return m_page->height() == 630 && list()->height() > 100; }));
    // Integer division counts whole rows: a viewport of 190 pixels with rows of 30 gives 6. Row 0
    // must exist for its height, hence the search above.
    const int rows = table->viewport()->height() / table->rowHeight(0);
    EXPECT_GE(rows, 5);
    QHeaderView* header = table->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const QString title = list()->model()->horizontalHeaderItem(c)->text();
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << title.toStdString();
    }
    // The search panel shows its times whole.
    auto* search = m_page->findChild<QTabWidget*>(QStringLiteral("TabSearchRecord"));
    ASSERT_NE(search, nullptr);
    for (QDateTimeEdit* time : search->findChildren<QDateTimeEdit*>()) {
        // Edits on the tab that is not shown are skipped, as a hidden page need not have its final
        // layout.
        if (time->isVisibleTo(m_page.get())) {
            EXPECT_GE(time->width(), time->sizeHint().width()) << time->objectName().toStdString();
        }
    }
    m_page->resize(1910, 990);
    // The extra height must go to the list: at least three more whole rows than before, not just
    // wider margins.
    ASSERT_TRUE(waitForGui([&] { return table->viewport()->height() / table->rowHeight(0) >= rows + 3; }));
    EXPECT_EQ(m_page->timeView()->height(), list()->height());
}

TEST_F(PlaybackPage, BothSearchTabsShowTheirWholeTitles)
{
    CStyleManager::applySkin();
    QTabBar* bar = m_page->searchTabs()->tabBar();
    ASSERT_EQ(bar->count(), 2);
    // The page lays its tab bar out again for the sheet's tabs.
    ASSERT_TRUE(waitForGui([&] { return bar->isVisible() && bar->height() == bar->sizeHint().height(); }));
    for (int tab = 0; tab < bar->count(); ++tab) {
        const QString title = bar->tabText(tab);
        // A tab that is scrolled or pushed past the bar's edge fails here, and one too narrow for
        // its text fails on the next check, which asks for more than the bare text width.
        EXPECT_TRUE(bar->rect().contains(bar->tabRect(tab))) << title.toStdString();
        EXPECT_GT(bar->tabRect(tab).width(), bar->fontMetrics().horizontalAdvance(title))
            << title.toStdString();
    }
}

TEST_F(PlaybackPage, AChannelWithoutRecordsIsNamedInTheMessage)
{
    // The message box is one shared object, so an older text is cleared before the check.
    FancyMessageBox::Instance()->clear();
    // Hands the list the answer of a failed search directly. The channel is counted from 0 here
    // and from 1 in the message, so 1 becomes "channel 2".
    list()->onRecordSearched(m_device, 1, Olvar_RecordInfo{}, -1);
    EXPECT_EQ(FancyMessageBox::Instance()->text(), QStringLiteral("hall channel 2: no record file"));
}

TEST_F(PlaybackPage, ADoubleClickPlaysWithPositionSeekPauseSpeedAndFrameSteps)
{
    searchAll();
    // A regular record plays in the active window; the next window becomes active.
    const DevsimRecord& r = m_records[1][0];
    doubleClick(rowOf(1, 0));
    ASSERT_TRUE(waitForGui([] { return status(kBase) == 1; }, kBound));
    // The played file is drawn on its window's row.
    EXPECT_EQ(1, m_page->timeView()->rowRecords(0).size());
    EXPECT_EQ(r.begin, m_page->timeView()->rowRecords(0)[0].stBeginTime);
    // The active window is given by its engine number, 257, and the display's current index by its
    // place on the page, 1. Both must name the same window.
    EXPECT_EQ(kBase + 1, m_page->GetActiveWndNo());
    EXPECT_EQ(1, m_page->displayWidget()->videoWnd()->currentIndex());
    // A motion alarm record plays in the active window, which stays active.
    ASSERT_EQ(RecordType_MotionAlarm, m_records[0][1].type);
    doubleClick(rowOf(0, 1));
    ASSERT_TRUE(waitForGui([] { return status(kBase + 1) == 1; }, kBound));
    EXPECT_EQ(kBase + 1, m_page->GetActiveWndNo());
    EXPECT_EQ(1, status(kBase));

    // The slider follows the active window.
    m_page->onActiveWnd(0);
    QSlider* slider = m_page->progress();
    ASSERT_TRUE(waitForGui([&] { return slider->value() > 0; }, kBound));
    // The time row's cursor follows the same reports as the slider, on its own turn of the event loop.
    EXPECT_TRUE(waitForGui(
        [&] { return m_page->timeView()->timePanel()->item(0)->currentTime().toSecsSinceEpoch() >= r.begin; },
        kBound));

    // A release at the middle of the slider seeks there; the device then reports times from there.
    QList<long> times;
    // Keeps the times of the first window only, since the second one is playing at the same moment
    // and reports through the same signal.
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::playbackTimePos, m_page.get(),
                     [&](long w, long, long t) {
                         if (w == kBase)
                             times << t;
                     });
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
    // The slider's full length stands for 1000, so its middle is 500. Half the width is a whole
    // pixel, which may fall a step or two beside it.
    EXPECT_NEAR(500, slider->value(), 2);
    const int64_t middle = r.begin + (r.end - r.begin) / 2;
    // Only the latest time counts, as the list also holds reports from before the seek. For a file
    // of 600 seconds this asks for at least begin + 298.
    ASSERT_TRUE(waitForGui([&] { return !times.isEmpty() && times.last() >= middle - 2; }, kBound));

    // Pause and resume show in the status as soon as the click returns, so there is no wait. The
    // speed below is shown on the engine's answer, so each step waits for its tooltip before the
    // next click builds on it.
    control(PlayBackControlBtnType_PlayOrPause)->click();
    EXPECT_EQ(2, status(kBase));
    EXPECT_EQ("Play", control(PlayBackControlBtnType_PlayOrPause)->toolTip());
    control(PlayBackControlBtnType_PlayOrPause)->click();
    EXPECT_EQ(1, status(kBase));

    control(PlayBackControlBtnType_Fast)->click();
    ASSERT_TRUE(
        waitForGui([&] { return control(PlayBackControlBtnType_Fast)->toolTip() == "Fast X2"; }, kBound));
    // One step slower than X2 is normal speed, where the Fast tooltip loses its factor; the next
    // step down is X1/2.
    control(PlayBackControlBtnType_Slow)->click();
    ASSERT_TRUE(
        waitForGui([&] { return control(PlayBackControlBtnType_Fast)->toolTip() == "Fast"; }, kBound));
    control(PlayBackControlBtnType_Slow)->click();
    ASSERT_TRUE(
        waitForGui([&] { return control(PlayBackControlBtnType_Slow)->toolTip() == "Slow X1/2"; }, kBound));

    m_page->onNextFrame();
    EXPECT_EQ(4, status(kBase));

    control(PlayBackControlBtnType_Stop)->click();
    ASSERT_TRUE(waitForGui([] { return status(kBase) == -1; }, kBound));
    // The engine ends the play first and the page releases its window after that, so the two are
    // waited for separately.
    EXPECT_TRUE(waitForGui([&] { return !m_page->displayWidget()->IsCurrentWndPlaying(); }, kBound));
}

TEST_F(PlaybackPage, AChannelPlayingAlreadyIsNotStartedTwice)
{
    searchAll();
    // Just the first file of the row, so that a single window is enough and the second one stays
    // free to show an unwanted second start.
    const QList<Olvar_RecordInfo> first = m_page->timeView()->rowRecords(0).mid(0, 1);
    m_page->onPlaybackRecordsByFile(first);
    ASSERT_TRUE(waitForGui(
        [&] { return m_page->displayWidget()->IsChannelPlaying(m_device, first[0].nChannelNo); }, kBound));
    m_page->onPlaybackRecordsByFile(first);
    EXPECT_EQ(QString("Device hall channel %1 is playing, please close this channel first")
                  .arg(first[0].nChannelNo + 1),
              FancyMessageBox::Instance()->text());
    // The refused start must not have taken the next window either.
    EXPECT_EQ(-1, status(kBase + 1));
}

TEST_F(PlaybackPage, OnlyTheActiveWindowsEndResetsTheSliderAndButtons)
{
    // Downloads end through the same report, with window -1.
    struct Case
    {
        long window;
        bool resets;
    };
    // The page owns the numbers from kBase up to kBase + kWindowCount - 1, so the third case is
    // the first number past its end. The last case is the active window, the one that must react.
    const Case cases[] = {
        {-1, false}, {kBase + 1, false}, {kBase + CPlaybackWidget::kWindowCount, false}, {kBase, true}};
    m_page->onActiveWnd(0);
    QSignalSpy stopped(m_page.get(), &CPlaybackWidget::emitChangedStopedStyle);
    for (const Case& c : cases) {
        // Set again for each case, so that a reset to 0 can be told from a slider that was left
        // alone. The spy is cleared for the same reason.
        m_page->progress()->setValue(300);
        stopped.clear();
        // Position -1 reports an end. The signal is emitted by hand, so no playback has to run for
        // the page to handle it.
        emit CGlobalLogic::Instance()->playbackTimePos(c.window, -1, 0);
        EXPECT_EQ(c.resets ? 0 : 300, m_page->progress()->value()) << c.window;
        EXPECT_EQ(c.resets ? 1 : 0, stopped.count()) << c.window;
    }
}

TEST_F(PlaybackPage, AfterAStopOrANewSearchTheSliderIsBackAtItsStartAndTheChannelPlaysAgain)
{
    searchAll();
    QSlider* slider = m_page->progress();
    const std::function<void()> stops[] = {[&] { control(PlayBackControlBtnType_Stop)->click(); },
                                           [&] { m_page->deviceSearch()->searchButton()->click(); }};
    for (const auto& stop : stops) {
        ASSERT_TRUE(waitForGui([&] { return list()->model()->rowCount() == kChannels * kFiles; }, kBound));
        doubleClick(rowOf(1, 0));
        // The play has moved the active window on; without this the slider and the Stop button
        // would belong to the second window.
        m_page->onActiveWnd(0);
        // The same channel plays again after each stop.
        ASSERT_TRUE(waitForGui([&] { return slider->value() > 0; }, kBound))
            << FancyMessageBox::Instance()->text().toStdString();
        stop();
        // Looked at right after the stop, with no wait, so it asks only that the window is no
        // longer playing. The slider must already be back at 0.
        EXPECT_NE(1, status(kBase));
        EXPECT_EQ(0, slider->value());
    }
}

TEST_F(PlaybackPage, AStalledDeviceEndsItsPlaybackAndTheRecordPlaysAgainOnceItIsBack)
{
    searchAll();
    const int row = rowOf(0, 0);
    doubleClick(row);
    ASSERT_TRUE(waitForGui([] { return status(kBase) == 1; }, kBound));
    m_page->onActiveWnd(0);
    ASSERT_TRUE(waitForGui([&] { return m_page->progress()->value() > 0; }, kBound));

    m_sim->StallDevice(0);
    // A stalled device stays connected but sends nothing, so the end comes only once the engine
    // gives it up, which needs the longer bound.
    ASSERT_TRUE(waitForGui([] { return status(kBase) == -1; }, kLostBound)) << "the window still plays";
    // The window ends as at the end of its record: closed, with the slider and the buttons reset.
    EXPECT_TRUE(waitForGui(
        [&] {
            return !m_page->displayWidget()->IsChannelPlaying(m_device, 0) &&
                   m_page->progress()->value() == 0 &&
                   control(PlayBackControlBtnType_PlayOrPause)->toolTip() == "Play";
        },
        kBound));

    ASSERT_TRUE(resumeDevice());
    // Makes the first window the target again, so that the replay is expected in kBase. The row
    // number is still good, as no search has run in between.
    m_page->onActiveWnd(0);
    doubleClick(row);
    ASSERT_TRUE(waitForGui([] { return status(kBase) == 1; }, kBound)) << "the record did not play again";
    m_page->onActiveWnd(0);
    EXPECT_TRUE(waitForGui([&] { return m_page->progress()->value() > 0; }, kBound));
}

// As the operator goes: the page moves on to the next window once a play starts, so the stalled play
// is not in the active window, and the record plays again once its device is back.
TEST_F(PlaybackPage, ARecordWhosePlayStalledOutsideTheActiveWindowPlaysAgainOnceItsDeviceIsBack)
{
    searchAll();
    const int row = rowOf(0, 0);
    doubleClick(row);
    ASSERT_TRUE(waitForGui([] { return status(kBase) == 1; }, kBound));
    // The point of this test: the stalled window must not be the active one, so cleaning up only
    // the active window would leave the channel marked as playing and the replay refused.
    ASSERT_NE(m_page->GetActiveWndNo(), kBase);
    ASSERT_TRUE(waitForGui([&] { return m_page->displayWidget()->IsChannelPlaying(m_device, 0); }, kBound));

    m_sim->StallDevice(0);
    ASSERT_TRUE(waitForGui([] { return status(kBase) == -1; }, kLostBound)) << "the window still plays";
    EXPECT_TRUE(waitForGui([&] { return !m_page->displayWidget()->IsChannelPlaying(m_device, 0); }, kBound));

    ASSERT_TRUE(resumeDevice());
    // Taken before the double click, because a started play moves the active window on and the
    // number would then name the wrong one.
    const int window = m_page->GetActiveWndNo();
    // Emptied so that a message in the failure text comes from this attempt and not from an
    // earlier step.
    FancyMessageBox::Instance()->setText(QString());
    doubleClick(row);
    EXPECT_TRUE(waitForGui([&] { return status(window) == 1; }, kBound))
        << "the record did not play again: " << FancyMessageBox::Instance()->text().toStdString();
}

TEST_F(PlaybackPage, SyncPlayStartsEveryRowFromTheClickedTime)
{
    searchAll();
    // Index 1 is time mode: the timeline takes the place of the single slider, and the sync box
    // appears.
    m_page->controlBar()->modeBox()->setCurrentIndex(1);
    EXPECT_TRUE(m_page->timeView()->isVisible());
    EXPECT_FALSE(m_page->progress()->isVisible());
    ASSERT_TRUE(m_page->controlBar()->syncBox()->isVisible());
    m_page->controlBar()->syncBox()->setChecked(true);

    QList<QPair<long, long>> positions;
    // Connected before the play starts, so that the first reports are kept too; the check on all
    // positions below relies on them.
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::playbackTimePos, m_page.get(),
                     [&](long w, long, long t) { positions << qMakePair(w, t); });
    const DevsimRecord& r = m_records[0][1];
    const QDateTime at = QDateTime::fromSecsSinceEpoch(r.begin + 10);
    // Emits what the time panel sends for a click on row 0, ten seconds into the second file. With
    // sync ticked, the other row must follow from the same time.
    emit m_page->timeView()->timePanel()->currentTimeChanged(0, at);
    ASSERT_TRUE(waitForGui([] { return status(kBase) == 1 && status(kBase + 1) == 1; }, kBound));
    // Both rows play from the clicked time, not from their first file.
    ASSERT_TRUE(waitForGui(
        [&] {
            bool first = false, second = false;
            for (const auto& [w, t] : positions) {
                // One second of slack: the click is at begin + 10 and reports from begin + 9
                // count.
                first = first || (w == kBase && t >= r.begin + 9);
                second = second || (w == kBase + 1 && t >= r.begin + 9);
            }
            return first && second;
        },
        kBound));
    // The wait above proves that both windows got there, and this loop that neither started at its
    // first file and jumped later.
    for (const auto& [w, t] : positions)
        EXPECT_GE(t, r.begin + 9) << w;

    // Commands act on every row.
    control(PlayBackControlBtnType_PlayOrPause)->click();
    EXPECT_EQ(2, status(kBase));
    EXPECT_EQ(2, status(kBase + 1));
    control(PlayBackControlBtnType_Stop)->click();
    ASSERT_TRUE(waitForGui([] { return status(kBase) == -1 && status(kBase + 1) == -1; }, kBound));
}

TEST_F(PlaybackPage, TheLocalSearchFindsWhatTheLiveViewRecorded)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    const QString folder = home() + "/records";
    // Recorded for as long as it takes to write more than an empty file.
    ASSERT_FALSE(
        recordLive(folder, [](const QString& file) { return QFileInfo(file).size() > 32 * 1024; }).isEmpty());
    const QDateTime now = QDateTime::currentDateTime();
    ASSERT_TRUE(waitForGui(
        [&] {
            // Asks the engine itself until the recording is in its index, with a fresh record and
            // a count of one on every try. After that the page needs just one search, whose single
            // row is checked without a wait.
            Olvar_RecordInfo found{};
            int n = 1;
            return Olvar_Client_QureyLocalRecordByChannel(
                       int(m_device), 1, now.addSecs(-3600).toSecsSinceEpoch(),
                       now.addSecs(60).toSecsSinceEpoch(), 0, &found, &n) > 0;
        },
        kBound));

    channelItem(1)->setCheckState(Qt::Checked);
    m_page->searchTabs()->setCurrentIndex(1);
    CPlaybackSearchLocal* search = m_page->localSearch();
    search->beginEdit()->setDateTime(now.addSecs(-3600));
    search->endEdit()->setDateTime(now.addSecs(60));
    search->searchButton()->click();
    ASSERT_EQ(1, list()->model()->rowCount());
    QStandardItem* item = rowItem(0);
    EXPECT_EQ(FileSource_Local, item->data(MyDataRoleFileSource).toInt());
    EXPECT_EQ(1, item->data(MyDataRoleChannelNo).toInt());
    const QString file = item->data(MyDataRoleFileName).toString();
    EXPECT_TRUE(file.startsWith(folder)) << file.toStdString();
    EXPECT_TRUE(QFileInfo(file).size() > 32 * 1024);
    EXPECT_EQ("Go to File", list()->downloadButton(0)->toolTip());
    // A local file is already on this computer, so its row has no button for downloading a span.
    EXPECT_EQ(nullptr, list()->timeDownloadButton(0));
    EXPECT_EQ(1, m_page->timeView()->rowCount());

    OpenedUrls opened;
    list()->downloadButton(0)->click();
    ASSERT_EQ(1, opened.urls.size());
    // Canonical paths compare the folders themselves, so a symbolic link in the home path does not
    // matter.
    EXPECT_EQ(QFileInfo(file).dir().canonicalPath(), QDir(opened.urls[0].toLocalFile()).canonicalPath());

    // A double click plays the local file in the active window, and the next window becomes active.
    QList<long> positions;
    QObject::connect(logic, &CGlobalLogic::playbackTimePos, m_page.get(), [&](long w, long pos, long) {
        // Position 0 and the -1 of an end are left out; only a real advance shows that frames were
        // decoded.
        if (w == kBase && pos > 0)
            positions << pos;
    });
    doubleClick(0);
    ASSERT_TRUE(waitForGui([] { return status(kBase, kPlayTypeFile) == 1; }, kBound));
    EXPECT_EQ(kBase + 1, m_page->GetActiveWndNo());
    EXPECT_EQ(1, m_page->timeView()->rowRecords(0).size());
    // Its frames are decoded: the position moves on.
    EXPECT_TRUE(waitForGui([&] { return !positions.isEmpty(); }, kBound));
}

TEST_F(PlaybackPage, ALocalRecordingMovesTheSliderAndSeeksInItsOwnTime)
{
    // A few seconds of live view recorded by the program itself.
    constexpr int kSeconds = 6;
    const int64_t started = QDateTime::currentSecsSinceEpoch();
    const QString file = recordLive(home() + "/records", [&](const QString&) {
        // The clock runs from before the live view is up, so the time to connect is part of the
        // six seconds and the recording itself is somewhat shorter.
        return QDateTime::currentSecsSinceEpoch() >= started + kSeconds;
    });
    const int64_t stopped = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(file.endsWith(".avi")) << file.toStdString();

    QList<QPair<long, long>> reports;
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::playbackTimePos, m_page.get(),
                     [&](long w, long pos, long time) {
                         // An end is reported as -1 and has no time in the recording, so it is
                         // kept out of the checks below.
                         if (w == kBase && pos >= 0)
                             reports << qMakePair(pos, time);
                     });
    ASSERT_TRUE(playLocal(started, stopped));
    EXPECT_EQ(kBase, m_page->GetActiveWndNo());

    // The slider moves with the recording, whose times are those it was recorded at.
    QSlider* slider = m_page->progress();
    ASSERT_TRUE(waitForGui([&] { return slider->value() > 0 && reports.size() >= 2; }, kBound));
    for (const auto& [pos, time] : reports) {
        // The clock readings around the recording are cut to whole seconds, so one second of slack
        // is allowed on either side.
        EXPECT_GE(time, started - 1) << pos;
        EXPECT_LE(time, stopped + 1) << pos;
    }

    // Paused, a release at the middle of the slider lands in the middle of the recording.
    control(PlayBackControlBtnType_PlayOrPause)->click();
    ASSERT_EQ(2, status(kBase, kPlayTypeFile));
    // Drops the reports from before the pause, so that the wait below can be met only by one that
    // comes after it.
    reports.clear();
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(slider->width() / 2, slider->height() / 2));
    EXPECT_NEAR(500, slider->value(), 2);
    // Playback is paused, so a frame step is used to bring a picture from the new place, and its
    // report shows where the seek landed: between 480 and 520 of 1000.
    m_page->onNextFrame();
    ASSERT_TRUE(
        waitForGui([&] { return !reports.isEmpty() && std::abs(reports.last().first - 500) <= 20; }, kBound));
    // The first picture comes with the first key frame, up to a group of pictures after the start.
    const double middle = (started + stopped) / 2.0;
    EXPECT_NEAR(double(reports.last().second), middle, 2.5);
    EXPECT_NEAR(500, slider->value(), 20);
}

// The same page and channels, but with a device of the ONVIF vendor, for the searches that the
// page turns down.
class OnvifPlaybackPage : public PlaybackPage
{
protected:
    void SetUp() override { startPage({}, DeviceVendor_Onvif); }
};

TEST_F(OnvifPlaybackPage, ASearchOnAnOnvifCameraSaysItsRecordingsCannotBeSearchedHere)
{
    for (int c = 0; c < kChannels; ++c)
        channelItem(c)->setCheckState(Qt::Checked);
    FancyMessageBox::Instance()->clear();
    m_page->deviceSearch()->searchButton()->click();
    // The refusal is there when the click returns, and it names the device by the name it was
    // added under.
    EXPECT_EQ(FancyMessageBox::Instance()->text(),
              QStringLiteral("hall: the recordings on an ONVIF device cannot be searched here; what this PC "
                             "recorded of it is on the Local side"));
    EXPECT_EQ(list()->model()->rowCount(), 0);
}

// The operation log's playback rows, oldest first: kind, device, channel and description.
QStringList PlaybackRows()
{
    QStringList rows;
    {
        // A connection of its own name stays apart from the one the log writer uses. The inner
        // block destroys the database and query objects before removeDatabase, which Qt requires,
        // since the connection would still be in use otherwise. If the database cannot be opened
        // or queried the list is simply empty, so a caller can poll.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "playback-rows");
        db.setDatabaseName(CSqlLogManager::Instance()->databasePath());
        QSqlQuery query(db);
        if (db.open() &&
            query.exec(QStringLiteral("select SubLogType, DeviceID, ChannelID, Info from operateLogInfo "
                                      "where SubLogType in (%1, %2) order by id")
                           .arg(LogType_Operation_StartPlayback)
                           .arg(LogType_Operation_StopPlayback))) {
            while (query.next())
                rows << QStringLiteral("%1 %2/%3 %4")
                            .arg(query.value(0).toInt() == LogType_Operation_StartPlayback ? "start" : "stop")
                            .arg(query.value(1).toLongLong())
                            .arg(query.value(2).toInt())
                            .arg(query.value(3).toString());
        }
    }
    QSqlDatabase::removeDatabase("playback-rows");
    return rows;
}

// A local recording played, paused and stopped, then a device's recording played to its end: each
// playback has its own start and stop rows, with its device, channel and kind.
TEST_F(PlaybackPage, LocalAndDevicePlaybacksEachWriteTheirOwnLogRows)
{
    const int64_t started = QDateTime::currentSecsSinceEpoch();
    const QString file =
        recordLive(home() + "/records", [](const QString& f) { return QFileInfo(f).size() > 32 * 1024; });
    ASSERT_FALSE(file.isEmpty());
    const int64_t stopped = QDateTime::currentSecsSinceEpoch();

    ASSERT_TRUE(playLocal(started, stopped));
    // The pause is there to show that it ends nothing: only the start and the stop may appear in
    // the log.
    control(PlayBackControlBtnType_PlayOrPause)->click();
    ASSERT_EQ(2, status(kBase, kPlayTypeFile));
    control(PlayBackControlBtnType_Stop)->click();
    ASSERT_TRUE(waitForGui([] { return status(kBase, kPlayTypeFile) == -1; }, kBound));
    channelItem(1)->setCheckState(Qt::Unchecked);

    // playLocal left the local tab open, and searchAll works on the device side. It ticks both
    // channels again by itself.
    m_page->searchTabs()->setCurrentIndex(0);
    searchAll();
    doubleClick(rowOf(0, 0));
    ASSERT_TRUE(waitForGui([] { return status(kBase) == 1; }, kBound));
    // The device's recording plays to its end.
    ASSERT_TRUE(waitForGui([] { return status(kBase) == -1; }, kBound));

    const QString device = QString::number(m_device);
    // Channels are counted from 0 here, so the local recording of the second channel has /1. The
    // order matters, as the rows are read by rising id.
    const QStringList expected = {
        "start " + device + "/1 Local Playback",
        "stop " + device + "/1 Local Playback",
        "start " + device + "/0 Device Playback",
        "stop " + device + "/0 Device Playback",
    };
    QStringList rows;
    EXPECT_TRUE(waitForGui(
        [&] {
            rows = PlaybackRows();
            // Accepts more rows than expected, so that a surplus one ends the wait and then shows
            // up in the full comparison below.
            return rows.size() >= expected.size();
        },
        kBound));
    // Late events of the playbacks (a file's end) must not add a row.
    QCoreApplication::processEvents();
    rows = PlaybackRows();
    EXPECT_EQ(rows.join(", ").toStdString(), expected.join(", ").toStdString());
}

// Sets 40 ms for each download chunk, so that a download is still running while the tests look at
// the buttons and try to start other work.
class SlowDownloads : public PlaybackPage
{
protected:
    void SetUp() override
    {
        startPage([](int, DevsimDeviceConfig& c) { c.downloadChunkMs = 40; });
    }
};

// The toast a finished download shows.
QString whereDownloaded(const QString& file)
{
    // Both parts are given in one arg call, so a percent sign and digit in the file name is not
    // taken for a place to fill in.
    return QStringLiteral("Downloaded %1 into %2; the row's button opens the folder")
        .arg(QFileInfo(file).fileName(), QFileInfo(file).absolutePath());
}

TEST(DownloadProgressBar, ReadsAsABarWithItsPercentageOnAnySkin)
{
    // This test has no fixture, and fonts and painting on widgets' terms need the application
    // object first.
    WidgetTestKit::ensureApp();
    QStandardItemModel model(1, 1);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("00:10:00 2.0 MB")));
    // Progress runs to 1000, so 500 is the 50% expected in the text and a bar over half the width.
    model.item(0, 0)->setData(500, Qt::UserRole);
    CItemProcessbarDelegate delegate(nullptr, CItemProcessbarDelegate::Look::Readable);
    QImage image(300, 25, QImage::Format_RGB32);
    // Blue is brighter than the limits below allow, so a part that the delegate leaves unpainted
    // fails the checks.
    image.fill(Qt::blue);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 300, 25);
    option.state = QStyle::State_Item;
    option.font = QFont();
    delegate.paint(&painter, option, model.index(0, 0));
    painter.end();
    EXPECT_EQ(CItemProcessbarDelegate::barText(model.index(0, 0)), QStringLiteral("00:10:00 2.0 MB(50%)"));
    // Half a darker green bar, then the track; the text over them is white, never grey on bright green.
    const QColor bar(image.pixel(10, 4));
    const QColor track(image.pixel(290, 4));
    EXPECT_NE(bar, QColor(Qt::green));
    EXPECT_GT(bar.green(), bar.red());
    EXPECT_LT(bar.value(), 160);
    EXPECT_LT(track.value(), 100);
    int white = 0;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            white += QColor(image.pixel(x, y)) == QColor(Qt::white);
    EXPECT_GT(white, 20) << "the text is drawn in white";
}

TEST_F(SlowDownloads, ADownloadByFileWritesTheDevicesBytesOneAtATime)
{
    searchAll();
    const int row = rowOf(0, 2);
    const int other = rowOf(1, 0);
    list()->downloadButton(row)->click();
    // The download is marked as running before the click returns, and from then on the same button
    // cancels it.
    ASSERT_TRUE(list()->isDownloading());
    EXPECT_EQ("Cancel Download", list()->downloadButton(row)->toolTip());

    // While it runs, neither a second download nor a new search starts.
    list()->downloadButton(other)->click();
    EXPECT_EQ("The recording is downloading, please wait a moment", FancyMessageBox::Instance()->text());
    list()->timeDownloadButton(other)->click();
    // The row's state shows that the span download was not started; no dialog is expected, so none
    // is answered here.
    EXPECT_EQ(Download_By_Time_State_None, rowItem(other)->data(MyDataRoleDownloadByTimeStatus).toInt());
    m_page->deviceSearch()->searchButton()->click();
    EXPECT_EQ("A recording is downloading, please wait", FancyMessageBox::Instance()->text());
    // Unlike a search while idle, a refused one must leave the rows in place, as the running
    // download reports into one of them.
    EXPECT_EQ(kChannels * kFiles, list()->model()->rowCount());

    ASSERT_TRUE(waitForGui([&] { return !list()->isDownloading(); }, kBound));
    QStandardItem* item = rowItem(row);
    EXPECT_EQ(1000, item->data(Qt::UserRole).toInt());
    EXPECT_EQ(DownloadByFile_State_Finished, item->data(MyDataRoleDownloadStatus).toInt());
    EXPECT_EQ("Go to File", list()->downloadButton(row)->toolTip());
    const QString file = item->data(MyDataRoleDownloadName).toString();
    EXPECT_TRUE(QFileInfo(file).fileName().startsWith("hall"));
    // The whole file is compared with the bytes the simulator holds for that record, so a lost,
    // doubled or reordered chunk fails.
    EXPECT_EQ(Bytes(m_sim->RecordBytes(0, 0, m_records[0][2].name)), ReadAll(file));
    EXPECT_EQ(whereDownloaded(file), FancyMessageBox::Instance()->text())
        << "the operator is told where it went";

    // The finished row shows its folder.
    OpenedUrls opened;
    list()->downloadButton(row)->click();
    ASSERT_EQ(1, opened.urls.size());
    EXPECT_EQ(QFileInfo(file).dir().canonicalPath(), QDir(opened.urls[0].toLocalFile()).canonicalPath());
}

TEST_F(SlowDownloads, ADownloadByTimeWritesTheChosenSpan)
{
    searchAll();
    const int row = rowOf(1, 1);
    const DevsimRecord& r = m_records[1][1];
    const QDateTime begin = QDateTime::fromSecsSinceEpoch(r.begin + 5);
    const QDateTime end = QDateTime::fromSecsSinceEpoch(r.end - 5);
    // The answer is prepared before the click, because the dialog runs its own event loop and the
    // click does not return until it is closed.
    answerNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CDownloadByTimeDialog*>(modal);
        ASSERT_TRUE(dialog);
        // The span cannot leave the record.
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(r.begin), dialog->beginEdit()->minimumDateTime());
        EXPECT_EQ(QDateTime::fromSecsSinceEpoch(r.end), dialog->endEdit()->maximumDateTime());
        // Equal ends are refused and the dialog stays.
        dialog->endEdit()->setDateTime(dialog->beginEdit()->dateTime());
        dialog->onOK();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ("The begin time must be earlier than the end time", FancyMessageBox::Instance()->text());
        dialog->beginEdit()->setDateTime(begin);
        dialog->endEdit()->setDateTime(end);
        dialog->onOK();
    });
    list()->timeDownloadButton(row)->click();
    EXPECT_TRUE(list()->isDownloading());
    ASSERT_TRUE(waitForGui(
        [&] {
            return rowItem(row)->data(MyDataRoleDownloadByTimeStatus).toInt() ==
                   Download_By_Time_State_Finished;
        },
        kBound));
    EXPECT_FALSE(list()->isDownloading());
    QString name = rowItem(row)->data(MyDataRoleDownloadByTimeFileName).toString();
    // The row may hold the name with or without its folder; without one, it is taken relative to
    // the download folder.
    const QString file = QFileInfo(name).isAbsolute() ? name : QDir(m_downloads).filePath(name);
    const QByteArray expected =
        Bytes(m_sim->RecordBytesByTime(0, 1, begin.toSecsSinceEpoch(), end.toSecsSinceEpoch()));
    // ReadAll gives empty bytes for a missing file, so an empty expectation would pass without any
    // download.
    ASSERT_FALSE(expected.isEmpty());
    // The contents are polled as well, since the finished state may show before the last bytes can
    // be read from the file.
    ASSERT_TRUE(waitForGui([&] { return ReadAll(file) == expected; }, kBound))
        << file.toStdString() << ": " << ReadAll(file).size() << " bytes of " << expected.size();
    EXPECT_EQ(whereDownloaded(file), FancyMessageBox::Instance()->text());

    // A finished row asks what next; opening shows the download's folder.
    OpenedUrls opened;
    // Prepared before the click for the same reason as above. The button is found by its text, so
    // a changed caption must be changed here too.
    answerNextModal([](QWidget* modal) {
        for (QToolButton* b : modal->findChildren<QToolButton*>())
            if (b->text() == "Open file path")
                b->click();
    });
    list()->timeDownloadButton(row)->click();
    ASSERT_EQ(1, opened.urls.size());
    EXPECT_EQ(QFileInfo(file).dir().canonicalPath(), QDir(opened.urls[0].toLocalFile()).canonicalPath());
}

} // namespace

#include "PlaybackPageTest.moc"
