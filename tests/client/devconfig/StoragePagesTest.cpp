// The storage page and its partition dialog: the disk actions reach devsim and the table shows the result.
#include "ConfigWindowTest.h"

#include "devconfig/CDeviceConfigPanel.h"

#include "devconfig/storage/CDiskConfig.h"
#include "devconfig/storage/CDiskPartitionWidget.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"

#include "DevsimConfigCommands.h"

#include <OlvarConfigStorage.h>

#include <QHeaderView>
#include <QLayout>
#include <QStandardItemModel>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

// Disk storage is checked in three layers: the text helpers alone, the partition dialog with sizes
// set by hand, and the disk page against the simulated device. In the page tests a row is chosen,
// an action button is pressed, its question is answered, and the test waits until the table shows
// the result. The reply to a question or dialog is arranged before the click that raises it. The
// device's own record is read too, so a table that merely looks right does not pass.
TEST(DiskTexts, SizesInMegabytesOrGigabytesAndTimesValidOrRaw)
{
    // Below 1024 the number stays in megabytes. From there it is divided by 1024 and given two
    // decimals: 476940 / 1024 = 465.76.
    EXPECT_EQ(CDiskConfig::sizeText(1023), QStringLiteral("1023MB"));
    EXPECT_EQ(CDiskConfig::sizeText(1024), QStringLiteral("1.00GB"));
    EXPECT_EQ(CDiskConfig::sizeText(476940), QStringLiteral("465.76GB"));
    EXPECT_EQ(CDiskConfig::sizeText(0), QStringLiteral("0MB"));
    // The fourth value does not appear in the text; the hour follows it.
    EXPECT_EQ(CDiskConfig::timeText({2016, 3, 1, 2, 8, 5, 9, 0}), QStringLiteral("2016-03-01 08:05:09"));
    EXPECT_EQ(CDiskConfig::timeText({}), QString());
    // 30 February is no date, so the fields are written out as they stand rather than lost. Only
    // an empty time gives no text.
    EXPECT_EQ(CDiskConfig::timeText({2016, 2, 30, 0, 1, 2, 3, 0}), QStringLiteral("2016-02-30 01:02:03"));
}

