/*
 * Drives the backup page as an operator would, through its fields and buttons, and judges it by
 * its notices and by the files on disk. The fixture gives each test a user folder and a page.
 * Backups and conversions finish after the click, so the tests wait for them in the event loop,
 * while refusals are read at once. Recovery hands over to a separate program, which most recovery
 * tests replace with a recorder of its arguments. SQLite connections opened beside the page play a
 * busy or locked store.
 */
#include "CDataFileCheck.h"
#include "ClientEngineTest.h"

#include "FfProbe.h"
#include "FileTree.h"
#include "WaitFor.h"
#include "backup/CBackupWidget.h"
#include "core/CGlobalLogic.h"
#include "core/UserFolder.h"
#include "kit/FancyMessageBox.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressBar>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <memory>
#include <thread>

namespace {

// The assertion ends this helper, not the test that called it; the failure is still recorded.
void write(const QString& path, const QByteArray& content)
{
    ASSERT_TRUE(FileTree::write(path, content)) << path.toStdString();
}

using FileTree::read;
using FileTree::snapshot;

class BackupPage : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        // Asked for after the base set-up, and checked to exist, since the tests write their data
        // set straight into it.
        m_user = CurrentUserFolder();
        ASSERT_TRUE(QFileInfo(m_user).isDir());
        m_page = std::make_unique<CBackupWidget>();
        m_page->show();
        // The fields are taken by their order on the page: backup folder, recovery folder, record
        // file, AVI folder. The count is checked first so that the indexes below hold.
        const QList<QLineEdit*> fields = m_page->findChildren<QLineEdit*>();
        ASSERT_EQ(fields.size(), 4);
        m_export = fields[0];
        m_import = fields[1];
        m_h264 = fields[2];
        m_avi = fields[3];
        // The message box is shared by the whole process, so a notice from an earlier test could
        // be taken for one of this test.
        FancyMessageBox::Instance()->setText(QString());
    }

    void TearDown() override
    {
        // The page goes first, while what the base fixture set up is still there.
        m_page.reset();
        ClientEngineTest::TearDown();
    }

    // Finds a button by its caption, so a changed caption shows as a failure that names it.
    QToolButton* button(const QString& text) const
    {
        for (QToolButton* b : m_page->findChildren<QToolButton*>()) {
            if (b->text() == text)
                return b;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // For notices given before the click returns. Work that goes on after the click leaves the
    // result empty, which the conversion test relies on.
    QString press(const QString& text)
    {
        FancyMessageBox::Instance()->setText(QString());
        button(text)->click();
        return FancyMessageBox::Instance()->text();
    }

    // Presses Backup and waits for its notice: the copy runs off the window's thread.
    QString backUp()
    {
        // The old text must go first, or the wait below would end at once on an earlier notice. If
        // the wait runs out, the result is empty and the caller's comparison fails.
        FancyMessageBox::Instance()->setText(QString());
        button("Backup")->click();
        WidgetTestKit::waitForGui([] { return !FancyMessageBox::Instance()->text().isEmpty(); },
                                  std::chrono::seconds(120));
        return FancyMessageBox::Instance()->text();
    }

    // Presses Recovery from the folder and reads the window that refuses it, which the operator closes.
    QString recoveryWindow(const QString& folder)
    {
        m_import->setText(folder);
        QString shown;
        // The answer is set up before the click, because the click does not return while the
        // window is open.
        WidgetTestKit::answerNextModal([&](QWidget* box) {
            for (QLabel* label : box->findChildren<QLabel*>())
                shown += label->text();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // The window is modal: the click returns once the operator has read it, the program still running.
        button("Recovery")->click();
        return shown;
    }

    // The page's line about the backup under way.
    QString backupState() const
    {
        const auto* state = m_page->findChild<QLabel*>("labelBackupState");
        return state ? state->text() : QString();
    }

    // The data set the operator has, and things beside it that are not part of it.
    void fillUserFolder(const QByteArray& version)
    {
        // The version marks the four files that belong to the data set, so a test can tell a
        // restored 30 from a later 90. The other three have fixed content. The capital JPG covers
        // a suffix in upper case.
        write(m_user + "/config.ini", "[System]\nLogSavingdays=" + version + "\n");
        write(m_user + "/map.xml", "<map version=\"" + version + "\"/>");
        write(m_user + "/maps/floor.png", "floor " + version);
        write(m_user + "/maps/yard.JPG", "yard " + version);
        write(m_user + "/notes.txt", "not backed up");
        write(m_user + "/records/x.db", "in a subfolder");
        write(m_user + "/maps/old/inner.png", "in a subfolder of maps");
    }

    // Presses Recovery inside an event loop of the test's own; the loop's result is the program's exit
    // code, or kStillRunning once the page has shown its notice without ending the program.
    int recoverAnswering(const QString& answer)
    {
        QEventLoop loop;
        // The click is posted so that it runs inside the loop. When the program ends itself,
        // QCoreApplication's exit ends this loop too and its code becomes the result, 0 for a
        // recovery that started.
        QTimer::singleShot(0, button("Recovery"), &QToolButton::click);
        QTimer notice;
        // Any text ends the loop, so the notice must be empty when this is called, as SetUp leaves
        // it.
        QObject::connect(&notice, &QTimer::timeout, &loop, [&] {
            if (!FancyMessageBox::Instance()->text().isEmpty())
                loop.exit(kStillRunning);
        });
        notice.start(10);
        // A bound for a page that neither ends the program nor says anything; it gives the same
        // result as a notice.
        QTimer::singleShot(60000, &loop, [&] { loop.exit(kStillRunning); });
        if (!answer.isEmpty())
            WidgetTestKit::answerNextBox(answer);
        return loop.exec();
    }

    // Any value but 0 would do, as 0 is the code of a program that ended after starting the
    // recovery.
    static constexpr int kStillRunning = 7;
    QString m_user;
    std::unique_ptr<CBackupWidget> m_page;
    QLineEdit* m_export = nullptr;
    QLineEdit* m_import = nullptr;
    QLineEdit* m_h264 = nullptr;
    QLineEdit* m_avi = nullptr;
};

} // namespace

TEST_F(BackupPage, FieldsStartEmptyAndOnlyTheirChoosersFillThem)
{
    // A disabled field takes no typing, but setText still works on it, which is how the tests
    // below stand in for the choosers.
    for (QLineEdit* field : {m_export, m_import, m_h264, m_avi}) {
        EXPECT_TRUE(field->text().isEmpty());
        EXPECT_FALSE(field->isEnabled());
    }
    EXPECT_EQ(m_page->objectName(), "MainWidget_CBackupWidget");
}

TEST_F(BackupPage, BackupCopiesTheDataSetAndKeepsOtherFiles)
{
    fillUserFolder("30");
    const QString backup = home() + "/backup";
    // One file the backup must replace and two it must leave alone, one of them inside the maps
    // folder it writes to.
    write(backup + "/config.ini", "stale");
    write(backup + "/keep.txt", "operator's own");
    write(backup + "/maps/keep.png", "operator's own picture");
    m_export->setText(backup);
    EXPECT_EQ(backUp(), "Data backed up");

    // The engine's own stores change under the test; the files the test wrote are compared.
    const QMap<QString, QByteArray> user = snapshot(m_user);
    const QMap<QString, QByteArray> saved = snapshot(backup);
    for (const char* name : {"config.ini", "map.xml", "maps/floor.png", "maps/yard.JPG"})
        EXPECT_EQ(saved.value(name), user.value(name)) << name;
    for (const char* name : {"notes.txt", "records/x.db", "maps/old/inner.png"})
        EXPECT_FALSE(saved.contains(name)) << name;
    EXPECT_EQ(saved.value("config.ini"), "[System]\nLogSavingdays=30\n");
    EXPECT_EQ(saved.value("keep.txt"), "operator's own");
    EXPECT_EQ(saved.value("maps/keep.png"), "operator's own picture");
    // A leftover .part file would be a copy that was never moved to its final name.
    for (const QString& name : saved.keys())
        EXPECT_FALSE(name.endsWith(".part")) << name.toStdString();
}

TEST_F(BackupPage, BackupTakenWhileTheLogIsWrittenIsASoundStore)
{
    const QString logs = m_user + "/logs.db";
    std::atomic<bool> stop{false};
    std::atomic<int> commits{0};
    // Each commit rewrites many pages of the store, as a burst of alarms logged in one go does.
    std::thread writer([&] {
        {
            // Qt allows a connection to be used just in the thread that opened it, so the writer
            // makes its own. The inner block ends the handle before the connection is removed.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "alarm-writer");
            db.setDatabaseName(logs);
            if (!db.open())
                return;
            // A small cache spills a transaction's pages into the file before it commits.
            QSqlQuery(db).exec("pragma cache_size = 4");
            QSqlQuery(db).exec("create table if not exists burst(n INTEGER, text TEXT)");
            QSqlQuery(db).exec("create index if not exists burstByText on burst(text)");
            // The delete keeps the store from growing without end: at round 10 it drops numbers
            // below 2000, leaving rounds 2 to 10, or 9000 rows.
            for (int round = 0; !stop; ++round) {
                db.transaction();
                QSqlQuery insert(db);
                insert.prepare("insert into burst values(?, ?)");
                for (int i = 0; i < 1000; ++i) {
                    insert.addBindValue(round * 1000 + i);
                    // The leading number jumps about from row to row, so inserts land all over the
                    // text index and touch many of its pages.
                    insert.addBindValue(QString::number(round * 7919 + i * 104729) +
                                        QString(60, QChar(u'a' + i % 26)));
                    insert.exec();
                }
                QSqlQuery(db).exec(QStringLiteral("delete from burst where n < %1").arg((round - 8) * 1000));
                if (db.commit())
                    ++commits;
                // The log writer gathers records between its commits.
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        QSqlDatabase::removeDatabase("alarm-writer");
    });
    // Some commits must be through first, so that the backups run against a writer already at
    // work.
    ASSERT_TRUE(WaitFor([&] { return commits > 3; }, std::chrono::seconds(30)));
    const QString backup = home() + "/backup";
    ASSERT_TRUE(QDir().mkpath(backup));
    // Repeated because one copy could happen to fall between two commits. Each round replaces the
    // copy of the round before.
    for (int n = 0; n < 10; ++n) {
        m_export->setText(backup);
        const QString notice = backUp();
        EXPECT_EQ(notice.toStdString(), "Data backed up") << n;
        QProcess sqlite;
        // The sqlite3 tool reads the copy independently of the program. It prints the single word
        // ok when it finds no fault, and the program's own check must agree.
        sqlite.start("sqlite3", {backup + "/logs.db", "pragma integrity_check"});
        ASSERT_TRUE(sqlite.waitForFinished(60000))
            << "sqlite3 is missing: " << sqlite.errorString().toStdString();
        EXPECT_EQ(sqlite.readAllStandardOutput().trimmed(), "ok") << n;
        EXPECT_TRUE(CDataFileCheck::DataSetFileProblem(backup + "/logs.db").isEmpty()) << n;
    }
    stop = true;
    writer.join();
}

TEST_F(BackupPage, BackupThatCannotReplaceAFileSaysHowManyWereCopied)
{
    fillUserFolder("30");
    const QString backup = home() + "/backup";
    // A folder where the copy of map.xml should go cannot be replaced by it.
    write(backup + "/map.xml/inside", "kept");
    write(backup + "/config.ini", "previous backup");
    m_export->setText(backup);
    const QString notice = backUp();
    EXPECT_TRUE(notice.startsWith("Backup data failed: ")) << notice.toStdString();
    // The first and third words after the prefix are the files copied and the files in all. With
    // one file blocked they differ by one, as 4 and 5 would.
    const QStringList counts = notice.mid(QStringLiteral("Backup data failed: ").size()).split(' ');
    ASSERT_GE(counts.size(), 3);
    EXPECT_EQ(counts[0].toInt() + 1, counts[2].toInt());
    EXPECT_TRUE(notice.contains("map.xml could not be written to the backup")) << notice.toStdString();
    EXPECT_EQ(read(backup + "/map.xml/inside"), "kept");
    // One file that fails does not cost the operator the others: the settings copy is still the
    // new one.
    EXPECT_EQ(read(backup + "/config.ini"), "[System]\nLogSavingdays=30\n");
}

namespace {

// A connection of the test's own holding a store's exclusive lock, as another program writing it would:
// nobody else reads it until release().
class CStoreHolder
{
public:
    // The connection name is fixed, so two holders must not live at once. A lock that was not
    // obtained shows in held(), which a test has to check before it relies on the lock.
    explicit CStoreHolder(const QString& path)
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kName);
        db.setDatabaseName(path);
        m_bHeld = db.open() && QSqlQuery(db).exec("BEGIN EXCLUSIVE");
    }
    ~CStoreHolder()
    {
        release();
        QSqlDatabase::removeDatabase(kName);
    }
    bool held() const { return m_bHeld; }
    // Commits just when the lock was obtained, so the destructor may call it again after an
    // explicit release. The connection is closed here so that it can be removed afterwards.
    void release()
    {
        if (m_bHeld)
            QSqlQuery(QSqlDatabase::database(kName)).exec("COMMIT");
        m_bHeld = false;
        QSqlDatabase::database(kName).close();
    }

private:
    static constexpr const char* kName = "holder";
    bool m_bHeld = false;
};

void makeStore(const QString& path, int rows, int rowBytes)
{
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "maker");
    db.setDatabaseName(path);
    ASSERT_TRUE(db.open());
    // One transaction for all rows; otherwise SQLite would commit, and sync the file, for each
    // insert.
    ASSERT_TRUE(db.transaction());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("create table if not exists filler(n INTEGER, text TEXT)"));
    ASSERT_TRUE(query.prepare("insert into filler values(?, ?)"));
    for (int i = 0; i < rows; ++i) {
        query.addBindValue(i);
        query.addBindValue(QString(rowBytes, QChar(u'a' + i % 26)));
        ASSERT_TRUE(query.exec());
    }
    ASSERT_TRUE(db.commit());
    db.close();
}

// Removing a connection needs its handles and queries gone. They are locals of makeStore, so the
// removal waits until that has returned, also when one of its assertions ended it early.
void makeStoreAt(const QString& path, int rows, int rowBytes)
{
    makeStore(path, rows, rowBytes);
    QSqlDatabase::removeDatabase("maker");
}

} // namespace

