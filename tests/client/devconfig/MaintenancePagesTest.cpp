// Restore defaults, configuration export and import, and the local firmware upgrade against the real
// engine and devsim.
#include "ConfigWindowTest.h"

#include "devconfig/CDeviceConfigPanel.h"

#include "devconfig/maintain/COtherToolFunctionConfig.h"
#include "devconfig/maintain/CResumeDefaultConfig.h"
#include "kit/FancyMessageBox.h"

#include "DevsimConfigCommands.h"

#include <OlvarConfigStorage.h>
#include <OlvarConfigSystem.h>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QToolButton>

#include <cstring>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

// Drives the maintenance pages in a real window and judges them by what devsim holds afterwards. A
// test opens the window with openFor, writes a known record with seed, works the page's widgets,
// then waits for a deviceConfigSaved answer or a toast before it reads the device again. The
// record schedule's packet length is the marker in these checks: 45 is the value to lose or get
// back, 90 the change an import must undo. Listeners are connected before the action they observe,
// and the toast is emptied where an old text could pass for the new one.
class MaintenancePagesTest : public ConfigWindowTest
{
protected:
    // A record schedule whose file length tells one configuration from another.
    void seedLength(int minutes)
    {
        // Written under key 0, the same key storedLength() reads, so the two helpers work as a
        // pair.
        seed(0, DeviceConfig_RecordConfig, Record<tagOlvar_RecordSetting_Config>([minutes](auto& r) {
                 r.stRecordConfig.iPacketLength = minutes;
             }));
    }

    int storedLength() const
    {
        const std::vector<uint8_t> bytes = stored(devsim::cfg::kRecord, 0);
        // The size is checked before the cast, so a missing or short record is not read as a
        // struct. It gives -1 and not 0, because 0 is the length expected after a restore.
        if (bytes.size() != sizeof(tagOlvar_RecordSetting_Config))
            return -1;
        return reinterpret_cast<const tagOlvar_RecordSetting_Config*>(bytes.data())
            ->stRecordConfig.iPacketLength;
    }
};

TEST_F(MaintenancePagesTest, RestoreDefaultsSendsExactlyTheTickedParts)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    seedLength(45);
    // The general record is taken from the device and only iAutoLogout is changed, so the rest of
    // it goes back as it was.
    std::vector<uint8_t> general = stored(devsim::cfg::kGeneral, -1);
    ASSERT_EQ(general.size(), sizeof(tagOlvar_GeneralConfig));
    reinterpret_cast<tagOlvar_GeneralConfig*>(general.data())->stConfigNormal.iAutoLogout = 7;
    seed(-1, DeviceConfig_System, general);
    // Returns the first value other than 0 found under key -1 or key 0, so the check holds
    // whichever of the two keys carries the setting. 0 means that neither does.
    auto autoLogout = [this] {
        for (int key : {-1, 0}) {
            const std::vector<uint8_t> bytes = stored(devsim::cfg::kGeneral, key);
            const auto* g = reinterpret_cast<const tagOlvar_GeneralConfig*>(bytes.data());
            // The size comparison comes first, and with an empty vector it stops the condition
            // before g is read.
            if (bytes.size() == sizeof *g && g->stConfigNormal.iAutoLogout != 0)
                return g->stConfigNormal.iAutoLogout;
        }
        return 0;
    };
    // Proves that the helper sees the 7 before the restore; without this, the same check at the
    // end would say nothing about the unticked part.
    ASSERT_EQ(autoLogout(), 7);
    auto* page = openPageOf<CResumeDefaultConfig>(Widget_DeviceDefault);
    ASSERT_NE(page, nullptr);

    // "All Default" follows the ten boxes, hidden ones included.
    for (int part = 0; part < OLVAR_DEFAULT_CFG_END; ++part) {
        // Checked before each tick, so with ten parts the box has to stay off while zero to nine
        // of them are ticked.
        EXPECT_FALSE(page->allBox()->isChecked());
        page->partBox(part)->setChecked(true);
    }
    EXPECT_TRUE(page->allBox()->isChecked());
    page->partBox(OLVAR_DEFAULT_CFG_ALARM)->setChecked(false);
    EXPECT_FALSE(page->allBox()->isChecked());
    // Clearing the alarm part has switched this box off, so the first click ticks every part again
    // and the second clears them all. One click would leave the parts ticked.
    page->allBox()->click();
    page->allBox()->click();
    for (int part = 0; part < OLVAR_DEFAULT_CFG_END; ++part)
        EXPECT_FALSE(page->partBox(part)->isChecked()) << part;

    page->partBox(OLVAR_DEFAULT_CFG_RECORD)->setChecked(true);
    int result = 0;
    // Connected before Apply is clicked so that the answer can't be missed. Answers of other types
    // leave result as it is, and 0 stands for no answer yet.
    QObject::connect(
        CGlobalLogic::Instance(), &CGlobalLogic::deviceConfigSaved, page,
        [&](long, int, int type, int r) { result = type == DeviceConfig_ResumeDefault ? r : result; });
    ButtonOf(page, "Apply", true)->click();
    ASSERT_TRUE(waitForGui([&] { return result != 0; }, 20000ms));
    // The wait also ends on a negative result, so a failed restore shows up here at once and not
    // as a timeout.
    EXPECT_GT(result, 0);
    EXPECT_EQ(storedLength(), 0) << "the record schedule is back at its default";
    EXPECT_EQ(autoLogout(), 7) << "an unticked part stays";
    EXPECT_TRUE(page->partBox(OLVAR_DEFAULT_CFG_RECORD)->isChecked()) << "Apply keeps the ticks";
}