TEST(PartitionDialog, EitherSizeFollowsTheOtherToTheTotal)
{
    // A plain TEST has no fixture to prepare Qt, and widgets cannot be built without an
    // application object.
    ensureApp();
    const struct
    {
        // Both fields must add up to 500000. Typing 600000 is cut to the total and leaves 0 for
        // the other. "abc" counts as 0, so the record side takes everything while the typed text
        // stays. 499500 leaves 500, under 1 GB, so OK is refused.
        const char* field;
        const char* typed;
        const char* record;
        const char* picture;
        const char* refusal;
    } cases[] = {
        {"lineEditRecordPartition", "300000", "300000", "200000", nullptr},
        {"lineEditRecordPartition", "600000", "500000", "0",
         "The snapshot partition cannot be smaller than 1 GB"},
        {"lineEditPicturePartition", "abc", "500000", "abc",
         "The snapshot partition cannot be smaller than 1 GB"},
        {"lineEditPicturePartition", "499500", "500", "499500",
         "The record partition cannot be smaller than 1 GB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        CDiskPartitionWidget dialog;
        // The sizes are given before the dialog is shown, and the first field is then checked to
        // start from them.
        dialog.m_nRecord = 400000;
        dialog.m_nSnap = 100000;
        dialog.m_nTotal = 500000;
        dialog.show();
        QLineEdit* record = Edit(&dialog, "lineEditRecordPartition");
        QLineEdit* picture = Edit(&dialog, "lineEditPicturePartition");
        EXPECT_EQ(record->text(), QStringLiteral("400000"));
        // setText raises textChanged but not textEdited, so the coupling of the two fields has to
        // hang on the former.
        Edit(&dialog, c.field)->setText(QLatin1String(c.typed));
        EXPECT_EQ(record->text(), QLatin1String(c.record));
        EXPECT_EQ(picture->text(), QLatin1String(c.picture));
        FancyMessageBox::Instance()->setText(QString());
        ButtonOf(&dialog, "OK")->click();
        // A dialog that was not accepted still has its initial result, which equals Rejected.
        EXPECT_EQ(dialog.result(), c.refusal ? QDialog::Rejected : QDialog::Accepted);
        EXPECT_EQ(Toast(), c.refusal ? QLatin1String(c.refusal) : QString());
    }
}

// Keeps the steps the disk page tests repeat: opening the page, reading a row, running a confirmed
// action and fetching the device's storage record.
class StoragePageTest : public ConfigWindowTest
{
protected:
    // -1 stands where a channel would go; the storage record is also read back with -1, unlike the
    // schedules kept for one channel.
    CDiskConfig* openDisks()
    {
        openFor([](DevsimDeviceConfig&) {}, -1);
        return openPageOf<CDiskConfig>(Widget_DeviceDiskManager);
    }

    // Joins the five cells of a row for one comparison. The cells must exist, so the tests assert
    // the row count first.
    static QStringList row(CDiskConfig* page, int r)
    {
        QStringList cells;
        for (int c = 0; c < 5; ++c)
            cells << page->diskModel()->item(r, c)->text();
        return cells;
    }

    // Chooses the row, presses the action and says yes; waits for the table the device then reports.
    void act(CDiskConfig* page, int r, const char* action, const std::function<bool()>& shown)
    {
        // Any column chooses the whole row, so the column given here does not matter.
        page->onClickedTableViewDisk(page->diskModel()->index(r, 2));
        // Arranged before the click, since the question appears while the click is still being
        // handled.
        answerNextBox(QStringLiteral("Yes"));
        FancyMessageBox::Instance()->setText(QString());
        ButtonOf(page, action)->click();
        // Two waits are needed: the message reports the save, while the table changes only with
        // the device's next report. The message was cleared above so that an earlier "Saved"
        // cannot end the first wait.
        EXPECT_TRUE(waitForGui([&] { return Toast() == QStringLiteral("Saved"); }, 30000ms))
            << Toast().toStdString();
        EXPECT_TRUE(waitForGui(shown, 20000ms));
    }

    tagOlvar_DeviceStorageInfo device() const
    {
        tagOlvar_DeviceStorageInfo s{};
        const std::vector<uint8_t> bytes = stored(devsim::cfg::kStorage, -1);
        // A record of another size is not copied, and the result stays zeroed.
        if (bytes.size() == sizeof s)
            std::memcpy(&s, bytes.data(), sizeof s);
        return s;
    }
};

TEST_F(StoragePageTest, TitlesAndActionsAreWholeAt1280x720)
{
    // The skin comes first, because its fonts and margins decide how wide titles and buttons need
    // to be.
    CStyleManager::applySkin();
    CDiskConfig* page = openDisks();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->diskModel()->rowCount(), 3);
    page->show();
    ASSERT_TRUE(waitForGui([&] { return page->diskTable()->isVisible(); }));
    // The page's room in the configuration window on a 1280x720 screen.
    page->resize(850, 600);
    // Applies the new size at once; otherwise the widths below could still be those from before
    // the resize.
    page->layout()->activate();
    QHeaderView* header = page->diskTable()->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const QString title = page->diskModel()->horizontalHeaderItem(c)->text();
        // A column narrower than its hint would cut the title.
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << title.toStdString();
    }
    for (QToolButton* b : page->findChildren<QToolButton*>()) {
        // Buttons without text have nothing to cut, and hidden ones have no settled place.
        if (b->text().isEmpty() || !b->isVisible())
            continue;
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_TRUE(page->rect().contains(b->geometry())) << b->text().toStdString();
    }
}

