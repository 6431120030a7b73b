/*
 * Exercises the tab that assigns device channels to the record plan's slots: adding them by call
 * or by drop, refusing duplicates, unusable devices and a channel too many, and closing the gap
 * after a removal. Actions go through the widget, while results are read from both its tiles and
 * the stored slots, so the two are held to agree. Devices are set up before open() in each test,
 * and the tab is destroyed before the base fixture cleans up.
 */
#include "RecordPlanTestKit.h"

#include "FixedText.h"
#include "core/CGlobalLogic.h"
#include "recordplan/CHevloDeviceSetItem.h"
#include "recordplan/CHevloDeviceSetWidget.h"
#include "recordplan/CScrollArea.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace {

using namespace WidgetTestKit;

// The tab is built by open() and not in SetUp, so a test can first store slots that the tab must
// then load.
class DeviceSet : public RecordPlanTest
{
protected:
    void TearDown() override
    {
        // Left to the member's destructor, the tab would outlive what the base fixture takes down
        // in the next line.
        m_tab.reset();
        RecordPlanTest::TearDown();
    }

    void open()
    {
        m_tab = std::make_unique<CHevloDeviceSetWidget>();
        m_tab->resize(1000, 700);
        m_tab->show();
    }

    // What a slot names: device and channel.
    static std::vector<std::pair<int, int>> named(const std::vector<Olvar_HevloDevice>& planned)
    {
        // Keeps the order of its input, so comparing the result also checks which slot each
        // channel landed in.
        std::vector<std::pair<int, int>> out;
        for (const Olvar_HevloDevice& s : planned)
            out.emplace_back(s.lDeviceID, s.nChannel);
        return out;
    }

    // Plays a drag onto the middle of the viewport. The payload is text of the form
    // device_channel, with channel -1 for a whole device. sendEvent returns only once the event is
    // handled, so the local mime data outlives both events and the outcome can be checked right
    // after the call.
    void drop(const QByteArray& data)
    {
        QMimeData mime;
        mime.setData(QLatin1String(CScrollArea::kMimeFormat), data);
        QWidget* target = m_tab->scrollArea()->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_tab->scrollArea()->viewport(), &enter);
        QDropEvent dropped(at, Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_tab->scrollArea()->viewport(), &dropped);
    }

    std::unique_ptr<CHevloDeviceSetWidget> m_tab;
};