TEST_F(MaintenancePagesTest, RestoringNetworkOrUserSettingsAsksFirstAndNoSendsNothing)
{
    openFor([](DevsimDeviceConfig&) {}, 0);
    auto* page = openPageOf<CResumeDefaultConfig>(Widget_DeviceDefault);
    ASSERT_NE(page, nullptr);
    int sent = 0;
    QObject::connect(page, &CConfigPageBase::saveConfig, page, [&] { ++sent; });
    int answers = 0;
    QObject::connect(
        CGlobalLogic::Instance(), &CGlobalLogic::deviceConfigSaved, page,
        [&](long, int, int type, int) { answers += type == DeviceConfig_ResumeDefault ? 1 : 0; });
    // Each part is tried alone, since either one has to bring up the question by itself.
    for (const int part : {OLVAR_DEFAULT_CFG_NET_COMMON, OLVAR_DEFAULT_CFG_USERMANAGER}) {
        SCOPED_TRACE(part);
        // Apply keeps the ticks, so the part from the round before must be cleared or it would be
        // sent along with this one.
        page->onStateChangedAllDefault(false);
        page->partBox(part)->setChecked(true);
        sent = 0;
        // The reply has to be arranged before the click, because the question comes up while the
        // click is being handled.
        answerNextBox(QStringLiteral("No"));
        ButtonOf(page, "OK", true)->click();
        EXPECT_EQ(sent, 0);
        EXPECT_TRUE(page->isVisible()) << "OK answered no stays on the page";
        EXPECT_TRUE(page->partBox(part)->isChecked());
        // answers runs on over both rounds. Taking its value before the click makes the wait look
        // for this round's answer and not the earlier one.
        const int before = answers;
        answerNextBox(QStringLiteral("Yes"));
        ButtonOf(page, "Apply", true)->click();
        // The count was last reset before the refused attempt, so 1 covers both clicks: nothing
        // for No, one record for Yes.
        EXPECT_EQ(sent, 1);
        ASSERT_TRUE(waitForGui([&] { return answers > before; }, 20000ms));
    }
}

