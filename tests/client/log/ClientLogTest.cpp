/*
 * Fills an SQLite log with 100000 records whose every column follows from the record number, then
 * searches it through the client log page. The fixture writes the database before it creates the
 * page; a test then sets a range, presses a button, waits for the search to finish and reads the
 * cells. Because records lie one second apart, a row's time gives back its record number, and from
 * that the expected type, device and channel can be worked out. The expected row counts also
 * depend on CLogInfoClient::kPageSize.
 */
#include "ClientEngineTest.h"

#include "core/CGlobalLogic.h"
#include "core/CSqlLogManager.h"
#include "kit/FancyMessageBox.h"
#include "log/CLogInfoClient.h"

#include "CKorviPaths.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStandardItemModel>
#include <QToolButton>

namespace {

using namespace WidgetTestKit;

constexpr int kRecords = 100000;
const QDateTime kBase(QDate(2026, 1, 1), QTime(0, 0, 0));
// The fill writes this ID into every 7th record so that the device column has a device it cannot
// look up.
constexpr int kMissingDevice = 9999;

// Record i: one a second from kBase, sub-types 0 to 26 in turn, channels -1 to 2, every 7th naming a
// device that does not exist.
void MakeLogsDb(const QString& file)
{
    {
        // The connection and the query live in an inner block so that both are destroyed before
        // removeDatabase() below; Qt warns that a connection is still in use otherwise.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // The recursive select further down counts i from 0 to kRecords - 1. Record 50001, for
        // example, gets the missing device as 50001 = 7 * 7143, channel 50001 % 4 - 1 = 0 and
        // sub-type 50001 % 27 = 24.
        query.exec(QStringLiteral(
            "create table operateLogInfo(id INTEGER primary key AUTOINCREMENT,time DateTime,DeviceID "
            "int,ChannelID int,LogType int,SubLogType int, DeviceName varchar(64),Info varchar(256),Status "
            "int)"));
        // SQLite makes the rows itself, with the time text the store writes.
        ASSERT_TRUE(query.exec(
            QStringLiteral(
                "INSERT INTO operateLogInfo(time,DeviceID,ChannelID,LogType,SubLogType,Info,Status) "
                "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                "SELECT strftime('%Y-%m-%dT%H:%M:%S.000', '%2', '+' || i || ' seconds'), "
                "CASE WHEN i % 7 = 0 THEN %3 ELSE 0 END, i % 4 - 1, 0, i % 27, 'record ' || i, 0 "
                "FROM n")
                .arg(kRecords - 1)
                .arg(kBase.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")))
                .arg(kMissingDevice)));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
}

class ClientLog : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        const QString folder = CKorviPaths::DataRoot() + QStringLiteral("/data/users/admin");
        QDir().mkpath(folder);
        // The log goes into the admin user's folder, and "admin" is also the name the tests expect
        // in the user column.
        MakeLogsDb(folder + QStringLiteral("/logs.db"));
        m_page = std::make_unique<CLogInfoClient>();
    }
    void TearDown() override
    {
        m_page.reset();
        ClientEngineTest::TearDown();
    }

    void setRange(const QDateTime& begin, const QDateTime& end, int subType)
    {
        m_page->beginEdit()->setDateTime(begin);
        m_page->endEdit()->setDateTime(end);
        // The list is searched by the sub-type stored with each entry, not by position. findData()
        // gives -1 for a sub-type the list does not offer, which would leave nothing selected.
        m_page->subTypeList()->setCurrentIndex(m_page->subTypeList()->findData(subType));
    }
    // Clicks the button and waits until its page has arrived.
    void press(QToolButton* button)
    {
        // click() does nothing on a disabled button, so without this check the wait would end at
        // once and the test would read the previous page's rows.
        ASSERT_TRUE(button->isEnabled());
        button->click();
        ASSERT_TRUE(WidgetTestKit::waitForGui([this] { return !m_page->searching(); }, 60000ms));
    }
    QString cell(int row, int column) const { return m_page->rows()->item(row, column)->text(); }
    int rowCount() const { return m_page->rows()->rowCount(); }
    // The record number a row shows, from its time.
    int recordOf(int row) const
    {
        // Inverts the fill: the seconds since kBase are the record number. A row showing 13:53:19
        // on the first day is 46800 + 3180 + 19 = 49999.
        return static_cast<int>(
            kBase.secsTo(QDateTime::fromString(cell(row, 1), QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
    }

    std::unique_ptr<CLogInfoClient> m_page;
};

TEST_F(ClientLog, ASubTypePagesForwardAndBackThroughItsRecords)
{
    // The range covers the whole log. Sub-type 5 belongs to records 5, 32, 59 and so on, 27 apart,
    // hence 5 + 27 * row.
    setRange(kBase, kBase.addSecs(kRecords), 5);
    press(m_page->searchButton());
    ASSERT_EQ(rowCount(), CLogInfoClient::kPageSize);
    for (int row = 0; row < rowCount(); ++row) {
        EXPECT_EQ(cell(row, 0), QString::number(row + 1));
        EXPECT_EQ(cell(row, 3), QStringLiteral("Start Preview"));
        EXPECT_EQ(recordOf(row), 5 + 27 * row);
    }
    EXPECT_FALSE(m_page->previousButton()->isEnabled());
    EXPECT_TRUE(m_page->nextButton()->isEnabled());

    press(m_page->nextButton());
    ASSERT_EQ(rowCount(), CLogInfoClient::kPageSize);
    // Row numbers start again at 1 on each page, so only the record number shows that the page has
    // moved on.
    EXPECT_EQ(cell(0, 0), QStringLiteral("1"));
    EXPECT_EQ(recordOf(0), 5 + 27 * CLogInfoClient::kPageSize);
    EXPECT_TRUE(m_page->previousButton()->isEnabled());
    EXPECT_TRUE(m_page->nextButton()->isEnabled());

    press(m_page->previousButton());
    EXPECT_EQ(recordOf(0), 5);
    EXPECT_FALSE(m_page->previousButton()->isEnabled());

    // The last page of a narrow range is short: only the way back stays open.
    setRange(kBase.addSecs(27 * 200), kBase.addSecs(27 * 400), 5);
    press(m_page->searchButton());
    press(m_page->nextButton());
    // The range runs from record 5400 to 10800. Matches are 5 + 27 * k for k from 200 to 399,
    // which makes 200; the next, 10805, lies outside. The second page holds what the first left
    // over, so kPageSize must stay below 200.
    EXPECT_EQ(rowCount(), 200 - CLogInfoClient::kPageSize);
    EXPECT_TRUE(m_page->previousButton()->isEnabled());
    EXPECT_FALSE(m_page->nextButton()->isEnabled());
}

TEST_F(ClientLog, AllRecordsOfATimeSpanWithTheirColumns)
{
    // Both ends count.
    setRange(kBase.addSecs(49999), kBase.addSecs(50099), 0);
    press(m_page->searchButton());
    // 50099 - 49999 + 1 = 101 rows, since both ends count. They have to fit on one page for both
    // buttons to stay off.
    ASSERT_EQ(rowCount(), 101);
    EXPECT_EQ(recordOf(0), 49999);
    EXPECT_EQ(recordOf(100), 50099);
    EXPECT_FALSE(m_page->nextButton()->isEnabled());
    EXPECT_FALSE(m_page->previousButton()->isEnabled());

    // Expected cells by row, where row r is record 49999 + r. Row 0 has channel 49999 % 4 - 1 = 2,
    // shown one higher as "3", and sub-type 22. Rows 2 and 30 are records 50001 and 50029, both
    // multiples of 7, so they name the missing device and show the error text; device 0 shows an
    // empty cell.
    const struct
    {
        int row;
        const char* type;
        QString device;
        const char* channel;
    } rows[] = {
        {0, "Remove Tour Node", QString(), "3"}, // a sub-type the list does not offer keeps its name
        {1, "Call Tour", QString(), ""},         // channel -1
        {2, "", CGlobalLogic::parseError(-2), "1"},
        {5, "", QString(), ""},
        {10, "Start Preview", QString(), "1"},
        {30, "", CGlobalLogic::parseError(-2), "1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(cell(r.row, 2), QStringLiteral("admin"));
        EXPECT_EQ(cell(r.row, 3), QString::fromUtf8(r.type));
        EXPECT_EQ(cell(r.row, 4), r.device);
        EXPECT_EQ(cell(r.row, 5), QString::fromUtf8(r.channel));
        EXPECT_EQ(cell(r.row, 6), QStringLiteral("record %1").arg(49999 + r.row));
    }
    // Were this text empty, the rows with the missing device would look the same as those with
    // device 0 and the comparison above would prove nothing.
    EXPECT_FALSE(CGlobalLogic::parseError(-2).isEmpty());

    // With "All" a full page is told by its span of record numbers.
    setRange(kBase.addSecs(1000), kBase.addSecs(1000 + 300), 0);
    press(m_page->searchButton());
    // Records 1000 to 1300 are 301 rows: two full pages and a remainder on the third, which needs
    // a kPageSize of at most 150.
    EXPECT_EQ(rowCount(), CLogInfoClient::kPageSize);
    EXPECT_TRUE(m_page->nextButton()->isEnabled());
    press(m_page->nextButton());
    press(m_page->nextButton());
    EXPECT_EQ(rowCount(), 301 - 2 * CLogInfoClient::kPageSize);
    EXPECT_EQ(recordOf(0), 1000 + 2 * CLogInfoClient::kPageSize);
}

TEST_F(ClientLog, EmptyAndBackwardSearches)
{
    // The toast is a shared instance that keeps its last text, so a test has to clear it before it
    // can show that no new message came.
    FancyMessageBox* toast = FancyMessageBox::Instance();
    setRange(kBase.addYears(-1), kBase.addYears(-1).addSecs(60), 5);
    press(m_page->searchButton());
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(toast->text(), QStringLiteral("No logs"));
    EXPECT_FALSE(m_page->nextButton()->isEnabled());

    // Nothing with "All": no toast, as the store reports a page size.
    toast->setText(QString());
    // The range from a year earlier is still set; only the sub-type changes, to the first entry.
    m_page->subTypeList()->setCurrentIndex(0);
    press(m_page->searchButton());
    EXPECT_EQ(rowCount(), 0);
    EXPECT_EQ(toast->text(), QString());

    // A range that ends where it begins is refused and leaves the rows.
    setRange(kBase, kBase.addSecs(10), 0);
    press(m_page->searchButton());
    // Records 0 to 10, both ends included, make 11 rows to be kept through the refused search.
    ASSERT_EQ(rowCount(), 11);
    m_page->endEdit()->setDateTime(kBase);
    // Clicked directly instead of through press(): the refusal comes within the click, so there is
    // no search to wait for.
    m_page->searchButton()->click();
    EXPECT_FALSE(m_page->searching());
    EXPECT_EQ(rowCount(), 11);
    EXPECT_EQ(toast->text(), QStringLiteral("The begin time must be earlier than the end time"));
}

} // namespace