// A store the backup cannot read is named with its reason, not as damaged; the folder is marked, and the
// recovery refuses it, naming what it lacks.
TEST_F(BackupPage, BackupThatCannotReadAStoreNamesItAndItsRestoreIsRefused)
{
    fillUserFolder("30");
    makeStoreAt(m_user + "/extra.db", 10, 10);
    const QString backup = home() + "/backup";
    ASSERT_TRUE(QDir().mkpath(backup));
    m_export->setText(backup);
    QString notice;
    {
        // The block keeps the lock for the whole first backup and drops it before the recovery and
        // the second backup.
        CStoreHolder holder(m_user + "/extra.db");
        ASSERT_TRUE(holder.held());
        notice = backUp();
    }
    EXPECT_TRUE(notice.startsWith("Backup data failed: ")) << notice.toStdString();
    EXPECT_TRUE(notice.contains("extra.db cannot be read (database is locked)")) << notice.toStdString();
    EXPECT_FALSE(notice.contains("damaged")) << notice.toStdString();
    // What was copied stays, the folder says it is not a whole backup.
    EXPECT_EQ(read(backup + "/config.ini"), "[System]\nLogSavingdays=30\n");
    // Not even an empty or partial file may stand under the store's name, as it could pass for a
    // copy.
    EXPECT_FALSE(QFileInfo::exists(backup + "/extra.db"));

    m_page->setVembaProgram(QStringLiteral(RECORDER));
    const QString shown = recoveryWindow(backup);
    EXPECT_TRUE(shown.contains("incomplete")) << shown.toStdString();
    // The lock is gone by now, so the reason comes from what the failed backup left in its folder,
    // not from a new try at the store.
    EXPECT_TRUE(shown.contains("extra.db: database is locked")) << shown.toStdString();
    // The recorder writes this file when it is started, so its absence proves that the refusal
    // came before the start.
    EXPECT_FALSE(QFileInfo::exists(home() + "/zodrel-args"));
    // The check Vemba makes before it replaces anything.
    EXPECT_TRUE(CDataFileCheck::BackupProblem(backup, m_user).contains("incomplete"));

    // A later backup that ends complete makes it a backup again.
    EXPECT_EQ(backUp(), "Data backed up");
    EXPECT_TRUE(CDataFileCheck::BackupProblem(backup, m_user).isEmpty());
}

