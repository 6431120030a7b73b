/*
 * Tests where the program keeps its data. The first test gives ChooseDataRoot its inputs directly,
 * so it covers the order of choice without touching the environment; the second sets the real
 * environment and checks the folder that DataRoot makes.
 */
#include "CKorviPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

TEST(KorviPaths, DataRootFollowsKorviHomeThenAPortableMarkThenXdg)
{
    QTemporaryDir program;
    ASSERT_TRUE(program.isValid());
    const QString plain = program.path() + "/plain";
    const QString marked = program.path() + "/marked";
    ASSERT_TRUE(QDir().mkpath(plain));
    ASSERT_TRUE(QDir().mkpath(marked));
    QFile mark(marked + "/portable");
    ASSERT_TRUE(mark.open(QIODevice::WriteOnly));
    mark.close();

    struct Case
    {
        const char* what;
        QString korviHome, programDir, xdgDataHome, expected;
    };
    // KORVI_HOME comes first, then a program folder holding the file named portable, then an
    // absolute XDG_DATA_HOME, and last .local/share in the home folder. A trailing slash is
    // dropped, so /tmp/k/ gives /tmp/k.
    const Case cases[] = {
        {"KORVI_HOME wins over the mark", "/tmp/k/", marked, "/x", "/tmp/k"},
        {"a writable program folder alone is not portable", "", plain, "/x/data", "/x/data/Korvi"},
        {"the portable mark", "", marked, "/x/data", QDir::cleanPath(marked)},
        {"no XDG_DATA_HOME", "", plain, "", "/home/u/.local/share/Korvi"},
        {"a relative XDG_DATA_HOME is ignored", "", plain, "data", "/home/u/.local/share/Korvi"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CKorviPaths::ChooseDataRoot(c.korviHome, c.programDir, c.xdgDataHome, "/home/u"),
                  c.expected)
            << c.what;
}

TEST(KorviPaths, WithoutKorviHomeTheDataGoesUnderXdgDataHomeNotBesideTheProgram)
{
    QTemporaryDir xdg;
    ASSERT_TRUE(xdg.isValid());
    ::unsetenv("KORVI_HOME");
    ::setenv("XDG_DATA_HOME", QFile::encodeName(xdg.path()).constData(), 1);
    // The test's own folder is writable and holds no portable mark.
    ASSERT_FALSE(QFileInfo::exists(CKorviPaths::ProgramDir() + "/portable"));

    // The call creates the folder, so the environment must be set before it.
    const QString root = CKorviPaths::DataRoot();
    EXPECT_EQ(root, QDir::cleanPath(xdg.path() + "/Korvi"));
    EXPECT_TRUE(QFileInfo(root).isDir());
    EXPECT_FALSE(QFileInfo(root).permissions().testAnyFlags(QFile::ReadGroup | QFile::ReadOther))
        << "owner only";
}

} // namespace