TEST_F(DeviceSet, AddsChannelsIntoSlotsAndRefusesWhatDoesNotFit)
{
    const std::vector<int> ids = loggedInDevices({2, 1});
    ASSERT_EQ(ids.size(), 2u);
    open();
    // An empty plan says how to fill it; the first channel takes the word away.
    auto* hint = m_tab->findChild<QLabel*>(QStringLiteral("RecordPlanHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    m_tab->onAddDeviceToHevlo(ids[0], 1, QString());
    EXPECT_FALSE(hint->isVisible());
    m_tab->onAddDeviceToHevlo(ids[1], 0, QString());
    ASSERT_EQ(m_tab->tiles().size(), 2);
    std::vector<Olvar_HevloDevice> planned = storedSlots();
    ASSERT_EQ(planned.size(), 2u);
    // Slot numbers count from 1, while the vector counts from 0.
    EXPECT_EQ(planned[0].lID, 1);
    EXPECT_EQ(planned[1].lID, 2);
    EXPECT_EQ(named(planned), (std::vector<std::pair<int, int>>{{ids[0], 1}, {ids[1], 0}}));
    // No caption was passed, yet the slot gets a name.
    EXPECT_EQ(ReadFixedText(planned[0].szDeviceName), QStringLiteral("cam0"));
    EXPECT_EQ(planned[0].nRecordLen, 60);
    EXPECT_EQ(planned[0].nAlarmRecordLen, 10);
    EXPECT_TRUE(m_tab->tiles()[0]->text().startsWith(QStringLiteral("cam0:")));

    clearToast();
    // A duplicate is judged by device and channel; a different caption does not make it a new
    // entry.
    m_tab->onAddDeviceToHevlo(ids[0], 1, QStringLiteral("another caption"));
    EXPECT_EQ(toast(), QStringLiteral("This device's ID has already been added."));
    EXPECT_EQ(storedSlots().size(), 2u);

    // Foreign drag data and a device that is gone add nothing.
    drop("garbage");
    drop("999_0");
    EXPECT_EQ(toast(), QStringLiteral("The device does not exist"));
    EXPECT_EQ(m_tab->tiles().size(), 2);
}

TEST_F(DeviceSet, RefusesADeviceThatIsNotLoggedIn)
{
    startDevices(1);
    // The device refuses the password, so nothing can log it in.
    const int id = CGlobalLogic::Instance()->addDevice(
        0, DeviceLoginType_Addr, QString::fromStdString(m_sim->DeviceAddress(0)), m_sim->DevicePort(0),
        QString(), QStringLiteral("admin"), QStringLiteral("wrong"), QStringLiteral("far"), DeviceVendor_Olv);
    // A positive id shows that the device is known, so the refusal below is about its login and
    // not about a missing device.
    ASSERT_GT(id, 0);
    open();
    clearToast();
    m_tab->onAddDeviceToHevlo(id, 0, QString());
    EXPECT_EQ(toast(), QStringLiteral("Device is not logged in and cannot be added."));
    EXPECT_TRUE(storedSlots().empty());
}

TEST_F(DeviceSet, HoldsThirtySixChannelsAtMost)
{
    const std::vector<int> ids = loggedInDevices({2});
    {
        // Fills the slots through a second widget that is gone before the tab opens, so the tab
        // has to load them from storage. Channels 100 to 135 never equal the channel 0 added
        // later, which must therefore be refused for lack of room and not as a duplicate.
        CHevloDeviceSetWidget filler;
        Olvar_HevloDevice out{};
        for (int i = 0; i < kHevloSlotCount; ++i)
            ASSERT_EQ(filler.saveHevlo(i + 1, ids[0], 100 + i, QStringLiteral("c%1").arg(i), &out), 1);
    }
    open();
    ASSERT_EQ(m_tab->tiles().size(), kHevloSlotCount);
    clearToast();
    m_tab->onAddDeviceToHevlo(ids[0], 0, QString());
    EXPECT_EQ(toast(), QStringLiteral("The record plan holds no more channels."));
    EXPECT_EQ(m_tab->tiles().size(), kHevloSlotCount);
    EXPECT_EQ(storedSlots().size(), size_t(kHevloSlotCount));
    // Wider than the desktop less 300: six rows of six tiles.
    ASSERT_GT(m_tab->width(), QGuiApplication::primaryScreen()->geometry().width() - 300);
    // These sizes apply only when the assertion above holds: at the 1000 pixels that open() asks
    // for, the screen must be narrower than 1300. The height is six rows of 160 plus 20, so 980.
    EXPECT_EQ(m_tab->tileArea()->width(), 1160);
    EXPECT_EQ(m_tab->tileArea()->height(), 6 * 160 + 20);
}

TEST_F(DeviceSet, DroppingAWholeDeviceAsksAndAddsEveryChannelInOrder)
{
    const std::vector<int> ids = loggedInDevices({3});
    open();
    // Set up before the drop, because the question appears while drop() is still running and has
    // to be answered for it to return.
    answerNextModal([](QWidget* modal) {
        const QList<QPushButton*> buttons = modal->findChildren<QPushButton*>();
        for (QPushButton* b : buttons)
            if (b->text() == QStringLiteral("No"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    drop(QStringLiteral("%1_-1").arg(ids[0]).toLocal8Bit());
    EXPECT_TRUE(m_tab->tiles().isEmpty());
    answerNextModal([](QWidget* modal) {
        for (QPushButton* b : modal->findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("Yes"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    drop(QStringLiteral("%1_-1").arg(ids[0]).toLocal8Bit());
    // One drop fills three slots, and channel order becomes slot order.
    EXPECT_EQ(named(storedSlots()),
              (std::vector<std::pair<int, int>>{{ids[0], 0}, {ids[0], 1}, {ids[0], 2}}));
    EXPECT_EQ(m_tab->tiles().size(), 3);
}

TEST_F(DeviceSet, RemovalRepacksTheSlotsWithoutEncipheringPasswordsTwice)
{
    const std::vector<int> ids = loggedInDevices({3});
    open();
    for (int c = 0; c < 3; ++c)
        m_tab->onAddDeviceToHevlo(ids[0], c, QString());
    Olvar_HevloTime week{};
    week.lDevID = ids[0];
    week.nChannel = 0;
    // Seconds of the day, both ends included: 0 to 86399 is all 24 hours. The entry belongs to
    // channel 0, the one removed below.
    week.stRecordPanInfo[0].stHevloInfoDay[0] = {HevloRecord_Regular, 0, 86399};
    ASSERT_EQ(CGlobalLogic::Instance()->addHevloTime(&week), 1);
    // The tiles as a later visit lists them, with the stored form of each password.
    m_tab->hide();
    m_tab->show();
    const std::vector<Olvar_HevloDevice> before = storedSlots();
    ASSERT_EQ(before.size(), 3u);

    // Closing the first tile makes both others move, from slot 2 to 1 and from 3 to 2.
    auto* close = m_tab->tiles()[0]->findChild<QToolButton*>(QStringLiteral("TabCloseButton"));
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);

    const std::vector<Olvar_HevloDevice> after = storedSlots();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(named(after), (std::vector<std::pair<int, int>>{{ids[0], 1}, {ids[0], 2}}));
    EXPECT_EQ(after[0].lID, 1);
    EXPECT_EQ(after[1].lID, 2);
    // Moved planned keep the stored form of the device's password, not one enciphered again.
    EXPECT_STREQ(after[0].szPassWord, before[1].szPassWord);
    EXPECT_STREQ(after[1].szPassWord, before[2].szPassWord);
    Olvar_HevloTime left{};
    // 0 means that nothing was found: the channel's schedule went together with its slot.
    EXPECT_EQ(CGlobalLogic::Instance()->getHevloTimeByIDandChannel(&left, ids[0], 0), 0);
    EXPECT_EQ(m_tab->tiles().size(), 2);
}

} // namespace