// A large log is copied while the window goes on: the page shows the file under way and the event loop
// runs while the copy waits, then the backup ends complete.
TEST_F(BackupPage, BackupOfALargeLogLeavesTheWindowLiveAndShowsItsProgress)
{
    fillUserFolder("30");
    const QString logs = m_user + "/logs.db";
    constexpr int kRows = 20000;
    // 20000 rows of 1000 characters make a store of about 20 MB.
    makeStoreAt(logs, kRows, 1000);
    const QString backup = home() + "/backup";
    ASSERT_TRUE(QDir().mkpath(backup));
    m_export->setText(backup);
    FancyMessageBox::Instance()->setText(QString());
    int ticks = 0;
    QTimer tick;
    // Ticks are counted by the event loop, so a backup that blocked the window's thread would
    // leave the count standing.
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    {
        // Held, the log cannot be copied: only a window that goes on can show it and let it go.
        CStoreHolder holder(logs);
        ASSERT_TRUE(holder.held());
        // Clicked directly, since backUp() would wait for a notice that cannot come while this
        // test holds the lock.
        button("Backup")->click();
        const int before = ticks;
        EXPECT_TRUE(
            WidgetTestKit::waitForGui([&] { return backupState().contains("logs.db") && ticks > before + 5; },
                                      std::chrono::seconds(20)))
            << backupState().toStdString();
        const auto* bar = m_page->findChild<QProgressBar*>("progressBackup");
        EXPECT_TRUE(bar && bar->isVisible());
        // Neither a second backup nor a recovery may start while the copy is under way.
        EXPECT_FALSE(button("Backup")->isEnabled());
        EXPECT_FALSE(button("Recovery")->isEnabled());
        EXPECT_TRUE(FancyMessageBox::Instance()->text().isEmpty());
    }
    // The holder's block has ended, so the waiting copy can go on and finish without another
    // click.
    ASSERT_TRUE(WidgetTestKit::waitForGui([] { return !FancyMessageBox::Instance()->text().isEmpty(); },
                                          std::chrono::seconds(120)));
    EXPECT_EQ(FancyMessageBox::Instance()->text(), "Data backed up");
    EXPECT_TRUE(button("Backup")->isEnabled());
    EXPECT_TRUE(CDataFileCheck::DataSetFileProblem(backup + "/logs.db").isEmpty());
    // Starts at -1 so that a copy that cannot be opened or queried is not mistaken for an empty
    // one.
    int copied = -1;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "copy");
        db.setDatabaseName(backup + "/logs.db");
        QSqlQuery query(db);
        if (db.open() && query.exec("select count(*) from filler") && query.next())
            copied = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("copy");
    EXPECT_EQ(copied, kRows);
}

