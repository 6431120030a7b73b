/*
 * Runs the real log writer in a temporary home folder and reads back the files it leaves. Lines
 * are queued and written by the writer's own thread, so a test either polls with WaitFor while the
 * writer runs, or first stops it with UnInstance, which writes out the queue and joins the thread.
 * The last part of the rotation test drives CRotatingLogFile directly with a small size limit.
 */
#include "LogCapture.h"
#include "TempHome.h"
#include "WaitFor.h"
#include "global/CRotatingLogFile.h"
#include "global/CWriteLogThread.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

const QString kStartLine =
    QStringLiteral("--------------------->Korvi Error Info Start<----------------------");

class WriteLogThread : public TempHome
{
protected:
    void TearDown() override
    {
        // The writer must be stopped before the base class tears down, or its thread could still
        // be writing to the home folder. Tests that have already stopped it may do so again here.
        CWriteLogThread::UnInstance();
        TempHome::TearDown();
    }

    QStringList LogFiles() const
    {
        return QDir(home() + QStringLiteral("/ErrorLog")).entryList(QDir::Files, QDir::Name);
    }

    // Every line of every log file in name order, without its time stamp; each line must carry one and
    // end in CR LF.
    QStringList LogLines() const
    {
        QStringList lines;
        for (const QString& name : LogFiles()) {
            QFile file(home() + QStringLiteral("/ErrorLog/") + name);
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            lines += UnstampedLines(file.readAll());
        }
        return lines;
    }
};

} // namespace

TEST_F(WriteLogThread, WritesLinesToItsFileUnderErrorLog)
{
    // The file name holds whole seconds: a start at 12:00:05.700 is stamped 12:00:05, which lies
    // before a time taken at 12:00:05.600. Going back one second covers the lost fraction.
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    CWriteLogThread* writer = CWriteLogThread::Instance();
    // Taken as soon as Instance returns, so the stamp must be settled by then, even if the thread
    // creates the file later.
    const QDateTime after = QDateTime::currentDateTime();
    ASSERT_EQ(CWriteLogThread::Instance(), writer);

    // The writer thread writes the start line, which creates the file.
    ASSERT_TRUE(WaitFor([&] { return LogFiles().size() == 1; }));
    const QStringList files = LogFiles();
    static const QRegularExpression pattern(QStringLiteral("^Korvi_Error_Log_(\\d{4}(_\\d\\d){5})\\.txt$"));
    const QRegularExpressionMatch match = pattern.match(files.first());
    ASSERT_TRUE(match.hasMatch()) << files.first().toStdString();
    const QDateTime stamp = QDateTime::fromString(match.captured(1), QStringLiteral("yyyy_MM_dd_hh_mm_ss"));
    EXPECT_GE(stamp, before);
    EXPECT_LE(stamp, after);

    writer->AddErrorLog(QStringLiteral("devices.db: unable to open database file"));
    // Lines reach the disk while the writer runs, not only when it stops.
    EXPECT_TRUE(WaitFor([&] { return LogLines().size() == 2; }));
    writer->AddErrorLog(QStringLiteral("Gerät »Tür« 門口"));
    CWriteLogThread::UnInstance();

    EXPECT_EQ(LogLines(), QStringList({kStartLine, QStringLiteral("devices.db: unable to open database file"),
                                       QStringLiteral("Gerät »Tür« 門口")}));
}

TEST_F(WriteLogThread, KeepsEachProducersOrderAndWritesAllQueuedLinesOnStop)
{
    constexpr int kProducers = 4;
    constexpr int kLines = 250;
    CWriteLogThread* writer = CWriteLogThread::Instance();
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([writer, p] {
            for (int i = 0; i < kLines; ++i)
                writer->AddErrorLog(QStringLiteral("%1 %2").arg(p).arg(i));
        });
    }
    // The producers hold the bare writer pointer, so they must be done before UnInstance ends the
    // writer.
    for (std::thread& t : producers)
        t.join();
    CWriteLogThread::UnInstance();

    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1 + kProducers * kLines);
    EXPECT_EQ(lines.first(), kStartLine);
    // Lines of different producers may mix freely. The next number expected is counted for each
    // producer on its own, so a lost, doubled or swapped line shows.
    std::vector<int> next(kProducers, 0);
    for (int n = 1; n < lines.size(); ++n) {
        const QStringList parts = lines[n].split(' ');
        ASSERT_EQ(parts.size(), 2);
        const int p = parts[0].toInt();
        EXPECT_EQ(parts[1].toInt(), next[p]++);
    }
}

