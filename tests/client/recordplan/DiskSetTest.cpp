/*
 * Checks the tab that edits the record drives, the disk reserve, the packet and alarm times and
 * the overwrite switch. Tests enter text with fill(), call onBtnSave(), then compare the values in
 * CMainIni and the text left in the shared message box. Hiding and showing the tab makes it load
 * the settings and the mount table again, which is how a test brings in new state after SetUp has
 * already shown it. A test that replaces the mount table source clears it again right after that
 * reload.
 */
#include "WidgetTestKit.h"

#include "CKorviPaths.h"
#include "FixedText.h"
#include "ini/CMainIni.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "recordplan/CHevloDiskSetWidget.h"

#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>

#include <memory>

namespace {

// The message box is one shared instance that keeps its last text, so it is blanked before each
// test and removed afterwards.
class DiskSet : public WidgetTest
{
protected:
    void SetUp() override
    {
        m_tab = std::make_unique<CHevloDiskSetWidget>();
        m_tab->show();
        FancyMessageBox::Instance()->setText(QString());
    }
    void TearDown() override
    {
        m_tab.reset();
        FancyMessageBox::UnInstance();
    }
    // Takes text, not numbers, so that empty and non-numeric input can be entered too. The units
    // are GB, minutes and seconds.
    void fill(const char* reserve, const char* packet, const char* alarm)
    {
        m_tab->reserveEdit()->setText(QLatin1String(reserve));
        m_tab->packetEdit()->setText(QLatin1String(packet));
        m_tab->alarmEdit()->setText(QLatin1String(alarm));
    }