TEST_F(BackupPage, PathsThatCannotBeUsedAreRefused)
{
    struct SCase
    {
        QString path;
        const char* notice;
    };
    const SCase cases[] = {
        {QString(), "Please select a file path"},
        {home() + "/missing", "Please select a file path"},
        {home() + "/it's", "Path name can't contain single quotes"},
    };
    // This folder exists, so the quote in its name is the reason for the refusal and not a missing
    // path.
    QDir().mkpath(home() + "/it's");
    for (const SCase& c : cases) {
        m_export->setText(c.path);
        EXPECT_EQ(backUp(), c.notice) << c.path.toStdString();
        EXPECT_FALSE(QFileInfo::exists(c.path + "/maps"));
        m_import->setText(c.path);
        EXPECT_EQ(press("Recovery"), c.notice) << c.path.toStdString();
    }
}

TEST_F(BackupPage, RecoveryAnsweredNoOrDismissedStartsNothing)
{
    m_page->setVembaProgram(QStringLiteral(RECORDER));
    const QString backup = home() + "/backup";
    QDir().mkpath(backup);
    m_import->setText(backup);
    // Both ways out of the question count as a refusal: no notice, no start of the tool, and the
    // chosen folder stays in its field.
    for (const char* answer : {"No", "Escape"}) {
        FancyMessageBox::Instance()->setText(QString());
        if (QLatin1String(answer) == "No") {
            WidgetTestKit::answerNextBox("No");
        } else {
            WidgetTestKit::answerNextModal([](QWidget* box) { QTest::keyClick(box, Qt::Key_Escape); });
        }
        button("Recovery")->click();
        EXPECT_TRUE(FancyMessageBox::Instance()->text().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(home() + "/zodrel-args"));
    EXPECT_EQ(m_import->text(), backup);
}

TEST_F(BackupPage, RecoveryStartsVembaWithTheUsersFolderThenEndsTheProgram)
{
    m_page->setVembaProgram(QStringLiteral(RECORDER));
    const QString backup = home() + "/backup";
    QDir().mkpath(backup);
    m_import->setText(backup);
    // A result of 0 means the program ended itself; a notice would have given kStillRunning.
    EXPECT_EQ(recoverAnswering("Yes"), 0);
    const QString recorded = home() + "/zodrel-args";
    // The recorder is a process of its own and may still be writing after the page has ended the
    // program.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(recorded); }, std::chrono::seconds(60)));
    // Each argument ends with a zero, so the split gives one empty piece after the last: three
    // arguments make four entries.
    const QList<QByteArray> arguments = read(recorded).split('\0');
    EXPECT_EQ(arguments, (QList<QByteArray>{backup.toLocal8Bit(), m_user.toLocal8Bit(), "Korvi", ""}));
}

TEST_F(BackupPage, RecoveryWithoutVembaKeepsTheProgramRunningAndSaysSo)
{
    m_page->setVembaProgram(home() + "/no-such-vemba");
    QDir().mkpath(home() + "/backup");
    m_import->setText(home() + "/backup");
    // The program must not end before the tool has really started, or the operator would be left
    // with neither.
    EXPECT_EQ(recoverAnswering("Yes"), kStillRunning);
    EXPECT_EQ(FancyMessageBox::Instance()->text(),
              "The data restore tool could not be started, nothing was recovered.");
}

TEST_F(BackupPage, BackedUpDataComesBackThroughVemba)
{
    fillUserFolder("30");
    const QString backup = home() + "/backup";
    QDir().mkpath(backup);
    m_export->setText(backup);
    ASSERT_EQ(backUp(), "Data backed up");
    const QMap<QString, QByteArray> before = snapshot(m_user);

    // The operator goes on working after the backup.
    fillUserFolder("90");
    QFile::remove(m_user + "/maps/yard.JPG");
    write(m_user + "/maps/new.bmp", "added later");
    write(m_user + "/alarm.xml", "a store the backup lacks");

    QProcess vemba;
    vemba.start(QStringLiteral(VEMBA), {backup, m_user, QFileInfo(QStringLiteral(KORVI_STANDIN)).fileName()});
    ASSERT_TRUE(vemba.waitForFinished(60000));
    EXPECT_EQ(vemba.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(vemba.exitCode(), 0) << vemba.readAllStandardError().toStdString();

    QMap<QString, QByteArray> expected = before;
    expected.insert("notes.txt", "not backed up");
    expected.insert("alarm.xml", "a store the backup lacks");
    QMap<QString, QByteArray> after = snapshot(m_user);
    // The engine writes its own stores while the test runs; the data set's own files are compared.
    for (const char* name : {"config.ini", "map.xml", "maps/floor.png", "maps/yard.JPG", "maps/new.bmp",
                             "notes.txt", "alarm.xml", "records/x.db", "maps/old/inner.png"})
        EXPECT_EQ(after.value(name, "<missing>"), expected.value(name, "<missing>")) << name;
    EXPECT_EQ(after.value("config.ini"), "[System]\nLogSavingdays=30\n");
    ASSERT_TRUE(
        WaitFor([&] { return QFileInfo::exists(home() + "/korvi-restarted"); }, std::chrono::seconds(60)));
}

TEST_F(BackupPage, ConversionRunsOffTheWindowAndEndsWithANotice)
{
    startDevices(1, [](int, DevsimDeviceConfig& c) {
        c.recordFiles = 1;
        c.recordFrames = 30;
    });
    const QString source = home() + "/ch01.h264";
    // The source is a real record taken from the simulated device, 30 frames long, so the
    // converter gets a proper stream.
    const std::vector<uint8_t> bytes = m_sim->RecordBytes(0, 0, m_sim->Records(0, 0)[0].name);
    write(source, QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    const QString out = home() + "/out";
    QDir().mkpath(out);
    m_h264->setText(source);
    m_avi->setText(out);
    QToolButton* convert = button("Convert to AVI");
    // An empty notice and a disabled button right after the click show that the work is still
    // under way and cannot be started twice.
    EXPECT_TRUE(press("Convert to AVI").isEmpty());
    EXPECT_FALSE(convert->isEnabled());
    // The enabled button is the sign of the end, so the notice must already be in place by then.
    ASSERT_TRUE(WidgetTestKit::waitForGui([&] { return convert->isEnabled(); }, std::chrono::seconds(60)));
    EXPECT_EQ(FancyMessageBox::Instance()->text(), "Converted to AVI: " + out + "/ch01.avi");
    QFile avi(out + "/ch01.avi");
    ASSERT_TRUE(avi.open(QIODevice::ReadOnly));
    EXPECT_EQ(avi.read(4), "RIFF");
    const ProbeResult probe = Probe(out + "/ch01.avi");
    // Without a probe tool the check rests on the RIFF mark and the notice alone.
    if (probe.bRan) {
        EXPECT_EQ(probe.codec, "h264");
        EXPECT_GT(probe.nFrames, 0);
    }

    // A record that is gone fails, and says so.
    m_h264->setText(home() + "/gone.h264");
    press("Convert to AVI");
    ASSERT_TRUE(WidgetTestKit::waitForGui([&] { return convert->isEnabled(); }, std::chrono::seconds(60)));
    EXPECT_EQ(FancyMessageBox::Instance()->text(), "Could not convert H.264 to AVI");
    EXPECT_FALSE(QFileInfo::exists(out + "/gone.avi"));
}

TEST_F(BackupPage, ConversionRefusesWhatItCannotConvert)
{
    const QString out = home() + "/out";
    QDir().mkpath(out);
    struct SCase
    {
        QString source;
        QString folder;
        const char* notice;
    };
    // The suffix is compared with its case, so CH01.H264 is refused. The last two sources do not
    // exist either, yet the folder is named as the trouble, so the folder is checked before the
    // record is opened.
    const SCase cases[] = {
        {QString(), out, "Please select a record file in H.264 format"},
        {home() + "/CH01.H264", out, "Please select a record file in H.264 format"},
        {home() + "/ch01.h264", QString(), "Please select a file path"},
        {home() + "/ch01.h264", home() + "/missing", "Directory does not exist"},
    };
    for (const SCase& c : cases) {
        m_h264->setText(c.source);
        m_avi->setText(c.folder);
        EXPECT_EQ(press("Convert to AVI"), c.notice) << c.source.toStdString();
        EXPECT_TRUE(button("Convert to AVI")->isEnabled());
    }
}

TEST_F(BackupPage, RecoveryFromADamagedBackupOrTheDataItselfIsRefusedInAWindow)
{
    m_page->setVembaProgram(QStringLiteral(RECORDER));
    const QString backup = home() + "/backup";
    // These 1200 bytes of text lack the header of a SQLite file. The sound config.ini beside them
    // must not make the folder acceptable.
    write(backup + "/devices.db", QByteArray("not a store ").repeated(100));
    write(backup + "/config.ini", "[System]\nLogSavingdays=30\n");
    struct SCase
    {
        QString folder;
        const char* said;
    };
    // An empty device list or log lost its tables; restoring it would leave the operator with nothing.
    const QString emptyDevices = home() + "/empty-devices";
    const QString emptyLogs = home() + "/empty-logs";
    // SQLite opens a file of no bytes as a valid database without tables, so a plain integrity
    // check would let it pass.
    write(emptyDevices + "/devices.db", QByteArray());
    write(emptyLogs + "/logs.db", QByteArray());
    // The last two folders are no backups at all: the program's data root, and the very folder the
    // recovery would write to.
    const SCase cases[] = {
        {backup, "devices.db"},  {emptyDevices, "devices.db"},       {emptyLogs, "logs.db"},
        {home(), "data folder"}, {m_user, "user's own data folder"},
    };
    for (const SCase& c : cases) {
        const QString shown = recoveryWindow(c.folder);
        EXPECT_TRUE(shown.contains(c.said)) << c.folder.toStdString() << ": " << shown.toStdString();
        // The reason stands in a window the operator has to close, not in a passing notice as for
        // an unusable path.
        EXPECT_TRUE(FancyMessageBox::Instance()->text().isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(home() + "/zodrel-args"));
}
