#include "WidgetTestKit.h"

#include "FixedText.h"
#include "ini/CMainIni.h"
#include "kit/FancyMessageBox.h"
#include "recordplan/CHevloDiskSetWidget.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStandardItemModel>

#include <memory>

namespace {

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
    bool stored;
    const char* message;
};

TEST_F(DiskSet, PacketAndAlarmTimesOutsideTheirRangesStoreNothing)
{
    const char* const packetMessage = "The packet time must be more than 10 and less than 60 minutes";
    const char* const alarmMessage =
        "The alarm record delay time must be more than 10 and less than 120 seconds";
    const Limits cases[] = {{"10", "10", true, ""},
                            {"60", "120", true, ""},
                            {"9", "10", false, packetMessage},
                            {"61", "10", false, packetMessage},
                            {"", "10", false, packetMessage},
                            {"ten", "10", false, packetMessage},
                            {"30", "9", false, alarmMessage},
                            {"30", "121", false, alarmMessage}};
    for (const Limits& c : cases) {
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
    fill("", "", "");
    m_tab->show();
    EXPECT_EQ(m_tab->reserveEdit()->text(), QStringLiteral("3"));
    EXPECT_EQ(m_tab->packetEdit()->text(), QStringLiteral("20"));
    EXPECT_EQ(m_tab->alarmEdit()->text(), QStringLiteral("30"));
    EXPECT_FALSE(m_tab->overwriteBox()->isChecked());
}

TEST_F(DiskSet, ReserveAboveEveryDriveWarnsAndStillSaves)
{
    fill("4000000", "20", "30");
    m_tab->onBtnSave();
    EXPECT_EQ(FancyMessageBox::Instance()->text(),
              QStringLiteral("The space is more than every disk space!Sure to Save?"));
    EXPECT_EQ(CMainIni::GetHevloDiskReserveSpace(), 4000000);
}

TEST_F(DiskSet, TableListsDrivesWithTheirSizesAndTheChosenOnesTicked)
{
    QStandardItemModel* model = m_tab->model();
    ASSERT_EQ(model->rowCount(), m_tab->disks().size());
    QStringList chosen;
    for (int row = 0; row < model->rowCount(); ++row) {
        const tagOlvar_DiskInfo& disk = m_tab->disks()[row];
        EXPECT_EQ(model->item(row, 1)->text(), ReadFixedText(disk.szDiskNo));
        EXPECT_EQ(model->item(row, 0)->isEnabled(), !disk.bSystemDisk);
        EXPECT_EQ(model->item(row, 5)->text(),
                  QString::number(disk.ulTotalSize ? uint64_t(disk.ulFreeSize) * 100 / disk.ulTotalSize : 0));
        if (!disk.bSystemDisk)
            chosen << ReadFixedText(disk.szDiskNo);
    }
    // Whatever the machine offers: ticking every free drive stores them in table order.
    CMainIni::SetHevloDiskNo(chosen.join(QLatin1Char(',')));
    m_tab->hide();
    m_tab->show();
    for (int row = 0; row < model->rowCount(); ++row)
        EXPECT_EQ(model->item(row, 0)->checkState() == Qt::Checked, !m_tab->disks()[row].bSystemDisk);
    EXPECT_EQ(m_tab->getSelectDiskInfo(), chosen.join(QLatin1Char(',')));
}

TEST(DiskSpace, SizesInWholeGibibytesFromTheByteCounts)
{
    uint32_t total = 0;
    uint32_t used = 0;
    uint32_t free = 0;
    ASSERT_TRUE(CHevloDiskSetWidget::GetDiskSpace(total, used, free, "/"));
    EXPECT_LE(used + free, total + 1);
    EXPECT_FALSE(CHevloDiskSetWidget::GetDiskSpace(total, used, free, "/no/such/drive"));
    EXPECT_EQ(total + used + free, 0u);
}

} // namespace
