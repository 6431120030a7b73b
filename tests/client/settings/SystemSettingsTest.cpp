/*
 * Exercises the basic settings panel from its widgets through to the places it stores in: the
 * user's ini file, the global ini file, the autostart entry and the engine's folders. A test
 * usually prepares those stores, opens a panel, changes widgets by object name and presses Apply
 * or Default. It then reads the stores anew or opens a second panel to see the values come back.
 * The fixture keeps one panel at a time, and modal answers have to be queued before the press that
 * brings the question up.
 */
#include "ClientEngineTest.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "app/CFuncWidgetManager.h"
#include "core/CAutoCapture.h"
#include "core/CGlobalLogic.h"
#include "core/LoginPassword.h"
#include "ini/CMainIni.h"
#include "kit/FancyMessageBox.h"
#include "settings/CAutoStartEntry.h"
#include "settings/CSysBaseConfig.h"
#include "settings/CSystemConfigWidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

namespace {

using namespace WidgetTestKit;

class SystemSettingsTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_config.isValid());
        // Set before anything can look at the autostart entry, so the tests write to the temporary
        // folder and not to the user's own.
        qputenv("XDG_CONFIG_HOME", m_config.path().toUtf8());
        ClientEngineTest::SetUp();
        // The language the panel offers, so only a changed choice asks for a restart.
        CMainIni::setLanguage(QStringLiteral("English"));
    }

    void TearDown() override
    {
        // The panel goes first, while the singletons it works with still exist; the variable is
        // unset last, after the engine is down.
        m_panel.reset();
        CAutoCapture::UnInstance();
        CFuncWidgetManager::Uninstance();
        ClientEngineTest::TearDown();
        qunsetenv("XDG_CONFIG_HOME");
    }

    // A fresh panel, shown, so it holds what the stores hold.
    CSysBaseConfig* openPanel()
    {
        // The new panel is built before the old one is deleted. Widget pointers fetched from the
        // old panel are invalid afterwards, so tests fetch them again.
        m_panel = std::make_unique<CSysBaseConfig>();
        m_panel->show();
        return m_panel.get();
    }

    // A missing name is reported with EXPECT, because ASSERT cannot be used in a function that
    // returns a value. The caller still receives the null pointer.
    template <typename T> T* child(const char* name)
    {
        T* widget = m_panel->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    QCheckBox* box(const char* name) { return child<QCheckBox>(name); }

    // Clicks the first button with this text and records a failure when there is none. It cannot
    // tell apart buttons that share a text, which is why the Browse test collects those itself.
    void press(const QString& text)
    {
        for (QToolButton* button : m_panel->findChildren<QToolButton*>()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    static QString userFile() { return CMainIni::userFileOf(QStringLiteral("admin")); }
    // Opens the file on each call, so the answer is what has been stored and not what the panel
    // holds.
    static QVariant userValue(const QString& key) { return CIniSettings(userFile()).value(key); }
    static QVariant globalValue(const QString& key)
    {
        return CIniSettings(CMainIni::globalFile()).value(key);
    }
    static QString toast() { return FancyMessageBox::Instance()->text(); }

    QTemporaryDir m_config;
    std::unique_ptr<CSysBaseConfig> m_panel;
};

TEST_F(SystemSettingsTest, PageHoldsOneBasicTab)
{
    CSystemConfigWidget page;
    auto* tabs = page.findChild<QTabWidget*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 1);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Basic Config"));
    EXPECT_NE(qobject_cast<CSysBaseConfig*>(tabs->widget(0)), nullptr);
}

TEST_F(SystemSettingsTest, ApplyStoresEveryKeyAndTheNextShowReadsThemBack)
{
    openPanel();
    // Indexes count from 0: index 2 here is 90 days, and index 1 of the alarm count below is
    // 60000.
    child<QComboBox>("comboBoxLogRetentionTime")->setCurrentIndex(2);
    child<QComboBox>("comboBoxAlarmInfoNum")->setCurrentIndex(1);
    auto* fluency = child<QComboBox>("comboBoxFluencyLevel");
    // Chosen by its data value, which is what gets stored, so the position in the list does not
    // matter.
    fluency->setCurrentIndex(fluency->findData(6));
    box("checkBoxAutoStartApp")->setChecked(true);
    box("checkBoxAutoCapture")->setChecked(true);
    child<QLineEdit>("lineEditAutoCapture")->setText(QStringLiteral("120"));
    box("checkBoxAutoSelectStream")->setChecked(true);
    box("checkBoxResumeLastPreviewStatus")->setChecked(true);
    box("checkBoxAutoSyncSystemTime")->setChecked(false);
    box("checkBoxShowWizard")->setChecked(false);
    const QString pictures = home() + QStringLiteral("/pics");
    const QString downloads = home() + QStringLiteral("/dl");
    ASSERT_TRUE(QDir().mkpath(pictures) && QDir().mkpath(downloads));
    // Typed with backslashes, so that "/a/pics" goes in as "\a\pics"; both the engine and the
    // reopened panel must give it back with slashes.
    child<QLineEdit>("lineEditPicturePath")
        ->setText(QString(pictures).replace(QLatin1Char('/'), QLatin1Char('\\')));
    child<QLineEdit>("lineEditDownloadPath")->setText(downloads);
    press(QStringLiteral("Apply"));

    EXPECT_EQ(toast(), QStringLiteral("Saved"));
    EXPECT_EQ(userValue(QStringLiteral("System/LogSavingdays")).toInt(), 90);
    EXPECT_EQ(userValue(QStringLiteral("Monitor/AutoStream")).toBool(), true);
    EXPECT_EQ(userValue(QStringLiteral("Monitor/ResumePreview")).toBool(), true);
    EXPECT_EQ(CMainIni::GetAlarmInfoNum(), 60000);
    EXPECT_EQ(globalValue(QStringLiteral("Local/FluencyLevel")).toInt(), 6);
    EXPECT_EQ(globalValue(QStringLiteral("Local/AutoSyncSystemTime")).toBool(), false);
    EXPECT_EQ(globalValue(QStringLiteral("GUI/AutoCapture")).toBool(), true);
    EXPECT_EQ(globalValue(QStringLiteral("GUI/AutoCaptureTime")).toInt(), 120);
    EXPECT_EQ(globalValue(QStringLiteral("GUI/showwizard")).toBool(), false);
    // Auto start pulls in both login options.
    EXPECT_EQ(globalValue(QStringLiteral("Login/autologin")).toBool(), true);
    // Neither login box was touched in this test; ticking auto start alone must have set both.
    EXPECT_EQ(globalValue(QStringLiteral("Login/savepassword")).toBool(), true);
    EXPECT_EQ(globalValue(QStringLiteral("Login/username")).toString(), QStringLiteral("admin"));
    EXPECT_EQ(LoginPassword::Remembered(globalValue(QStringLiteral("Login/password")).toString()),
              QByteArray("qorvu"));
    EXPECT_TRUE(CAutoStartEntry::isEnabled());
    // Apply takes effect at once: the capture timer has to be running without a restart, and -1
    // would mean that it is not.
    EXPECT_NE(CAutoCapture::Instance()->timerId(), -1);
    // Folders reach the engine with forward slashes.
    EXPECT_EQ(CGlobalLogic::Instance()->getCapturePath(), pictures);
    EXPECT_EQ(CGlobalLogic::Instance()->getDownloadPath(), downloads);

    // The second panel is built from the stores alone, so these checks cover loading, as the ones
    // above cover saving.
    openPanel();
    EXPECT_EQ(child<QComboBox>("comboBoxLogRetentionTime")->currentText(), QStringLiteral("90 days"));
    EXPECT_EQ(child<QComboBox>("comboBoxAlarmInfoNum")->currentText(), QStringLiteral("60000"));
    EXPECT_EQ(child<QComboBox>("comboBoxFluencyLevel")->currentText(), QStringLiteral("More Real Time"));
    for (const char* name :
         {"checkBoxAutoStartApp", "checkBoxAutoLogin", "checkBoxRememberPassword", "checkBoxAutoCapture",
          "checkBoxAutoSelectStream", "checkBoxResumeLastPreviewStatus"})
        EXPECT_TRUE(box(name)->isChecked()) << name;
    EXPECT_FALSE(box("checkBoxAutoSyncSystemTime")->isChecked());
    EXPECT_FALSE(box("checkBoxShowWizard")->isChecked());
    EXPECT_EQ(child<QLineEdit>("lineEditAutoCapture")->text(), QStringLiteral("120"));
    EXPECT_TRUE(child<QLineEdit>("lineEditAutoCapture")->isEnabled());
    EXPECT_EQ(child<QLineEdit>("lineEditPicturePath")->text(), pictures);
    EXPECT_EQ(child<QLineEdit>("lineEditDownloadPath")->text(), downloads);

    // Unchecked, Apply takes the entry away again.
    box("checkBoxAutoStartApp")->setChecked(false);
    // This second Apply must remove the entry file itself, not only store a changed flag.
    press(QStringLiteral("Apply"));
    EXPECT_FALSE(QFile::exists(CAutoStartEntry::entryPath()));
}

TEST_F(SystemSettingsTest, StoredValuesOutsideTheOffersShowTheFirstOffer)
{
    {
        CIniSettings ini(userFile());
        // Neither 45 days nor 12345 entries is among the choices, so both boxes fall back to their
        // first one.
        ini.setValue(QStringLiteral("System/LogSavingdays"), 45);
        ini.setValue(QStringLiteral("System/MaxAlarmInfoNum"), 12345);
        ASSERT_TRUE(ini.sync());
    }
    openPanel();
    EXPECT_EQ(child<QComboBox>("comboBoxLogRetentionTime")->currentText(), QStringLiteral("30 days"));
    EXPECT_EQ(child<QComboBox>("comboBoxAlarmInfoNum")->currentText(), QStringLiteral("30000"));
}

TEST_F(SystemSettingsTest, CaptureIntervalBelowThirtyStoresNothing)
{
    struct Case
    {
        const char* interval;
        bool stored;
    };
    // The limit includes 30. The accepted case must stay last: it switches auto capture on in the
    // store, and a refused case after it would find the option already on.
    const Case cases[] = {{"29", false}, {"", false}, {"30", true}};
    for (const Case& c : cases) {
        openPanel();
        box("checkBoxAutoCapture")->setChecked(true);
        // Set to the opposite of the stored value, so that a save is visible. With nothing stored
        // it reads false and true is wanted; after "29" it must still read false, which shows that
        // a bad interval holds back the other settings too.
        box("checkBoxAutoSelectStream")
            ->setChecked(!userValue(QStringLiteral("Monitor/AutoStream")).toBool());
        const bool wanted = box("checkBoxAutoSelectStream")->isChecked();
        child<QLineEdit>("lineEditAutoCapture")->setText(QLatin1String(c.interval));
        // Cleared so that a message from an earlier case cannot pass for this one.
        FancyMessageBox::Instance()->setText(QString());
        press(QStringLiteral("Apply"));
        EXPECT_EQ(userValue(QStringLiteral("Monitor/AutoStream")).toBool() == wanted, c.stored) << c.interval;
        EXPECT_EQ(CMainIni::isAutoCapture(), c.stored) << c.interval;
        if (!c.stored)
            EXPECT_EQ(toast(), QStringLiteral("The auto capture interval must be more than 30 seconds"));
        else
            EXPECT_EQ(CMainIni::GetAutoCaptureTime(), 30);
    }
}

TEST_F(SystemSettingsTest, LoginAndStartOptionsPullEachOther)
{
    // The values index names and both arrays of a case, so all of them must keep this order.
    enum Box
    {
        Remember,
        AutoLogin,
        AutoStart
    };
    const char* const names[] = {"checkBoxRememberPassword", "checkBoxAutoLogin", "checkBoxAutoStartApp"};
    struct Case
    {
        bool start[3];
        Box changed;
        bool to;
        bool expected[3];
    };
    // Auto start needs both login options, so ticking it ticks them, and unticking either one
    // unticks it. Unticking the remembered password also ends auto login, while ticking auto login
    // leaves the password box alone. In the second case all three are ticked and auto login goes
    // off: the password stays, auto start goes.
    const Case cases[] = {
        {{true, true, true}, Remember, false, {false, false, false}},
        {{true, true, true}, AutoLogin, false, {true, false, false}},
        {{false, false, false}, AutoStart, true, {true, true, true}},
        {{false, false, false}, AutoLogin, true, {false, true, false}},
        {{false, false, false}, Remember, true, {true, false, false}},
        {{true, true, true}, AutoStart, false, {true, true, false}},
    };
    openPanel();
    for (const Case& c : cases) {
        for (int i = 0; i < 3; ++i) {
            // With signals blocked the boxes take the starting state exactly; otherwise setting
            // one would already pull the others.
            const QSignalBlocker quiet(box(names[i]));
            box(names[i])->setChecked(c.start[i]);
        }
        // This is the one change that emits its signal. Every case sets the box to the opposite of
        // its starting state, as setChecked signals nothing when the state stays the same.
        box(names[c.changed])->setChecked(c.to);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(box(names[i])->isChecked(), c.expected[i])
                << names[c.changed] << " to " << c.to << ": " << names[i];
    }
    box("checkBoxAutoCapture")->setChecked(false);
    EXPECT_FALSE(child<QLineEdit>("lineEditAutoCapture")->isEnabled());
    box("checkBoxAutoCapture")->setChecked(true);
    EXPECT_TRUE(child<QLineEdit>("lineEditAutoCapture")->isEnabled());
}

TEST_F(SystemSettingsTest, AutoStartOnlyShowsWhenTheStoredEntryStartsThisProgram)
{
    // Both login options are stored first, since without them the box would be unticked whatever
    // the entry says.
    CMainIni::setAutoLogin(true);
    CMainIni::setSavePassword(true);
    ASSERT_TRUE(CAutoStartEntry::setEnabled(true));
    openPanel();
    EXPECT_TRUE(box("checkBoxAutoStartApp")->isChecked());

    QFile entry(CAutoStartEntry::entryPath());
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // A well formed entry for another program, so only the program path can make the difference.
    entry.write("[Desktop Entry]\nType=Application\nExec=\"/usr/bin/other\"\n");
    entry.close();
    openPanel();
    EXPECT_FALSE(box("checkBoxAutoStartApp")->isChecked());

    // With the login options off, loading unchecks the box it first checked.
    ASSERT_TRUE(CAutoStartEntry::setEnabled(true));
    // Only the saved password goes off. Auto login stays on and the entry is valid again, so this
    // option alone has to untick the box.
    CMainIni::setSavePassword(false);
    openPanel();
    EXPECT_FALSE(box("checkBoxAutoStartApp")->isChecked());
}

TEST_F(SystemSettingsTest, LanguagesComeFromTheCatalogueFolder)
{
    const QString folder = CKorviPaths::DataRoot() + QStringLiteral("/translations/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Of these only German.qm is a language: the "_Qt" catalogue goes with it and the text file is
    // no catalogue. Empty files will do, because the list is made from the names.
    for (const char* name : {"German.qm", "German_Qt.qm", "notes.txt"}) {
        QFile file(folder + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    openPanel();
    auto* languages = child<QComboBox>("comboBoxLanguage");
    // German and English: English is offered even without a catalogue file of its own.
    ASSERT_EQ(languages->count(), 2);
    EXPECT_EQ(languages->itemData(0).toString(), QStringLiteral("German"));
    EXPECT_EQ(languages->itemData(1).toString(), QStringLiteral("English"));

    QFile english(folder + QStringLiteral("English.qm"));
    ASSERT_TRUE(english.open(QIODevice::WriteOnly));
    english.close();
    openPanel();
    // A catalogue for English must not list the language a second time.
    EXPECT_EQ(child<QComboBox>("comboBoxLanguage")->count(), 2);
}

TEST_F(SystemSettingsTest, ChangedLanguageIsStoredAndRestartsOnlyWhenAsked)
{
    // The stored language is one the panel offers, so choosing English changes it.
    const QString folder = CKorviPaths::DataRoot() + QStringLiteral("/translations/");
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile german(folder + QStringLiteral("German.qm"));
    ASSERT_TRUE(german.open(QIODevice::WriteOnly));
    german.close();
    CMainIni::setLanguage(QStringLiteral("German"));
    openPanel();
    auto* languages = child<QComboBox>("comboBoxLanguage");
    languages->setCurrentIndex(languages->findData(QStringLiteral("English")));
    answerNextBox(QStringLiteral("No"));
    press(QStringLiteral("Apply"));
    // "No" declines only the restart; the choice is stored all the same.
    EXPECT_EQ(CMainIni::currentLanguage(), QStringLiteral("English"));
    EXPECT_EQ(globalValue(QStringLiteral("Local/language")).toString(), QStringLiteral("English"));

    // Asked and answered yes, the event loop ends with the restart code.
    CMainIni::setLanguage(QStringLiteral("German"));
    // Leaving the application with a code has an effect only on a running event loop, so the test
    // runs one of its own and reads the code from it. The panel still shows English while German
    // is stored again, which makes the next Apply a change once more.
    QEventLoop loop;
    answerNextBox(QStringLiteral("Yes"));
    // Runs as soon as the loop has started. With the panel as context, the call is dropped if the
    // panel is destroyed first.
    QTimer::singleShot(0, m_panel.get(), [this] { press(QStringLiteral("Apply")); });
    EXPECT_EQ(loop.exec(), 799);
    EXPECT_EQ(CMainIni::currentLanguage(), QStringLiteral("English"));
}

// The operator types a folder into the folder dialog that Browse opens and accepts it.
void chooseInFolderDialog(const QString& folder)
{
    answerNextModal([folder](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // This is the object name that Qt gives the line edit in its own dialog; a native folder
        // dialog would not have it.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        // Typed key by key, the dialog takes the first "/" for the root's entry and each later part for
        // a name of its own; the whole path comes as one key's text, as an input method or a paste
        // gives it.
        name->selectAll();
        QTest::sendKeyEvent(QTest::Click, name, Qt::Key_unknown, folder, Qt::NoModifier);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        ASSERT_NE(buttons, nullptr);
        QTest::mouseClick(buttons->buttons().first(), Qt::LeftButton);
    });
}

TEST_F(SystemSettingsTest, AFolderTheEngineRefusesIsNamedBesideItsFieldWhichKeepsTheFolderInForce)
{
    // The engine takes no picture folder inside the system's trees, and no download folder longer than
    // its record holds, though the dialog's limit counts fewer characters.
    const QString longName = QString(80, QChar(0xE9));
    // The letter U+00E9 is one character but two bytes in UTF-8, so the name counts 80 characters
    // and takes 160 bytes. The path therefore passes a limit counted in characters and still
    // overruns one counted in bytes.
    const QString tooLong = home() + QLatin1Char('/') + longName;
    ASSERT_TRUE(QDir().mkpath(tooLong));
    ASSERT_LE(tooLong.size(), 170);
    struct Case
    {
        const char* field;
        // The position among the page's Browse buttons, used as an index below; the count of two
        // is asserted before that.
        int browse;
        QString refused;
    };
    // The page's Browse buttons, in the order of their rows.
    const Case cases[] = {{"lineEditPicturePath", 0, QStringLiteral("/etc")},
                          {"lineEditDownloadPath", 1, tooLong}};
    for (const Case& c : cases) {
        openPanel();
        auto* field = child<QLineEdit>(c.field);
        // Remembered before browsing, as this is the folder the field must return to once the
        // engine has refused the new one.
        const QString inForce = field->text();
        ASSERT_FALSE(inForce.isEmpty());
        chooseInFolderDialog(c.refused);
        QList<QToolButton*> browse;
        for (QToolButton* button : m_panel->findChildren<QToolButton*>())
            if (button->text() == QStringLiteral("Browse"))
                browse.append(button);
        ASSERT_EQ(browse.size(), 2);
        QTest::mouseClick(browse[c.browse], Qt::LeftButton);
        // Choosing only fills the field in. The engine has its say at Apply, so the refused folder
        // is still shown here.
        ASSERT_EQ(field->text(), c.refused) << c.field;
        FancyMessageBox::Instance()->setText(QString());
        press(QStringLiteral("Apply"));

        // Each note is a label named after its field with "Refused" added, such as
        // "lineEditPicturePathRefused".
        auto* refusal = child<QLabel>((QByteArray(c.field) + "Refused").constData());
        ASSERT_NE(refusal, nullptr);
        EXPECT_EQ(refusal->toolTip(), QStringLiteral("Refused: ") + c.refused) << c.field;
        // The tooltip must name the whole folder, while the visible text is held only to its
        // beginning.
        EXPECT_TRUE(refusal->text().startsWith(QStringLiteral("Refused: "))) << c.field;
        EXPECT_TRUE(refusal->isVisible()) << c.field;
        // The field is back on the accepted folder, so the second Apply below sends nothing that
        // can be refused.
        EXPECT_EQ(field->text(), inForce) << c.field;
        EXPECT_EQ(toast(), QStringLiteral("Some settings could not be saved")) << c.field;
        // A folder that is taken clears the note.
        press(QStringLiteral("Apply"));
        EXPECT_EQ(refusal->text(), QString()) << c.field;
        EXPECT_EQ(toast(), QStringLiteral("Saved")) << c.field;
    }
    EXPECT_NE(CGlobalLogic::Instance()->getCapturePath(), QStringLiteral("/etc"));
    EXPECT_NE(CGlobalLogic::Instance()->getDownloadPath(), tooLong);
}

TEST_F(SystemSettingsTest, TheFirstApplyOnANewDataRootSavesWithoutAskingToRestart)
{
    // A new data root keeps no language: the system's locale, for which no catalogue is offered.
    CMainIni::setLanguage(QStringLiteral("xx_YY"));
    openPanel();
    FancyMessageBox::Instance()->setText(QString());
    // A question that comes is noted and dismissed.
    bool asked = false;
    // A modal question would block the press until somebody answers it. The timer still fires
    // inside the question's own event loop, notes it and closes it, so the test fails instead of
    // hanging.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&asked] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            asked = true;
            modal->close();
        }
    });
    watch.start(20);
    press(QStringLiteral("Apply"));
    EXPECT_FALSE(asked);
    EXPECT_EQ(toast(), QStringLiteral("Saved"));
    // The panel offers no entry for this language, so Apply must keep the stored value and not
    // replace it with whatever the box shows.
    EXPECT_EQ(CMainIni::currentLanguage(), QStringLiteral("xx_YY"));
}

TEST_F(SystemSettingsTest, DefaultStoresKeepingFluencyAndTimeSyncAtOnce)
{
    // Both values differ from the defaults, 4 and true, so the checks below can tell a restored
    // value from an untouched one.
    CMainIni::SetFluencyLevel(2);
    CMainIni::SetAutoSyncSystemTime(false);
    {
        CIniSettings ini(userFile());
        ini.setValue(QStringLiteral("System/LogSavingdays"), 90);
        ASSERT_TRUE(ini.sync());
    }
    openPanel();
    // These two are ticked in the panel only and never applied, so Default has to reset the
    // widgets themselves.
    box("checkBoxAutoCapture")->setChecked(true);
    box("checkBoxAutoSelectStream")->setChecked(true);
    press(QStringLiteral("Default"));
    // Log retention, fluency and time sync are written by the press itself. The checks on boxes
    // and fields that follow look at the panel alone.
    EXPECT_EQ(userValue(QStringLiteral("System/LogSavingdays")).toInt(), 30);
    EXPECT_EQ(globalValue(QStringLiteral("Local/FluencyLevel")).toInt(), 4);
    EXPECT_EQ(globalValue(QStringLiteral("Local/AutoSyncSystemTime")).toBool(), true);
    EXPECT_FALSE(box("checkBoxAutoCapture")->isChecked());
    EXPECT_FALSE(box("checkBoxAutoSelectStream")->isChecked());
    EXPECT_EQ(child<QLineEdit>("lineEditAutoCapture")->text(), QStringLiteral("60"));
    EXPECT_EQ(child<QLineEdit>("lineEditPicturePath")->text(),
              CKorviPaths::DataRoot() + QStringLiteral("/data/users/admin/pictures"));
    // The rest waits for Apply.
    EXPECT_FALSE(userValue(QStringLiteral("Monitor/AutoStream")).isValid());
}

} // namespace
