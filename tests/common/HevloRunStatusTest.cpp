#include "CIniSettings.h"
#include "HevloRunType.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <utime.h>

namespace {
void WriteState(const QString& path, int state)
{
    CIniSettings ini(path);
    ini.setValue(QStringLiteral("Hevlo/RunStatus"), state);
    ASSERT_TRUE(ini.sync());
}
} // namespace

// Another process's stop request rewrites the file to the same size, and within one clock tick of the
// service's own write its time stamp stays too: the state key must still read as the file holds it.
TEST(HevloRunStatus, ASameSizeRewriteWithinOneClockTickIsRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    EXPECT_EQ(HevloShared::ReadRunStatus(path, -1), -1) << "no file";

    WriteState(path, Hevlo_RunType_Running);
    const QFileInfo before(path);
    struct utimbuf stamp;
    stamp.actime = before.lastRead().toSecsSinceEpoch();
    stamp.modtime = before.lastModified().toSecsSinceEpoch();
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &stamp), 0);
    // This process has read the file at that size and time stamp, as the service reads it each pass.
    EXPECT_EQ(CIniSettings(path).value(QStringLiteral("Hevlo/RunStatus")).toInt(), Hevlo_RunType_Running);

    // The stop request, written as another process would, keeping the size and the time stamp.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray content = file.readAll();
    file.close();
    content.replace("RunStatus=5", "RunStatus=7");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(content), content.size());
    file.close();
    ASSERT_EQ(::utime(QFile::encodeName(path).constData(), &stamp), 0);

    EXPECT_EQ(HevloShared::ReadRunStatus(path), Hevlo_RunType_Stop);
}

TEST(HevloRunStatus, GroupAndKeyMatchWithoutRegardToCaseAndOtherGroupsAreSkipped)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("config.ini"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Other]\nRunStatus=3\n\n[HEVLO]\nrunstatus = 7\n");
    file.close();
    EXPECT_EQ(HevloShared::ReadRunStatus(path), Hevlo_RunType_Stop);

    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("[Hevlo]\nRunStatus=x\n");
    file.close();
    EXPECT_EQ(HevloShared::ReadRunStatus(path, -1), -1) << "a value that is no number";
}