TEST_F(MaintenancePagesTest, AnExportedConfigurationRestoresAChangedOneAndForeignFilesAreRefused)
{
    // The version holds path separators. Put into a file name unchanged, it would lead out of the
    // export folder, which the checks on path and name below would show.
    openFor([](DevsimDeviceConfig& c) { c.softVersion = "V2.1/../x"; }, 0);
    seedLength(45);
    auto* page = openPageOf<COtherToolFunctionConfig>(Widget_DeviceMoreFunction);
    ASSERT_NE(page, nullptr);
    int imports = 0;
    QObject::connect(
        CGlobalLogic::Instance(), &CGlobalLogic::deviceConfigSaved, page,
        [&](long, int, int type, int) { imports += type == DeviceConfig_ImportAndExportDeviceConfig; });

    const QString folder = home() + QStringLiteral("/exports");
    ASSERT_TRUE(QDir().mkpath(folder));
    page->exportConfig(folder);
    // exportedFile() stays empty until the export has finished, so it serves as the end signal.
    ASSERT_TRUE(waitForGui([&] { return !page->exportedFile().isEmpty(); }, 20000ms));
    const QFileInfo exported(page->exportedFile());
    EXPECT_EQ(exported.absolutePath(), QDir(folder).absolutePath())
        << "the device's version names no other folder";
    EXPECT_TRUE(exported.fileName().startsWith(QStringLiteral("Cfg_V2.1_")));
    EXPECT_TRUE(exported.fileName().endsWith(QStringLiteral("_.cfg")));
    EXPECT_GT(exported.size(), 4);
    // Has to be counted before the test puts its own files into the same folder.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 1) << "no temporary file is left";
    EXPECT_EQ(Toast(), QStringLiteral("Configuration exported"));

    // Moves the device away from the exported 45, so that finding 45 again can only come from the
    // import.
    seedLength(90);
    ASSERT_EQ(storedLength(), 90);

    // Files of the wrong kind or size never reach the device.
    const QString foreign = folder + QStringLiteral("/notes.txt");
    // The content is a valid export, so only the file's name can be the reason for refusing it.
    ASSERT_TRUE(QFile::copy(exported.filePath(), foreign));
    const QString huge = folder + QStringLiteral("/huge.cfg");
    QFile big(huge);
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    big.write(QByteArray(70000, 'x'));
    big.close();
    for (const QString& path : {foreign, huge, folder + QStringLiteral("/missing.cfg")}) {
        // All three files give the same message, so it is emptied each time to keep one refusal
        // from vouching for the next.
        FancyMessageBox::Instance()->setText(QString());
        page->importConfig(path);
        // Read without waiting: the refusal has to come within the importConfig call.
        EXPECT_EQ(Toast(), QStringLiteral("Could not import the configuration")) << path.toStdString();
    }

    FancyMessageBox::Instance()->setText(QString());
    page->importConfig(exported.filePath());
    ASSERT_TRUE(waitForGui([&] { return Toast() == QStringLiteral("Configuration imported"); }, 20000ms))
        << Toast().toStdString();
    EXPECT_EQ(storedLength(), 45);
    // Counted since the page was opened, so the three refused files must have caused no import
    // answer.
    EXPECT_EQ(imports, 1);
}

TEST_F(MaintenancePagesTest, LocalFirmwareUpgradeRunsToItsEnd)
{
    openFor([](DevsimDeviceConfig&) {}, -1);
    auto* page = openPageOf<COtherToolFunctionConfig>(Widget_DeviceMoreFunction);
    ASSERT_NE(page, nullptr);

    FancyMessageBox::Instance()->setText(QString());
    ButtonOf(page, "Upgrade", true)->click();
    EXPECT_EQ(Toast(), QStringLiteral("Please select an upgrade file"));
    // The slash and 256 letters make 257 bytes.
    EXPECT_FALSE(page->setUpgradeFile(QStringLiteral("/") + QString(256, QLatin1Char('p'))));
    EXPECT_EQ(Toast(), QStringLiteral("The upgrade file path is too long"));
    // Only 129 characters, but U+00E9 takes two bytes in UTF-8, so this is again 1 + 2 * 128 = 257
    // bytes. A check that counted characters would let it through.
    EXPECT_FALSE(page->setUpgradeFile(QStringLiteral("/") + QString(128, QChar(0xe9))))
        << "the engine's field counts bytes";

    const QString path = home() + QStringLiteral("/firmware.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes("DEVSIMFW");
    // The 8 bytes of the header are subtracted before the append, which makes the file exactly
    // 65536 bytes long.
    bytes.append(QByteArray(64 * 1024 - bytes.size(), 'f'));
    file.write(bytes);
    file.close();
    ASSERT_TRUE(page->setUpgradeFile(path));
    ButtonOf(page, "Upgrade", true)->click();
    EXPECT_EQ(m_window->currentPage(), m_window->panel()) << "the panel shows the progress";
    // Any text with "Upgrade " ends the wait, so a failure is reported by the next check and not
    // after 90 seconds. The comparison is case-sensitive, so the earlier toasts with a small
    // "upgrade" don't match.
    ASSERT_TRUE(waitForGui([&] { return Toast().contains(QStringLiteral("Upgrade ")); }, 90000ms))
        << Toast().toStdString();
    EXPECT_TRUE(Toast().endsWith(QStringLiteral("Upgrade Success"))) << Toast().toStdString();
    // The first click, made with no file chosen, must not have started an upgrade on the device.
    EXPECT_EQ(m_sim->Upgrades(0), 1);
}

} // namespace
