/*
 * Takes the start-up wizard through its ways with simulated devices: adding all that the LAN
 * search found, declining, adding by hand, cancelling, and the keyboard. The search runs on a
 * thread of CFuncWidgetManager, so the tests wait until proposed() is filled before they press a
 * button. Next may open a modal question, whose answer must be prepared before the click. The
 * outcome is read from the device list in CGlobalLogic, from the config files and from sig_action,
 * which asks for the page to open.
 */
#include "app/CFuncWidgetManager.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/CSearchDeviceThread.h"
#include "kit/FunctionWidget.h"
#include "mainwnd/CWaitingWidget.h"
#include "mainwnd/CWizardDlg.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"
#include "ClientEngineTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

class Wizard : public ClientEngineTest
{
protected:
    void TearDown() override
    {
        // The widget manager, which holds the search thread, goes before the engine is taken down.
        CFuncWidgetManager::Uninstance();
        ClientEngineTest::TearDown();
    }

    static int addedDevices()
    {
        // Both calls return 1 as long as they delivered a device, so an empty list ends the loop
        // before the first count.
        Olvar_DeviceInfo device{};
        int count = 0;
        for (int more = CGlobalLogic::Instance()->GetFirstDeviceInfo(&device, 0); more == 1;
             more = CGlobalLogic::Instance()->GetNextDeviceInfo(&device, 0))
            ++count;
        return count;
    }

    static QStringList addedNames()
    {
        Olvar_DeviceInfo device{};
        QStringList names;
        for (int more = CGlobalLogic::Instance()->GetFirstDeviceInfo(&device, 0); more == 1;
             more = CGlobalLogic::Instance()->GetNextDeviceInfo(&device, 0))
            names << QString::fromUtf8(device.name);
        // Sorted so that the comparison does not depend on the order in which the devices were
        // added.
        names.sort();
        return names;
    }

    static void answer(const QString& button)
    {
        // The text is captured by value because the handler runs after this function has returned.
        answerNextModal([button](QWidget* box) {
            for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
                if (b->text() == button)
                    return b->click();
        });
    }
};

TEST_F(Wizard, AddsEveryDeviceTheLanSearchFoundAndOpensTheDeviceManager)
{
    startDevices(2);
    CMainIni::setWizardShownTime(1);
    CWizardDlg wizard(nullptr);
    QSignalSpy action(&wizard, &CWizardDlg::sig_action);
    CFuncWidgetManager::Instance()->startSearchDevicesThread(3000, 0);
    // Next adds what is proposed at that moment, so both devices must have been found first.
    ASSERT_TRUE(waitForGui([&] { return wizard.proposed().size() == 2; }, 30s));
    wizard.show();
    answer(QStringLiteral("Yes"));
    // Returns only after the question is answered and the devices are added, so the checks below
    // need no waiting.
    wizard.nextButton()->click();

    EXPECT_EQ(addedDevices(), 2);
    EXPECT_EQ(addedNames(), QStringList({"dev0", "dev1"})) << "the names the devices gave";
    EXPECT_TRUE(wizard.proposed().isEmpty());
    EXPECT_FALSE(wizard.isVisible());
    ASSERT_EQ(action.count(), 1);
    EXPECT_EQ(action.first().first().toInt(), int(Widget_DeviceManager));
    Olvar_UserInfo user{};
    CGlobalLogic::Instance()->getCurrentUser(&user);
    // The consent to change addresses is stored in the current user's config, not in the
    // program-wide one.
    const QString userFile = CKorviPaths::DataRoot() + QStringLiteral("/data/users/") +
                             QString::fromLocal8Bit(user.name) + QStringLiteral("/config.ini");
    EXPECT_TRUE(CIniSettings(userFile).value(QStringLiteral("System/automodifyip")).toBool());

    // Found again by a search that includes added devices, they are refused and stay proposed.
    CFuncWidgetManager::Instance()->getSearchThread()->setSearchAddedDevices(true);
    CFuncWidgetManager::Instance()->startSearchDevicesThread(3000, 0);
    ASSERT_TRUE(waitForGui([&] { return wizard.proposed().size() == 2; }, 30s));
    wizard.onAddAllNearbyDevice();
    EXPECT_EQ(addedDevices(), 2);
    EXPECT_EQ(wizard.proposed().size(), 2);
}

TEST_F(Wizard, NoAndManualAddNothingButStillOpenTheDeviceManager)
{
    startDevices(1);
    CWizardDlg wizard(nullptr);
    QSignalSpy action(&wizard, &CWizardDlg::sig_action);
    CFuncWidgetManager::Instance()->startSearchDevicesThread(3000, 0);
    ASSERT_TRUE(waitForGui([&] { return wizard.proposed().size() == 1; }, 30s));
    wizard.show();
    answer(QStringLiteral("No"));
    // Declining the question closes the wizard and still sends the action, only without adding the
    // device.
    wizard.nextButton()->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(action.count(), 1);

    wizard.show();
    wizard.manualAddButton()->setChecked(true);
    // The manual way asks nothing, so no answer is prepared. The spy counts on from before: 1
    // after "No", 2 now, and still 2 after the cancel below.
    wizard.nextButton()->click();
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(action.count(), 2);
    EXPECT_EQ(addedDevices(), 0);

    // "Cancel" closes without asking for the device manager.
    wizard.show();
    wizard.cancelButton()->click();
    EXPECT_EQ(action.count(), 2);
}

TEST_F(Wizard, ReturnTakesTheChosenWayAndEscapeCancelsFromTheFirstChoice)
{
    CWizardDlg wizard(nullptr);
    QSignalSpy action(&wizard, &CWizardDlg::sig_action);
    // The first round leaves the focus on the "do not show" box, so the second one proves that
    // opening sets it back.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        wizard.show();
        // The application has no focus widget until one of its windows is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
        // Each opening starts at the first choice, wherever the last one left the focus.
        EXPECT_EQ(QApplication::focusWidget(), wizard.autoAddButton());
        wizard.dontShowBox()->setFocus();
        // Sent to the focused check box, as a real key press would be; Escape has to close the
        // wizard from there too.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_FALSE(wizard.isVisible());
    }
    EXPECT_EQ(action.count(), 0);

    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&wizard));
    // Down moves the selection from the automatic to the manual choice, whose way opens no
    // question that would block the Return key below.
    QTest::keyClick(wizard.autoAddButton(), Qt::Key_Down);
    ASSERT_TRUE(wizard.manualAddButton()->isChecked());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(wizard.isVisible());
    EXPECT_EQ(action.count(), 1);
}

TEST_F(Wizard, DoNotShowIsWrittenAtEveryChange)
{
    CWizardDlg wizard(nullptr);
    wizard.dontShowBox()->setChecked(true);
    // The box and the key are opposites: checked writes false. The file is read anew after each
    // change while the wizard still exists, so the value cannot be one written only on closing.
    EXPECT_FALSE(CIniSettings(home() + QStringLiteral("/config.ini"))
                     .value(QStringLiteral("GUI/showwizard"))
                     .toBool());
    wizard.dontShowBox()->setChecked(false);
    EXPECT_TRUE(CIniSettings(home() + QStringLiteral("/config.ini"))
                    .value(QStringLiteral("GUI/showwizard"))
                    .toBool());
}

} // namespace
