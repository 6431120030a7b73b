#include "LogCapture.h"
#include "TempHome.h"
#include "WaitFor.h"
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
    const QDateTime before = QDateTime::currentDateTime().addMSecs(-1000);
    CWriteLogThread* writer = CWriteLogThread::Instance();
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
    for (std::thread& t : producers)
        t.join();
    CWriteLogThread::UnInstance();

    const QStringList lines = LogLines();
    ASSERT_EQ(lines.size(), 1 + kProducers * kLines);
    EXPECT_EQ(lines.first(), kStartLine);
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
    QObject::connect(
        writer, &QThread::finished, writer, [&] { ++finished; }, Qt::DirectConnection);
    writer->AddErrorLog(QStringLiteral("first run"));
    CWriteLogThread::UnInstance();
    EXPECT_EQ(finished, 1);
    CWriteLogThread::UnInstance();

    // Within the same second the second run appends to the first run's file, else starts its own.
    CWriteLogThread::Instance()->AddErrorLog(QStringLiteral("second run"));
    CWriteLogThread::UnInstance();
    EXPECT_EQ(LogLines(), QStringList({kStartLine, QStringLiteral("first run"), kStartLine,
                                       QStringLiteral("second run")}));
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
