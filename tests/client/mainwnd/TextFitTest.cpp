/*
 * Opens dialogs, panels and pages at the sizes they have in use and checks that none of their
 * texts is cut. The fixture's cutIn shows a window, lets its layout settle and returns the cut
 * texts as one string, so an empty string is a pass and a failure prints the texts at fault. Pages
 * that need content get it first: simulated devices for the device manager, sixteen windows for
 * the live view. The last test compares wording instead, the unit of the packet time on two pages.
 */
#include "kit/TextFit.h"
#include "app/CFuncWidgetManager.h"
#include "devconfig/camera/CCameraParamConfig.h"
#include "devmgr/CDeviceManagerWidget.h"
#include "emap/CEMapView.h"
#include "kit/CLoadingTableView.h"
#include "kit/CModelManager.h"
#include "kit/CStyleManager.h"
#include "live/CRealPlayWidget.h"
#include "live/CRecordSettings.h"
#include "mainwnd/CAboutDialog.h"
#include "mainwnd/CWizardDlg.h"
#include "recordplan/CHevloDiskSetWidget.h"
#include "videownd/CColorControlWidget.h"
#include "videownd/CDisplayWidget.h"
#include "videownd/CPtzCtrlPanel.h"
#include "videownd/CVideoWidget.h"
#include "videownd/CVideoWnd.h"

#include "ClientEngineTest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace WidgetTestKit;
using namespace std::chrono_literals;

namespace {

// The room a page has in the program's window on a 1280x720 screen.
const QSize kPageAt1280x720(1070, 630);

class TextFit : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        // The skin goes on before a test builds its widgets, so that texts are measured as the
        // styled program shows them.
        ClientEngineTest::SetUp();
        CStyleManager::applySkin();
    }

    void TearDown() override
    {
        // The reverse of the set-up: the widget manager goes while the engine is still there.
        CFuncWidgetManager::Uninstance();
        ClientEngineTest::TearDown();
    }

    // Shows the window at its own size, or at the page's size, and lists what it cuts.
    static std::string cutIn(QWidget* window, QSize size = {})
    {
        // A default QSize is invalid, which leaves the window at the size it chose itself.
        if (size.isValid())
            window->resize(size);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
        // Handles layout requests still queued after the window appeared; otherwise old sizes
        // could be measured.
        QApplication::processEvents();
        // The leading :: picks the TextFit of the kit, because the fixture has the same name.
        return ::TextFit::cutTexts(window).join('\n').toStdString();
    }
};

TEST_F(TextFit, DialogsPanelsAndComboBoxesShowWholeTexts)
{
    const struct
    {
        const char* name;
        // A factory instead of a finished widget: each window is built only when its turn comes,
        // after the skin is applied, and is destroyed before the next.
        std::function<std::unique_ptr<QWidget>()> make;
        QSize size;
    } cases[] = {
        {"about box", [] { return std::make_unique<CAboutDialog>(nullptr); }, {}},
        {"camera parameters", [] { return std::make_unique<CCameraParamConfig>(nullptr); }, {760, 520}},
        {"video colour panel", [] { return std::make_unique<CColorControlWidget>(nullptr); }, {}},
        {"PTZ panel", [] { return std::make_unique<CPtzCtrlPanel>(nullptr); }, {}},
        {"map view", [] { return std::make_unique<CEMapView>(false, nullptr); }, kPageAt1280x720},
        {"map view in edit", [] { return std::make_unique<CEMapView>(true, nullptr); }, kPageAt1280x720},
    };
    for (const auto& c : cases) {
        std::unique_ptr<QWidget> window = c.make();
        EXPECT_EQ(cutIn(window.get(), c.size), "") << c.name;
    }
}

