/*
 * Tests the batch upgrade page against simulated devices and the delegate that draws its progress
 * column. The page takes a firmware path and the ticked rows, and the engine's progress events end
 * up in the row of each device as a state text with a number under Qt::UserRole. That number
 * counts in tenths of a percent, so 1000 is a full bar, and a separate value marks a failure. The
 * delegate turns the text and number into a label and a coloured bar, which is tested on its own
 * without any device.
 */
#include "DevmgrTestKit.h"

#include "core/CGlobalLogic.h"
#include "devmgr/CBatchUpgradeWidget.h"
#include "kit/CItemProcessbarDelegate.h"
#include "kit/CModelManager.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QToolButton>

#include <map>

using namespace std::chrono_literals;
using WidgetTestKit::waitForGui;

namespace {

// Columns of the batch list. The progress column holds the state text and its number, and the
// result column stays empty unless the upgrade failed.
constexpr int kProgress = 5;
constexpr int kResult = 6;

class BatchUpgrade : public DevmgrTest
{
protected:
    QStandardItemModel* rows() { return model(ModelType_BatchUpgrade); }
    // Finds the row by device id on each call, so the tests do not depend on the order of rows.
    // The result is null where the model has no item.
    QStandardItem* cell(int device, int column)
    {
        return rows()->item(rowOf(ModelType_BatchUpgrade, device), column);
    }