TEST_F(StoragePageTest, DiskActionsReachTheDeviceAndTheTableShowsThem)
{
    CDiskConfig* page = openDisks();
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->diskModel()->rowCount(), 3);
    // The summary row adds up the partitions below it: 250 + 250 GB in total and 125 + 125 GB
    // free.
    EXPECT_EQ(row(page, 0), (QStringList{"All", "--", "", "500.00GB", "250.00GB"}));
    EXPECT_EQ(row(page, 1), (QStringList{"1-1", "Read/Write", "Normal", "250.00GB", "125.00GB"}));
    EXPECT_EQ(row(page, 2), (QStringList{"1-2", "Snapshot", "Normal", "250.00GB", "125.00GB"}));

    // Nothing chosen, or the summary row, sends nothing.
    for (int r : {-1, 0}) {
        // The first pass clicks nothing, so it tests the page with no choice made; the second
        // chooses the summary row, which is no single disk.
        if (r == 0)
            page->onClickedTableViewDisk(page->diskModel()->index(0, 0));
        FancyMessageBox::Instance()->setText(QString());
        ButtonOf(page, "Format")->click();
        EXPECT_EQ(Toast(), QStringLiteral("Please select a disk"));
    }

    act(page, 1, "Redundant Disk",
        [&] { return page->diskModel()->item(1, 1)->text() == QStringLiteral("Redundant"); });
    // Row 1 of the table is partition 0 of disk 0, since the summary takes row 0.
    EXPECT_EQ(device().stDeviceStorageInfoAll.vStorageDeviceInfoAll[0].diPartitions[0].iDriverType,
              FileSystemDriverType_Redundant);
    // Free space rises from 125 to the full 250 GB, which only a finished format explains.
    act(page, 2, "Format",
        [&] { return page->diskModel()->item(2, 4)->text() == QStringLiteral("250.00GB"); });

    // Partition: the dialog offers both parts of the disk and the device gets the coupled sizes.
    page->onClickedTableViewDisk(page->diskModel()->index(1, 0));
    // The dialog runs its own event loop inside the click on Partition, so the checks have to be
    // handed over in advance.
    answerNextModal([](QWidget* dialog) {
        EXPECT_EQ(Edit(dialog, "lineEditRecordPartition")->text(), QStringLiteral("256000"));
        EXPECT_EQ(Edit(dialog, "lineEditPicturePartition")->text(), QStringLiteral("256000"));
        Edit(dialog, "lineEditRecordPartition")->setText(QStringLiteral("300000"));
        // The disk holds 2 x 256000 = 512000 MB, and 512000 - 300000 = 212000.
        EXPECT_EQ(Edit(dialog, "lineEditPicturePartition")->text(), QStringLiteral("212000"));
        ButtonOf(dialog, "OK")->click();
        // The question comes once the dialog has gone.
        answerNextBox(QStringLiteral("Yes"));
    });
    FancyMessageBox::Instance()->setText(QString());
    ButtonOf(page, "Partition")->click();
    // 300000 / 1024 = 292.97 and 212000 / 1024 = 207.03.
    ASSERT_TRUE(waitForGui(
        [&] { return page->diskModel()->item(1, 3)->text() == QStringLiteral("292.97GB"); }, 30000ms));
    EXPECT_EQ(page->diskModel()->item(2, 3)->text(), QStringLiteral("207.03GB"));
    const tagOlvar_StorageDisk disk = device().stDeviceStorageInfoAll.vStorageDeviceInfoAll[0];
    // The record keeps whole megabytes, so this catches an error that the rounded gigabytes in the
    // table would hide.
    EXPECT_EQ(disk.diPartitions[0].uiTotalSpace, 300000u);
    EXPECT_EQ(disk.diPartitions[1].uiTotalSpace, 212000u);

    // A read-only partition keeps the whole disk from being divided.
    act(page, 2, "Read Only Disk",
        [&] { return page->diskModel()->item(2, 1)->text() == QStringLiteral("Read Only"); });
    // The row chosen is not the read-only one, so the refusal has to come from its neighbour on
    // the same disk. No reply is arranged, as no dialog should open.
    page->onClickedTableViewDisk(page->diskModel()->index(1, 0));
    FancyMessageBox::Instance()->setText(QString());
    ButtonOf(page, "Partition")->click();
    EXPECT_EQ(Toast(), QStringLiteral("A read-only disk cannot be partitioned"));
}

} // namespace