    std::unique_ptr<CHevloDiskSetWidget> m_tab;
};

struct Limits
{
    const char* packet;
    const char* alarm;
    // When false, message is the text expected in the box; when true, message is not looked at.
    bool stored;
    const char* message;
};

TEST_F(DiskSet, PacketAndAlarmTimesOutsideTheirRangesStoreNothing)
{
    const char* const packetMessage = "The packet time must be more than 10 and less than 60 minutes";
    const char* const alarmMessage =
        "The alarm record delay time must be more than 10 and less than 120 seconds";
    // The first two rows sit on the limits, which are accepted: 10 and 60 minutes, 10 and 120
    // seconds. The others lie one step outside or hold no number. Just one field is wrong in each
    // refused row, so the message must name that field.
    const Limits cases[] = {{"10", "10", true, ""},
                            {"60", "120", true, ""},
                            {"9", "10", false, packetMessage},
                            {"61", "10", false, packetMessage},
                            {"", "10", false, packetMessage},
                            {"ten", "10", false, packetMessage},
                            {"30", "9", false, alarmMessage},
                            {"30", "121", false, alarmMessage}};
    for (const Limits& c : cases) {
        // 45 is a valid time that no row uses, so finding it after the save proves that nothing
        // was written.
        CMainIni::SetHevloFilePacketTime(45);
        FancyMessageBox::Instance()->setText(QString());
        fill("0", c.packet, c.alarm);
        m_tab->onBtnSave();
        EXPECT_EQ(CMainIni::GetHevloFilePacketTime(), c.stored ? QByteArray(c.packet).toInt() : 45)
            << c.packet;
        if (!c.stored) {
            EXPECT_EQ(FancyMessageBox::Instance()->text(), QLatin1String(c.message))
                << c.packet << " " << c.alarm;
        }
    }
}

TEST_F(DiskSet, SavesEveryKeyAndShowsThemAgain)
{
    fill("3", "20", "30");
    m_tab->overwriteBox()->setChecked(false);
    m_tab->onBtnSave();
    EXPECT_EQ(CMainIni::GetHevloDiskReserveSpace(), 3);
    EXPECT_EQ(CMainIni::GetHevloFilePacketTime(), 20);
    EXPECT_FALSE(CMainIni::GetHevloOverWrite());
    EXPECT_EQ(CMainIni::GetHevloAlarmRecordDelayTime(), 30);
    m_tab->hide();
    // Blanked while hidden, so the texts seen after show() can only come from the stored settings.
    fill("", "", "");
    m_tab->show();
    EXPECT_EQ(m_tab->reserveEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(m_tab->packetEdit()->text(), QStringLiteral("20"));
    EXPECT_EQ(m_tab->alarmEdit()->text(), QStringLiteral("30"));
    EXPECT_FALSE(m_tab->overwriteBox()->isChecked());
}

TEST_F(DiskSet, ReserveAboveEveryDriveWarnsAndStillSaves)
{
    // In GB this is about four petabytes, meant to exceed any drive of the machine. The message is
    // a warning only, and the value is stored all the same.
    fill("4000000", "20", "30");
    m_tab->onBtnSave();
    EXPECT_EQ(FancyMessageBox::Instance()->text(),
              QStringLiteral("The space is larger than a disk's space. Save anyway?"));
    EXPECT_EQ(CMainIni::GetHevloDiskReserveSpace(), 4000000);
}

TEST_F(DiskSet, TableListsDrivesWithTheirSizesAndTheChosenOnesTicked)
{
    QStandardItemModel* model = m_tab->model();
    ASSERT_EQ(model->rowCount(), m_tab->disks().size());
    QStringList chosen;
    for (int row = 0; row < model->rowCount(); ++row) {
        // Model rows, disks() and drives() share one index; the checks below rely on that.
        const tagOlvar_DiskInfo& disk = m_tab->disks()[row];
        const RecordDrive& drive = m_tab->drives()[row];
        EXPECT_EQ(ReadFixedText(disk.szDiskNo), drive.path.left(63));
        EXPECT_EQ(model->item(row, 1)->text(), DriveLabel(drive));
        EXPECT_EQ(model->item(row, 0)->isEnabled(), IsOffered(drive));
        // Free space in whole percent, rounded down: 50 free of 200 gives 25. The product is
        // formed in 64 bits so that it cannot wrap, and a total of 0 shows 0 instead of dividing
        // by it.
        EXPECT_EQ(model->item(row, 5)->text(),
                  QString::number(disk.ulTotalSize ? uint64_t(disk.ulFreeSize) * 100 / disk.ulTotalSize : 0));
        if (IsOffered(drive))
            chosen << drive.path;
    }
    // Whatever the machine offers: ticking every free drive stores them in table order.
    CMainIni::SetHevloDiskNo(chosen.join(QLatin1Char(',')));
    m_tab->hide();
    m_tab->show();
    // Drives that are not offered must stay unticked, so the ticks match IsOffered in both
    // directions.
    for (int row = 0; row < model->rowCount(); ++row)
        EXPECT_EQ(model->item(row, 0)->checkState() == Qt::Checked, IsOffered(m_tab->drives()[row]));
    EXPECT_EQ(m_tab->getSelectDiskInfo(), chosen.join(QLatin1Char(',')));
}

TEST_F(DiskSet, OnAOneDiskMachineTheDataRootsFileSystemIsOfferedBesideTheLockedSystemDrive)
{
    SetMountTableSource([] { return QList<MountedVolume>{{"/", "ext4", false}, {"/sys", "sysfs", false}}; });
    m_tab->hide();
    m_tab->show();
    // Cleared before the first assertion, since a failed ASSERT leaves the test at once and would
    // hand the made-up table to later tests.
    SetMountTableSource({});
    const QString dataRoot = QDir(CKorviPaths::DataRoot()).canonicalPath() + QLatin1Char('/');
    QStandardItemModel* model = m_tab->model();
    // sysfs is no disk and gets no row; the second row is the data root, which the mount table
    // does not list.
    ASSERT_EQ(model->rowCount(), 2);
    EXPECT_EQ(model->item(0, 1)->text(), QStringLiteral("/"));
    EXPECT_FALSE(model->item(0, 0)->isEnabled()) << "the system drive itself never records";
    EXPECT_EQ(model->item(1, 1)->text(), dataRoot);
    EXPECT_TRUE(model->item(1, 0)->isEnabled());

    model->item(1, 0)->setCheckState(Qt::Checked);
    fill("5", "30", "10");
    m_tab->onBtnSave();
    EXPECT_EQ(CMainIni::GetHevloDiskNo(), dataRoot);
}

TEST_F(DiskSet, TheTableShowsItsTitlesAndTheDataRootsWholePath)
{
    // The skin is applied first because style sheets can change fonts and padding, and with them
    // the widths measured here.
    CStyleManager::applySkin();
    SetMountTableSource([] { return QList<MountedVolume>{{"/", "ext4", false}}; });
    m_tab->hide();
    m_tab->show();
    SetMountTableSource({});
    auto* table = m_tab->findChild<QTableView*>();
    ASSERT_EQ(m_tab->model()->rowCount(), 2);
    const QString dataRoot = m_tab->model()->item(1, 1)->text();
    QHeaderView* header = table->horizontalHeader();
    for (int c = 0; c < header->count(); ++c) {
        const QString title = m_tab->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_GE(header->sectionSize(c), header->sectionSizeHint(c)) << title.toStdString();
    }
    // QTableView makes sizeHintForColumn protected; the cast reaches the public declaration in the
    // base class, and the virtual call still runs the table's own version.
    EXPECT_GE(table->columnWidth(1), static_cast<QAbstractItemView*>(table)->sizeHintForColumn(1))
        << dataRoot.toStdString();
    EXPECT_GT(table->columnWidth(1), table->fontMetrics().horizontalAdvance(dataRoot))
        << dataRoot.toStdString();
}

TEST_F(DiskSet, ANegativeOrNonNumericReserveIsRefused)
{
    // 7 is not among the values tried, so it reveals any write by a refused save.
    CMainIni::SetHevloDiskReserveSpace(7);
    for (const char* reserve : {"-1", "five", "", "2.5"}) {
        FancyMessageBox::Instance()->setText(QString());
        fill(reserve, "30", "10");
        m_tab->onBtnSave();
        EXPECT_EQ(FancyMessageBox::Instance()->text(),
                  QStringLiteral("The disk reserve space must be a whole number of GB, 0 or more"))
            << reserve;
        EXPECT_EQ(CMainIni::GetHevloDiskReserveSpace(), 7) << reserve;
    }
    // Zero is the lowest reserve accepted, while an empty field is refused and not read as zero.
    fill("0", "30", "10");
    m_tab->onBtnSave();
    EXPECT_EQ(CMainIni::GetHevloDiskReserveSpace(), 0);
}

TEST(DiskSpace, SizesInWholeGibibytesFromTheByteCounts)
{
    uint32_t total = 0;
    uint32_t used = 0;
    uint32_t free = 0;
    ASSERT_TRUE(CHevloDiskSetWidget::GetDiskSpace(total, used, free, "/"));
    // The three sizes are whole numbers, so rounding may carry the sum one past the total.
    EXPECT_LE(used + free, total + 1);
    EXPECT_FALSE(CHevloDiskSetWidget::GetDiskSpace(total, used, free, "/no/such/drive"));
    // A failed call zeroes all three outputs, so the sizes of the earlier call do not linger.
    EXPECT_EQ(total + used + free, 0u);
}

} // namespace