    QString firmware()
    {
        const QString path = home() + QStringLiteral("/firmware.bin");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        QByteArray bytes("DEVSIMFW");
        // The 8 header bytes count towards the size: 65536 - 8 = 65528 filler bytes follow them.
        // The file is closed when it goes out of scope, so its content is complete before the path
        // is used.
        bytes.append(QByteArray(64 * 1024 - bytes.size(), 'f'));
        file.write(bytes);
        return path;
    }
};

TEST_F(BatchUpgrade, RefusesAMissingFileATooLongPathAndAnEmptySelection)
{
    startDevices(1);
    ASSERT_GT(addSimDevice(0, QStringLiteral("one")), 0);
    CBatchUpgradeWidget page(nullptr);
    // Neither a file nor a device is chosen yet, and the message is about the file, so the file is
    // checked first.
    page.upgradeButton()->click();
    EXPECT_EQ(toast(), QStringLiteral("Please select an upgrade file"));

    // The limit is 255 bytes: the slash and 254 letters just fit, and one more is refused. The
    // accented letter takes 2 bytes in UTF-8, so 129 characters make 1 + 2 * 128 = 257 bytes.
    const QString longest = QStringLiteral("/") + QString(254, QLatin1Char('p'));
    EXPECT_TRUE(page.setUpgradeFile(longest));
    EXPECT_FALSE(page.setUpgradeFile(longest + QLatin1Char('p')));
    EXPECT_EQ(toast(), QStringLiteral("The upgrade file path is too long"));
    EXPECT_FALSE(page.setUpgradeFile(QStringLiteral("/") + QString(128, QChar(0xe9))))
        << "the engine's field counts bytes";
    // A refused path leaves the last accepted one in place.
    EXPECT_EQ(page.pathEdit()->text(), longest);

    page.upgradeButton()->click();
    EXPECT_EQ(toast(), QStringLiteral("Please select one device"));
    EXPECT_TRUE(page.upgradeButton()->isEnabled());

    // Select All ticks and unticks every row, also one ticked by hand.
    page.selectAllBox()->setChecked(true);
    EXPECT_EQ(rows()->item(0, 0)->checkState(), Qt::Checked);
    page.selectAllBox()->setChecked(false);
    EXPECT_EQ(rows()->item(0, 0)->checkState(), Qt::Unchecked);
}

TEST_F(BatchUpgrade, UpgradesTheTickedDevicesInTurnAndShowsTheOneCutOffMidFlash)
{
    // The second device takes 400 ms for each step, which leaves time to catch it in the middle of
    // the flash and stop it.
    startDevices(3, [](int i, DevsimDeviceConfig& c) {
        if (i == 1)
            c.upgradeStepMs = 400;
    });
    int ids[3];
    for (int i = 0; i < 3; ++i) {
        ids[i] = addSimDevice(i, QStringLiteral("dev%1").arg(i));
        ASSERT_GT(ids[i], 0);
    }
    // Only logged-in devices take part in a batch.
    ASSERT_TRUE(waitForGui(
        [&] {
            for (int id : ids)
                if (cell(id, 0)->data(MyDataRoleStatus).toInt() < 1)
                    return false;
            return true;
        },
        60s));
    CBatchUpgradeWidget page(nullptr);
    page.show();
    // States are collected per device id in order of arrival. The key -1 belongs to the event that
    // ends the batch.
    std::map<long, QList<int>> states;
    QObject::connect(CGlobalLogic::Instance(), &CGlobalLogic::updateDeviceBatchUpgradeProgress, &page,
                     [&](long device, long, int, int, int state, int) { states[device].append(state); });
    ASSERT_TRUE(page.setUpgradeFile(firmware()));
    page.selectAllBox()->setChecked(true);
    page.upgradeButton()->click();
    EXPECT_FALSE(page.upgradeButton()->isEnabled());
    EXPECT_EQ(page.batchDevices(), (QList<long>{ids[0], ids[1], ids[2]}));

    ASSERT_TRUE(waitForGui(
        [&] {
            // Waits for 20 percent of the flash itself, since the download before it shows another
            // text.
            const QStandardItem* p = cell(ids[1], kProgress);
            return p && p->text() == QStringLiteral("Upgrading") && p->data(Qt::UserRole).toInt() >= 200;
        },
        120s));
    // Only the start of the label is compared, because the percentage may have moved on since the
    // wait ended.
    EXPECT_EQ(CItemProcessbarDelegate::barText(cell(ids[1], kProgress)->index()).left(10),
              QStringLiteral("Upgrading("));
    m_sim->StopDevice(1);
    // The button comes back once the whole batch is over, so the third device has had its turn
    // despite the failure before it.
    ASSERT_TRUE(waitForGui([&] { return page.upgradeButton()->isEnabled(); }, 120s));

    for (int i : {0, 2}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(cell(ids[i], kProgress)->text(), QStringLiteral("Upgrade Success"));
        EXPECT_EQ(cell(ids[i], kProgress)->data(Qt::UserRole).toInt(), 1000);
        EXPECT_TRUE(cell(ids[i], kResult)->text().isEmpty());
        EXPECT_EQ(m_sim->Upgrades(i), 1);
        ASSERT_FALSE(states[ids[i]].isEmpty());
        // State 2 opens the run of a device, and the last state is 1 for success or 0 for failure.
        EXPECT_EQ(states[ids[i]].first(), 2);
        EXPECT_EQ(states[ids[i]].last(), 1);
    }
    EXPECT_EQ(cell(ids[1], kProgress)->text(), QStringLiteral("Upgrade Failed"));
    EXPECT_EQ(cell(ids[1], kProgress)->data(Qt::UserRole).toInt(), CItemProcessbarDelegate::kFailed);
    EXPECT_FALSE(cell(ids[1], kResult)->text().isEmpty());
    EXPECT_EQ(states[ids[1]].last(), 0);
    EXPECT_EQ(m_sim->Upgrades(1), 0);
    // The end of the batch came after the last device, as its own event.
    EXPECT_EQ(states[-1].size(), 1);
}

TEST(ProgressBarDelegate, PaintsTheBarAndTheTextForEachState)
{
    WidgetTestKit::ensureApp();
    QStandardItemModel m(1, 1);
    // A new model has size but no items, so item() gives null here. setItem() hands the item over
    // to the model.
    QStandardItem* item = m.item(0, 0) ? m.item(0, 0) : new QStandardItem;
    m.setItem(0, 0, item);
    CItemProcessbarDelegate delegate(nullptr);
    // The width is the value times 295 / 1000, rounded down: 10 gives 2.95 and so 2, 20 gives 5.9
    // and so 5. At 1500 the text stops at 100% but the bar grows to 442, and a failure fills the
    // whole bar in red.
    const struct
    {
        int value;
        const char* text;
        const char* shown;
        QColor bar;
        int barWidth;
    } cases[] = {
        {1000, "Upgrade Success", "Upgrade Success(100%)", Qt::green, 295},
        {-1000, "Upgrade Failed", "Upgrade Failed", Qt::red, 295},
        {10, "Downloading", "Downloading", Qt::green, 2},
        {20, "Downloading", "Downloading(2%)", Qt::green, 5},
        {1500, "Upgrading", "Upgrading(100%)", Qt::green, 442},
        {0, "Start Upgrade", "Start Upgrade", Qt::green, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        item->setData(QString::fromLatin1(c.text), Qt::EditRole);
        item->setData(c.value, Qt::UserRole);
        EXPECT_EQ(CItemProcessbarDelegate::barText(m.index(0, 0)), QLatin1String(c.shown));
        // The image is wider than the cell because the longest bar ends at 2 + 442 = 444. Blue
        // appears nowhere in the painting, so untouched pixels can be told from the black cell.
        QImage image(500, 30, QImage::Format_RGB32);
        image.fill(Qt::blue);
        QPainter painter(&image);
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 300, 25);
        option.state = QStyle::State_Item;
        delegate.paint(&painter, option, m.index(0, 0));
        painter.end();
        // Black cell, bar from (2, 2), as wide as the progress of the usable 295 pixels.
        EXPECT_EQ(QColor(image.pixel(1, 3)), QColor(Qt::black));
        if (c.barWidth > 0) {
            EXPECT_EQ(QColor(image.pixel(2, 3)), c.bar);
            EXPECT_EQ(QColor(image.pixel(2 + c.barWidth - 1, 3)), c.bar);
        } else {
            EXPECT_EQ(QColor(image.pixel(2, 3)), QColor(Qt::black));
        }
        // The pixel right after the bar must differ, which together with the last bar pixel pins
        // the width exactly.
        EXPECT_NE(QColor(image.pixel(2 + c.barWidth, 3)), c.bar);
    }
}

} // namespace