TEST_F(WriteLogThread, StopJoinsTheThreadAndAStartAgainAppends)
{
    std::atomic<int> finished{0};
    CWriteLogThread* writer = CWriteLogThread::Instance();
    // A direct connection runs the counter in the thread that emits the signal. A queued one would
    // wait for an event loop, which this test does not run. The counter is atomic because another
    // thread raises it.
    QObject::connect(
        writer, &QThread::finished, writer, [&] { ++finished; }, Qt::DirectConnection);
    writer->AddErrorLog(QStringLiteral("first run"));
    CWriteLogThread::UnInstance();
    // Reliably 1 at this point only if UnInstance has waited for the thread to end.
    EXPECT_EQ(finished, 1);
    CWriteLogThread::UnInstance();

    // Within the same second the second run appends to the first run's file, else starts its own.
    CWriteLogThread::Instance()->AddErrorLog(QStringLiteral("second run"));
    CWriteLogThread::UnInstance();
    // Reading the files in name order gives the same list whether the two runs share a file or
    // not.
    EXPECT_EQ(LogLines(), QStringList({kStartLine, QStringLiteral("first run"), kStartLine,
                                       QStringLiteral("second run")}));
}

TEST_F(WriteLogThread, ALogPastItsBoundIsRotatedAndOnlyTheNewestStartsAreKept)
{
    const QString folder = home() + QStringLiteral("/ErrorLog");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Thirty earlier starts, each with an older part.
    for (int n = 0; n < 30; ++n) {
        const QString name =
            folder + QStringLiteral("/Korvi_Error_Log_2020_01_01_00_%1_00.txt").arg(n, 2, 10, QChar('0'));
        for (const QString& file : {name, name + QStringLiteral(".1")}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    CWriteLogThread::Instance();
    // 39 files are the new log and 19 of the earlier starts with two files each, so twenty starts
    // remain: numbers 11 to 29 and the new one.
    ASSERT_TRUE(WaitFor([&] { return LogFiles().size() == 39; }));
    const QStringList files = LogFiles();
    EXPECT_FALSE(files.contains(QStringLiteral("Korvi_Error_Log_2020_01_01_00_10_00.txt")))
        << "the oldest go";
    EXPECT_FALSE(files.contains(QStringLiteral("Korvi_Error_Log_2020_01_01_00_10_00.txt.1")));
    EXPECT_TRUE(files.contains(QStringLiteral("Korvi_Error_Log_2020_01_01_00_11_00.txt.1")))
        << "the newest stay";
    CWriteLogThread::UnInstance();

    // A part is bounded: past its size the file moves aside and a fresh one starts.
    CRotatingLogFile log(home() + QStringLiteral("/small.txt"), 200, 2);
    for (int n = 0; n < 40; ++n)
        log.Append(QStringLiteral("line %1 of the log").arg(n));
    QStringList kept;
    // From the oldest part to the current file, so that the joined lines come out in the order
    // written.
    for (const QString& part : {QStringLiteral(".2"), QStringLiteral(".1"), QString()}) {
        QFile f(log.Path() + part);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << part.toStdString();
        EXPECT_LE(f.size(), 200);
        kept += UnstampedLines(f.readAll());
    }
    EXPECT_FALSE(QFile::exists(log.Path() + QStringLiteral(".3")));
    ASSERT_FALSE(kept.isEmpty());
    EXPECT_EQ(kept.last(), QStringLiteral("line 39 of the log"));
    // The parts hold the newest lines in order, with none missing between them.
    const int first = kept.first().section(' ', 1, 1).toInt();
    // Only the oldest lines may be gone: counting up from the first number kept must reach 39
    // without a gap.
    for (int n = 0; n < kept.size(); ++n)
        EXPECT_EQ(kept[n], QStringLiteral("line %1 of the log").arg(first + n));
}

TEST_F(WriteLogThread, UnwritableFolderLosesLinesQuietly)
{
    // A file where the folder should be: nothing can be written, and nothing breaks.
    QFile blocker(home() + QStringLiteral("/ErrorLog"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CWriteLogThread::Instance()->AddErrorLog(QStringLiteral("lost"));
    CWriteLogThread::UnInstance();
    EXPECT_EQ(QFileInfo(blocker.fileName()).size(), 0);
}
