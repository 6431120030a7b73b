/*
 * Checks the alarm prompt panel against the user's ini file and the alarm sound player. Each test
 * prepares the file first, because the panel shows what is stored when it is built, and then finds
 * its widgets by type, text and position. Changes go through Apply and are read back from a newly
 * opened file. The rows of path fields, the Listen buttons and kPathKeys share one order, so a
 * single index links them.
 */
#include "ClientEngineTest.h"

#include "CIniSettings.h"
#include "core/CAlarmSound.h"
#include "ini/CMainIni.h"
#include "settings/CAlarmPromptConfig.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace {

// Kept in the order of the panel's rows: index 1 is the motion path in field 1, index 5 the
// external path in field 5.
const char* const kPathKeys[] = {"AlarmSoundPath/CameraMaskingPath", "AlarmSoundPath/MotionDetectPath",
                                 "AlarmSoundPath/VideoLossPath",     "AlarmSoundPath/DiskFullPath",
                                 "AlarmSoundPath/DiskErrorPath",     "AlarmSoundPath/ExternalPath"};

class AlarmPromptTest : public ClientEngineTest
{
protected:
    static QString userFile() { return CMainIni::userFileOf(QStringLiteral("admin")); }

    static QList<QLineEdit*> pathFields(const CAlarmPromptConfig& panel)
    {
        // Direct children only, which leaves out line edits that sit inside other widgets.
        return panel.findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly);
    }

    // Keeps the order in which the panel lists its children; the Listen test needs that to be the
    // row order.
    static QList<QToolButton*> buttons(const CAlarmPromptConfig& panel, const QString& text)
    {
        QList<QToolButton*> found;
        for (QToolButton* button : panel.findChildren<QToolButton*>()) {
            if (button->text() == text)
                found.append(button);
        }
        return found;
    }
};

TEST_F(AlarmPromptTest, EmptyUserFileShowsMainStreamNoLoopAndEmptyPaths)
{
    CAlarmPromptConfig panel;
    EXPECT_EQ(panel.findChild<QComboBox*>()->currentText(), QStringLiteral("Main Stream"));
    for (QCheckBox* box : panel.findChildren<QCheckBox*>())
        EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
    const QList<QLineEdit*> fields = pathFields(panel);
    ASSERT_EQ(fields.size(), 6);
    for (QLineEdit* field : fields)
        EXPECT_TRUE(field->text().isEmpty());
}

TEST_F(AlarmPromptTest, StoredValuesLoadAndApplyWritesAllEightKeys)
{
    {
        // Written and synced in a scope of its own, so the values are in the file before the panel
        // is built.
        CIniSettings ini(userFile());
        ini.setValue(QStringLiteral("AlarmSoundPath/AlarmLinkVideoType"), 1);
        // A stored 2 also ticks the loop box, and Apply then writes it back as 1.
        ini.setValue(QStringLiteral("AlarmSoundPath/isLoop"), 2);
        ini.setValue(QLatin1String(kPathKeys[1]), QStringLiteral("/sounds/motion.wav"));
        ASSERT_TRUE(ini.sync());
    }
    CAlarmPromptConfig panel;
    EXPECT_EQ(panel.findChild<QComboBox*>()->currentText(), QStringLiteral("Sub Stream"));
    QCheckBox* loop = nullptr;
    for (QCheckBox* box : panel.findChildren<QCheckBox*>()) {
        if (box->text() == QStringLiteral("Loop Play"))
            loop = box;
    }
    ASSERT_NE(loop, nullptr);
    EXPECT_TRUE(loop->isChecked());
    const QList<QLineEdit*> fields = pathFields(panel);
    ASSERT_EQ(fields.size(), 6);
    EXPECT_EQ(fields[1]->text(), QStringLiteral("/sounds/motion.wav"));

    fields[5]->setText(QStringLiteral("/sounds/external.wav"));
    buttons(panel, QStringLiteral("Apply")).value(0)->click();
    // Opened only after Apply, so it reads what reached the file.
    const CIniSettings ini(userFile());
    EXPECT_EQ(ini.value(QStringLiteral("AlarmSoundPath/AlarmLinkVideoType")).toInt(), 1);
    EXPECT_EQ(ini.value(QStringLiteral("AlarmSoundPath/isLoop")).toInt(), 1);
    // Presence is checked apart from the value, because rows left empty must be written as well.
    for (const char* key : kPathKeys)
        EXPECT_TRUE(ini.contains(QLatin1String(key))) << key;
    EXPECT_EQ(ini.value(QLatin1String(kPathKeys[1])).toString(), QStringLiteral("/sounds/motion.wav"));
    EXPECT_EQ(ini.value(QLatin1String(kPathKeys[5])).toString(), QStringLiteral("/sounds/external.wav"));
    EXPECT_EQ(ini.value(QLatin1String(kPathKeys[0])).toString(), QString());

    // Default has nothing to restore.
    buttons(panel, QStringLiteral("Default")).value(0)->click();
    EXPECT_EQ(fields[5]->text(), QStringLiteral("/sounds/external.wav"));
}

TEST_F(AlarmPromptTest, ListenPlaysTheRowsFileAndAnEmptyRowNothing)
{
    CAlarmPromptConfig panel;
    const QList<QLineEdit*> fields = pathFields(panel);
    const QList<QToolButton*> listen = buttons(panel, QStringLiteral("Listen"));
    ASSERT_EQ(fields.size(), 6);
    ASSERT_EQ(listen.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const QString file = QStringLiteral("/sounds/row%1.wav").arg(i);
        fields[i]->setText(file);
        // Each row has a file name of its own, so a button wired to another row would show.
        listen[i]->click();
        EXPECT_EQ(CAlarmSound::Instance()->lastPlayed(), file) << i;
    }
    // After the loop the last file played is row 5's. If the emptied row played anything, even an
    // empty name, lastPlayed would no longer say row5.
    fields[2]->clear();
    listen[2]->click();
    EXPECT_EQ(CAlarmSound::Instance()->lastPlayed(), QStringLiteral("/sounds/row5.wav"));
}

} // namespace