TEST_F(TextFit, TheAddressQuestionOverTheWizardShowsItsWholeText)
{
    CWizardDlg wizard(nullptr);
    wizard.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&wizard));
    // The starting text fails the test if no question ever appears, since only the handler below
    // replaces it.
    QStringList cut{QStringLiteral("no question came")};
    // Set up before the click, because the click does not return while the modal question is open.
    // The texts are measured first, then "No" closes the box.
    answerNextModal([&](QWidget* box) {
        cut = ::TextFit::cutTexts(box);
        for (QAbstractButton* b : box->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("No"))
                return b->click();
    });
    wizard.autoAddButton()->click();
    wizard.nextButton()->click();
    EXPECT_EQ(cut.join('\n').toStdString(), "");
}

TEST_F(TextFit, TheDeviceManagerShowsWholeStatusesHeadersAndEmptyTables)
{
    startDevices(2);
    ASSERT_GT(addSimDevice(0, QStringLiteral("Entrance")), 0);
    ASSERT_GT(addSimDevice(1, QStringLiteral("Yard")), 0);
    CDeviceManagerWidget page(nullptr);
    QStandardItemModel* added = CModelManager::Instance()->getModel(ModelType_DeviceListAdded);
    EXPECT_TRUE(waitForGui(
        [&] {
            // The row count is tested first: item returns null for a row that does not exist yet.
            return added->rowCount() == 2 && added->item(0, 5)->text() == QStringLiteral("Connected") &&
                   added->item(1, 5)->text() == QStringLiteral("Connected");
        },
        30s));
    EXPECT_EQ(cutIn(&page, kPageAt1280x720), "");
}

// Each of the sixteen windows' title bars shows its whole proportion choice beside its buttons.
TEST_F(TextFit, TheSixteenLiveWindowsShowTheirWholeProportion)
{
    CRealPlayWidget page(nullptr, 0);
    page.SetRealPreviewWndCount(16);
    EXPECT_EQ(cutIn(&page, kPageAt1280x720), "");
    CVideoWnd* grid = page.displayWidget()->videoWnd();
    // Windows count from 0, so 15 is the last of the sixteen.
    QWidget* title = grid->GetVideoWidget(grid->GetHWND(15))->titleWidget();
    QComboBox* proportion = nullptr;
    // The title bar's combo box is recognised by its tool tip.
    for (QComboBox* box : title->findChildren<QComboBox*>())
        if (box->toolTip() == QStringLiteral("Video Proportion"))
            proportion = box;
    ASSERT_NE(proportion, nullptr);
    // The choices differ in length, so each one is selected and measured in turn.
    for (int choice = 0; choice < proportion->count(); ++choice) {
        proportion->setCurrentIndex(choice);
        title->show();
        EXPECT_EQ(cutIn(title->window()), "") << proportion->currentText().toStdString();
        // Every tool of the bar keeps its room.
        for (QToolButton* button : title->findChildren<QToolButton*>())
            EXPECT_GE(button->width(), 18) << button->toolTip().toStdString();
        // The box must also end inside the title bar, not just hold its own text.
        EXPECT_LE(proportion->geometry().right(), title->width());
    }
}

// The local record settings and the record plan name the packet time's unit alike.
TEST_F(TextFit, RecordSettingsAndTheRecordPlanNameThePacketTimeInOneUnit)
{
    CRecordSettings settings(nullptr);
    CHevloDiskSetWidget plan;
    // Collects the texts of all labels on a page, at any depth.
    const auto units = [](QWidget* page) {
        QStringList texts;
        for (QLabel* label : page->findChildren<QLabel*>())
            texts << label->text();
        return texts;
    };
    const QStringList local = units(&settings);
    const QStringList planned = units(&plan);
    // The settings page writes the unit at the end of a longer label, "(min)", while the plan has
    // a label of its own that reads just "min".
    EXPECT_TRUE(std::any_of(local.cbegin(), local.cend(), [](const QString& t) {
        return t.endsWith("(min)");
    })) << local.join('|').toStdString();
    EXPECT_TRUE(planned.contains(QStringLiteral("min"))) << planned.join('|').toStdString();
    // Neither page may use another spelling; searching for "minute" also catches "minutes".
    for (const QStringList& texts : {local, planned})
        for (const QString& t : texts)
            EXPECT_FALSE(t.contains(QStringLiteral("minute")) || t == QStringLiteral("Min"))
                << t.toStdString();
}

} // namespace
