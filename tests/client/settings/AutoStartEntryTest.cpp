/*
 * Tests the desktop entry that starts the program at login, using real files in a temporary
 * configuration folder. The fixture points XDG_CONFIG_HOME at that folder before a test touches
 * the entry. The tests then switch the entry on and off, overwrite its text, or block its folder,
 * and compare the file with what isEnabled reports.
 */
#include "WidgetTestKit.h"
#include "settings/CAutoStartEntry.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The application names the entry and gives the program path.
class AutoStartEntryTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        // Keeps the tests out of the autostart folder of the user who runs them.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
    }
    void TearDown() override { qunsetenv("XDG_CONFIG_HOME"); }

    static QByteArray entryText()
    {
        QFile file(CAutoStartEntry::entryPath());
        // A missing file reads as empty text.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir m_config;
};

TEST_F(AutoStartEntryTest, EnableWritesAnEntryThatStartsThisProgramAndDisableRemovesIt)
{
    EXPECT_EQ(CAutoStartEntry::entryPath(), m_config.path() + QStringLiteral("/autostart/") +
                                                QCoreApplication::applicationName() +
                                                QStringLiteral(".desktop"));
    EXPECT_FALSE(CAutoStartEntry::isEnabled());
    ASSERT_TRUE(CAutoStartEntry::setEnabled(true));
    const QByteArray text = entryText();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nType=Application\n"));
    EXPECT_TRUE(text.contains("\nExec=\"" + QCoreApplication::applicationFilePath().toUtf8() + "\"\n"));
    EXPECT_TRUE(CAutoStartEntry::isEnabled());
    // Enabling twice leaves one entry as it was.
    ASSERT_TRUE(CAutoStartEntry::setEnabled(true));
    EXPECT_EQ(entryText(), text);

    ASSERT_TRUE(CAutoStartEntry::setEnabled(false));
    EXPECT_FALSE(QFile::exists(CAutoStartEntry::entryPath()));
    EXPECT_FALSE(CAutoStartEntry::isEnabled());
    // Nothing to remove is no failure.
    EXPECT_TRUE(CAutoStartEntry::setEnabled(false));
}

TEST_F(AutoStartEntryTest, OnlyAnExecOfThisProgramInTheEntryGroupCounts)
{
    // Three entries that must not count: another program, this program's path without the quotes,
    // and the right Exec line under the wrong group.
    const QByteArray exec = "Exec=" + CAutoStartEntry::execValue().toUtf8() + "\n";
    const QByteArray texts[] = {
        "[Desktop Entry]\nExec=\"/usr/bin/other\"\n",
        "[Desktop Entry]\nExec=" + QCoreApplication::applicationFilePath().toUtf8() + "\n",
        "[Other Group]\n" + exec,
    };
    for (const QByteArray& text : texts) {
        // Enabling first creates the folder and a valid entry, so that only the text written over
        // it decides the result.
        ASSERT_TRUE(CAutoStartEntry::setEnabled(true));
        QFile file(CAutoStartEntry::entryPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text);
        file.close();
        EXPECT_FALSE(CAutoStartEntry::isEnabled()) << text.constData();
    }
}

TEST_F(AutoStartEntryTest, UnwritableFolderIsReported)
{
    // A plain file takes the place of the autostart folder, so the folder cannot be made. Unlike
    // removed write permission, this also holds when the tests run as root.
    QFile blocker(m_config.path() + QStringLiteral("/autostart"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(CAutoStartEntry::setEnabled(true));
    EXPECT_FALSE(CAutoStartEntry::isEnabled());
}

} // namespace
