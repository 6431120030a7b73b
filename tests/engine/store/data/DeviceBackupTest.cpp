/*
 * Exercises the text backup of the device table: writing it, reading it back and refusing lines
 * that do not fit. The fixture keeps devices.backup directly in the test's home folder, so one
 * file can be handed from one logged-in user to another. The store tests export real devices or
 * write lines by hand, import them, and compare the returned counts with what the store holds
 * after its rows are read again. The last test calls the line parser on its own, with no login and
 * no store.
 */
#include "StoreFixture.h"
#include "store/CDeviceBackup.h"

#include <QFile>
#include <QTextStream>

#include <gtest/gtest.h>

namespace {

struct DeviceBackup : StoreFixture
{
    QString folder() const { return home(); }

    // The open is checked with EXPECT because a fatal gtest assertion can only stand in a function
    // returning void. Text mode turns CR LF into a plain newline before the split.
    QStringList backupLines()
    {
        QFile f(folder() + "/devices.backup");
        EXPECT_TRUE(f.open(QIODevice::ReadOnly | QIODevice::Text));
        return QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Lines end in CR LF and the file is written without text mode, so the import has to cope with
    // the carriage returns. A failed open ends only this helper, and the calling test goes on.
    void writeBackup(const QStringList& lines)
    {
        QFile f(folder() + "/devices.backup");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(lines.join("\r\n").toUtf8() + "\r\n");
    }
};

} // namespace

TEST_F(DeviceBackup, ExportThenImportIntoAnEmptyStoreGivesTheSameDevices)
{
    login(Account_Local, "source");
    auto store = CDeviceInfoManager::Instance();
    std::vector<Olvar_DeviceInfo> added;
    for (const char* name : {"plain", "it's quoted", "\xE5\x89\x8D\xE9\x96\x80"}) {
        Olvar_DeviceInfo d = device(name, "127.0.0.5");
        std::strcpy(d.password, std::string(40, 'k').c_str());
        d.digtalChanNum = 16;
        ASSERT_EQ(store->insertDevice(d), 1);
        // Pushed after the insert, because insertDevice writes the new ID into d and the lookups
        // after the import depend on it.
        added.push_back(d);
    }
    ASSERT_EQ(store->ExportDeviceDB(folder()), 0);
    const QStringList lines = backupLines();
    ASSERT_EQ(lines.size(), 3);
    // The expected text fixes the column order and the first ID, 1. It stops at the opening quote
    // of the password, whose stored form is not pinned here.
    EXPECT_TRUE(lines[0].startsWith("insert into Devices(ID,GroupID,Name,Address,Port,CloudID,MAC,UserName,"
                                    "Password,AnalogChan,DigitalChan,AlarmChan,DeviceType,LoginType,Vendor,"
                                    "AlarmInputChan) values(1,0,'plain','127.0.0.5',25001,'','','admin','"));
    EXPECT_TRUE(lines[1].contains("'it''s quoted'"));
    // The singleton is dropped before the second login, so that the next Instance() builds a store
    // for the new user instead of returning the one of the source.
    CDeviceInfoManager::Uninstance();

    login(Account_Local, "target");
    store = CDeviceInfoManager::Instance();
    CDeviceInfoManager::SImportResult result;
    ASSERT_EQ(store->ImportDeviceDB(folder(), &result), 0);
    EXPECT_EQ(result.nImported, 3);
    EXPECT_EQ(result.nRefused, 0);
    // Reading the rows again makes the checks below rest on what the import stored in the
    // database.
    ASSERT_TRUE(store->readAllDevicesFromDB());
    ASSERT_EQ(store->GetDevCount(), 3);
    for (const Olvar_DeviceInfo& d : added) {
        Olvar_DeviceInfo back;
        ASSERT_TRUE(store->copyDeviceInfo(d.ID, back));
        EXPECT_STREQ(back.name, d.name);
        EXPECT_STREQ(back.password, d.password);
        EXPECT_EQ(back.digtalChanNum, 16);
    }
    // A second import finds every id present: nothing is added.
    ASSERT_EQ(store->ImportDeviceDB(folder(), &result), 0);
    EXPECT_EQ(result.nImported, 0);
    EXPECT_EQ(result.nSkipped, 3);
}

TEST_F(DeviceBackup, HostileLinesAreCountedAndNeverRun)
{
    login();
    auto store = CDeviceInfoManager::Instance();
    Olvar_DeviceInfo keep = device("keep", "");
    ASSERT_EQ(store->insertDevice(keep), 1);
    // The one line that fits the grammar. Its ID 7 does not clash with the device inserted above.
    const QString good =
        "insert into Devices(ID,GroupID,Name,Address,Port,CloudID,MAC,UserName,Password,AnalogChan,"
        "DigitalChan,AlarmChan,DeviceType,LoginType,Vendor,AlarmInputChan) "
        "values(7,0,'seven','',25001,'','','admin','',0,0,0,2,0,0,0);";
    // Seven entries must be refused: another statement, a second statement after the first,
    // another table, an expression as a value, a repeated column, fewer values than columns, and
    // an unknown column. The empty entry counts neither as refused nor as imported, which leaves 7
    // and 1.
    writeBackup({
        "delete from Devices;",
        good.left(good.size() - 1) + "; drop table Devices;",
        "insert into Groups(ID,Name) values(9,'g');",
        "insert into Devices(ID,Name) values(8,'x'||(select 1));",
        "insert into Devices(ID,ID) values(8,9);",
        "insert into Devices(ID,Name) values(8);",
        "insert into Devices(ID,Evil) values(8,'x');",
        "",
        good,
    });
    CDeviceInfoManager::SImportResult result;
    ASSERT_EQ(store->ImportDeviceDB(folder(), &result), 0);
    EXPECT_EQ(result.nRefused, 7);
    EXPECT_EQ(result.nImported, 1);
    ASSERT_TRUE(store->readAllGroupsFromDB());
    EXPECT_EQ(store->getGroupInfo(9), nullptr);
    ASSERT_TRUE(store->readAllDevicesFromDB());
    EXPECT_EQ(store->GetDevCount(), 2);
    Olvar_DeviceInfo back;
    EXPECT_TRUE(store->copyDeviceInfoByName("keep", back));
    ASSERT_TRUE(store->copyDeviceInfo(7, back));
    EXPECT_STREQ(back.password, "");
    // One import reports its refusals in a single event that carries their number, so a long bad
    // file does not flood the host. The assertion also guards the index on the next line.
    ASSERT_EQ(events(Msg_AppError).size(), 1u);
    EXPECT_NE(events(Msg_AppError)[0].text.find("7 lines"), std::string::npos);
}

TEST_F(DeviceBackup, ValuesOutsideTheirRangeAndOverlongLinesAreRefused)
{
    login();
    const auto store = CDeviceInfoManager::Instance();
    // One device line with a single value replaced.
    const auto line = [](int id, const QString& column, const QString& value) {
        const QStringList columns = {"ID",         "GroupID",    "Name",        "Address",
                                     "Port",       "CloudID",    "MAC",         "UserName",
                                     "Password",   "AnalogChan", "DigitalChan", "AlarmChan",
                                     "DeviceType", "LoginType",  "Vendor",      "AlarmInputChan"};
        QStringList values = {QString::number(id),
                              "0",
                              QString("'d%1'").arg(id),
                              "'127.0.0.5'",
                              "25001",
                              "''",
                              "''",
                              "'admin'",
                              "''",
                              "0",
                              "4",
                              "0",
                              "2",
                              "0",
                              "0",
                              "0"};
        // The column must be one of the sixteen names above, since indexOf gives -1 for anything
        // else and that is no valid index. An empty column keeps the default line.
        if (!column.isEmpty())
            values[columns.indexOf(column)] = value;
        return "insert into Devices(" + columns.join(',') + ") values(" + values.join(',') + ");";
    };
    // Each entry breaks the rule of one column while the other fifteen values stay acceptable, so
    // a refusal points at that value. Port covers a negative number, zero, one past 65535, an
    // overflowing exponent, a fraction and a quoted number. U+0085 is a control character, as the
    // tab is.
    const struct
    {
        const char* column;
        QString value;
    } refused[] = {
        {"Port", "-5"},
        {"Port", "0"},
        {"Port", "65536"},
        {"Port", "1E999"},
        {"Port", "80.0"},
        {"Port", "'80'"},
        {"Vendor", "12345"},
        {"Vendor", "-1"},
        {"DeviceType", "6"},
        {"LoginType", "9"},
        {"ID", "0"},
        {"GroupID", "-2"},
        {"DigitalChan", "2147483647"},
        {"AlarmInputChan", "-1"},
        {"Address", "'../../etc'"},
        {"Address", "'" + QString(64, 'a') + "'"},
        {"Name", "'tab\there'"},
        {"Name", "'" + QString(64, 'n') + "'"},
        {"Name", "'" + QString::fromUtf8("\xc2\x85") + "'"},
        {"MAC", "'" + QString(32, 'm') + "'"},
        {"Password", "'" + QString(256, 'p') + "'"},
        {"Name", "'" + QString(256 * 1024, 'x') + "'"},
    };
    QStringList lines;
    // Refused lines count up from 10 and accepted ones use 1 to 6, so no line can fail through a
    // clash of IDs. With 22 refused entries the counter ends at 32.
    int id = 10;
    for (const auto& r : refused)
        lines << line(id++, r.column, r.value);
    // The edges of each range.
    const QStringList accepted = {line(1, "Port", "1"),     line(2, "Port", "65535"),
                                  line(3, "Vendor", "9"),   line(4, "Name", "'" + QString(63, 'n') + "'"),
                                  line(5, "Address", "''"), line(6, "DigitalChan", "256")};
    lines << accepted;
    writeBackup(lines);

    CDeviceInfoManager::SImportResult result;
    ASSERT_EQ(store->ImportDeviceDB(folder(), &result), 0);
    EXPECT_EQ(result.nRefused, int(std::size(refused)));
    EXPECT_EQ(result.nImported, int(accepted.size()));
    ASSERT_TRUE(store->readAllDevicesFromDB());
    EXPECT_EQ(store->GetDevCount(), accepted.size());
    Olvar_DeviceInfo back;
    for (int refusedId = 10; refusedId < id; ++refusedId)
        EXPECT_FALSE(store->copyDeviceInfo(refusedId, back)) << refusedId;
    // The upper edge must also come back whole: 65535 would turn negative in a signed 16-bit
    // field.
    ASSERT_TRUE(store->copyDeviceInfo(2, back));
    EXPECT_EQ(back.port, 65535);
}

TEST_F(DeviceBackup, MissingOrUnwritableFileGivesMinusOne)
{
    login();
    auto store = CDeviceInfoManager::Instance();
    // Neither folder exists, so the import finds no file and the export has nowhere to write.
    EXPECT_EQ(store->ImportDeviceDB(folder() + "/none"), -1);
    EXPECT_EQ(store->ExportDeviceDB(folder() + "/none/deeper"), -1);
}

TEST(DeviceBackupLine, ParsesOnlyTheExportGrammar)
{
    // The quoted text holds a doubled quote, a comma and a closing parenthesis, so a parser that
    // simply split on those characters would fail here. E'00ff' must give two bytes, the first of
    // them zero.
    const auto row = CDeviceBackup::ParseLine("insert into Devices(ID,Name,Blob,Gone,Ratio) "
                                              "values(-3,'a''b,c)',E'00ff',null,1.5);");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->strTable, "Devices");
    EXPECT_EQ(row->listColumns, (QStringList{"ID", "Name", "Blob", "Gone", "Ratio"}));
    EXPECT_EQ(row->listValues[0].toLongLong(), -3);
    EXPECT_EQ(row->listValues[1].toString(), "a'b,c)");
    EXPECT_EQ(row->listValues[2].toByteArray(), QByteArray::fromHex("00ff"));
    EXPECT_TRUE(row->listValues[3].isNull());
    EXPECT_DOUBLE_EQ(row->listValues[4].toDouble(), 1.5);

    // Near misses of the grammar: keywords in capitals, no semicolon, an open quote, upper-case
    // hex digits, another blob prefix, text after the semicolon, a space in a column name, empty
    // lists, and numbers too large for a double, which must not slip through as infinity.
    for (const char* bad :
         {"INSERT INTO Devices(ID) values(1);", "insert into Devices(ID) values(1)",
          "insert into Devices(ID) values('open);", "insert into Devices(ID) values(E'0F');",
          "insert into Devices(ID) values(x'00');", "insert into Devices(ID) values(1);--",
          "insert into Devices(I D) values(1);", "insert into Devices() values();",
          "insert into Devices(Ratio) values(1E999);", "insert into Devices(Ratio) values(-1e400);"})
        EXPECT_FALSE(CDeviceBackup::ParseLine(bad)) << bad;

    // The longest line is read whole; one character more is refused.
    const QString head = "insert into Devices(Name) values('";
    const QString tail = "');";
    // head and tail take 34 and 3 characters, so the value gets kMaxLineLength minus 37 and the
    // whole line comes out exactly at the limit.
    const qsizetype room = CDeviceBackup::kMaxLineLength - head.size() - tail.size();
    const auto longest = CDeviceBackup::ParseLine(head + QString(room, 'q') + tail);
    ASSERT_TRUE(longest);
    EXPECT_EQ(longest->listValues[0].toString().size(), room);
    EXPECT_FALSE(CDeviceBackup::ParseLine(head + QString(room + 1, 'q') + tail));
}
