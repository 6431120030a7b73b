/*
 * Operates the tour page's project editor against the running engine and one simulated device.
 * Edits enter through the editor's buttons, fields and device tree signal, and results are read
 * back from the message box text, the page's tiles and the project the engine stored; the first
 * test also plays the stored tour in a live widget. The fixture needs the engine up and the device
 * added before the page is made, and takes the widgets down before the engine. The message box is
 * one shared object whose text lasts until replaced.
 */
#include "ClientEngineTest.h"

#include "app/CFuncWidgetManager.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"
#include "kit/CDeviceTreeWidget.h"
#include "kit/CVToolBtnPanel.h"
#include "kit/FancyMessageBox.h"
#include "live/CRealPlayWidget.h"
#include "tour/CTourConfigWidget.h"
#include "tour/CTourNodeWidget.h"
#include "tour/CTourProjectConfig.h"
#include "videownd/CVideoWnd.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolButton>

#include <memory>

namespace {

using namespace WidgetTestKit;
constexpr auto kBound = 30000ms;
// The tests bind channels up to index 3, the last of these four.
constexpr int kChannels = 4;

class TourEditorTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        startDevices(1, [](int, DevsimDeviceConfig& c) { c.channels.resize(kChannels); });
        m_device = addSimDevice(0, QStringLiteral("D1"));
        ASSERT_GT(m_device, 0);
        // The engine and CGlobalData each get the device separately, under the same id. The entry
        // is handed over as a raw pointer and not deleted here.
        auto* entry = new DEVICE_INFO;
        entry->lDeviceID = m_device;
        CGlobalData::Instance()->AddDevice(entry);
        m_page = std::make_unique<CTourConfigWidget>();
        m_page->show();
    }

    // The order matters: the tour stops while its live windows still exist, and both widgets go
    // before the base class releases the engine. Left to the fixture's destructor, they would
    // outlive the singletons they work with.
    void TearDown() override
    {
        if (CGlobalLogic::Instance()->isTouring())
            CGlobalLogic::Instance()->stopTour();
        m_live.reset();
        m_page.reset();
        CFuncWidgetManager::Uninstance();
        ClientEngineTest::TearDown();
    }

    CTourProjectConfig* editor() const { return m_page->editor(); }

    // Fields are found by their place among the editor's line edits, 0 for the name and 1 for the
    // stay time, so a line edit added ahead of them shifts both. An index past the end gives null.
    QLineEdit* field(int index) const { return editor()->findChildren<QLineEdit*>().value(index); }
    QLineEdit* nameField() const { return field(0); }
    QLineEdit* stayField() const { return field(1); }

    void press(const QString& text)
    {
        // The whole text must match, so "Save" does not press "Save And Continue".
        for (QToolButton* button : editor()->findChildren<QToolButton*>()) {
            if (button->text() == text) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no button " << text.toStdString();
    }

    void chooseSplit(int count)
    {
        const QString tip = QString::number(count) + QStringLiteral("Split");
        for (QToolButton* button : editor()->findChildren<QToolButton*>()) {
            // Spaces are dropped from a copy of the tip, so "9 Split" and "9Split" both match.
            // Comparing the whole string keeps 4 from matching a tip such as "64 Split".
            if (button->toolTip().remove(QLatin1Char(' ')) == tip) {
                button->click();
                return;
            }
        }
        ADD_FAILURE() << "no split " << count;
    }

    // A channel double clicked in the editor's device tree.
    void pickChannel(int channel, int stream = 0)
    {
        // The signal is emitted directly, so no tree row has to exist for the channel.
        emit editor()->treeWidget()->realPlay(m_device, channel, stream, 0);
    }

    static QString toast() { return FancyMessageBox::Instance()->text(); }

    static std::pair<int, int> playing(int window)
    {
        int device = 0;
        int channel = -1;
        // With nothing playing the result is {0, -1}, which cannot equal an expected pair because
        // SetUp requires a device id above 0.
        if (CGlobalLogic::Instance()->getWindowChannelInfo(window, &device, &channel) <= 0)
            return {0, -1};
        return {device, channel};
    }

    int m_device = 0;
    std::unique_ptr<CTourConfigWidget> m_page;
    std::unique_ptr<CRealPlayWidget> m_live;
};

TEST_F(TourEditorTest, TourBuiltInTheEditorIsStoredAndRunsOverLiveWindows)
{
    m_page->addButton()->click();
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(nameField()->text(), QStringLiteral("Project 1"));
    EXPECT_EQ(stayField()->text(), QStringLiteral("20"));
    EXPECT_EQ(editor()->videoWnd()->GetWndCount(0), 4);

    // The stay time follows the window count at five seconds a window: 4 windows gave 20, so 9
    // give 45.
    chooseSplit(9);
    EXPECT_EQ(editor()->videoWnd()->GetWndCount(0), 9);
    EXPECT_EQ(stayField()->text(), QStringLiteral("45"));
    // Each pick binds the active window and moves on to the next: channel 1 lands in window 0 and
    // channel 2 in window 1, leaving window 2 active.
    pickChannel(1);
    pickChannel(2, 1);
    EXPECT_EQ(editor()->videoWnd()->IndexFromHandle(editor()->videoWnd()->GetCurrentWnd()), 2);
    // One channel shows in one window only; the active window stays.
    pickChannel(1);
    EXPECT_EQ(toast(), QStringLiteral("The channel is already bound!"));
    EXPECT_EQ(editor()->videoWnd()->IndexFromHandle(editor()->videoWnd()->GetCurrentWnd()), 2);
    const Olvar_ProjectInfo& bound = editor()->projectInfo();
    EXPECT_EQ(bound.videoList[0].nChannel, 1);
    EXPECT_EQ(bound.videoList[1].nChannel, 2);
    EXPECT_EQ(bound.videoList[1].nStream, 1);
    // The refused third pick must not have left a binding in the window that was active.
    EXPECT_FALSE(bound.videoList[2].bValid);

    // One second below the minimum for nine windows. The refusal must leave the editor open and
    // the engine's list empty.
    stayField()->setText(QStringLiteral("44"));
    press(QStringLiteral("Save"));
    EXPECT_EQ(toast(), QStringLiteral("The stay time must be at least 45 seconds"));
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(CGlobalLogic::Instance()->getTourProjectCount(), 0);

    stayField()->setText(QStringLiteral("45"));
    nameField()->setText(QStringLiteral("yard"));
    press(QStringLiteral("Save"));
    EXPECT_FALSE(editor()->isVisible());
    ASSERT_EQ(m_page->tiles().size(), 1);
    // Tiles are keyed by the engine's project id, which is what the lookup below needs.
    const int id = m_page->tiles().firstKey();
    EXPECT_EQ(m_page->tiles().first()->caption(), QStringLiteral("yard--Stay 45 S"));
    Olvar_ProjectInfo stored{};
    ASSERT_EQ(CGlobalLogic::Instance()->getTourProjectInfo(id, &stored), 1);
    EXPECT_EQ(stored.nWindowMode, 9);
    EXPECT_EQ(stored.nStayTime, 45);
    EXPECT_EQ(stored.videoList[0].lDevID, m_device);

    m_live = std::make_unique<CRealPlayWidget>(nullptr, 0);
    m_live->resize(1000, 700);
    m_live->show();
    m_live->onTriggerFunction(CVToolBtnPanel::Function_Tour);
    ASSERT_TRUE(CGlobalLogic::Instance()->isTouring());
    // The tour starts at once, but the window layout and the channels follow through the event
    // loop, so each is waited for.
    EXPECT_TRUE(waitForGui([&] { return m_live->GetRealPreviewWndCount() == 9; }, kBound));
    EXPECT_TRUE(waitForGui([&] { return playing(0) == std::pair{m_device, 1}; }, kBound));
    EXPECT_TRUE(waitForGui([&] { return playing(1) == std::pair{m_device, 2}; }, kBound));

    // A running tour keeps its projects.
    FancyMessageBox::Instance()->setText(QString());
    // Closing a tile asks for its project's removal; the text was blanked first so that the
    // message must come from this call.
    m_page->tiles().first()->onClose();
    EXPECT_EQ(toast(), QStringLiteral("Please stop the tour first"));
    EXPECT_EQ(CGlobalLogic::Instance()->getTourProjectCount(), 1);
}

TEST_F(TourEditorTest, EditingKeepsBindingsPastTheWindowCountAndContinueStartsANewProject)
{
    m_page->addButton()->click();
    chooseSplit(16);
    // Window 15 is the last of 16 and falls outside the four-window split chosen next, which hides
    // its binding without clearing it.
    editor()->videoWnd()->SetActiveWnd(15);
    pickChannel(3);
    chooseSplit(4);
    press(QStringLiteral("Save"));
    ASSERT_EQ(m_page->tiles().size(), 1);
    const int id = m_page->tiles().firstKey();

    m_page->tiles().first()->onEdit();
    ASSERT_TRUE(editor()->isVisible());
    EXPECT_EQ(editor()->projectIndex(), id);
    EXPECT_TRUE(editor()->projectInfo().videoList[15].bValid);
    EXPECT_EQ(editor()->videoWnd()->GetWndCount(0), 4);
    // Above the 20 second minimum for four windows, so the save is accepted.
    stayField()->setText(QStringLiteral("30"));
    QSignalSpy edited(editor(), &CTourProjectConfig::projectEdited);
    press(QStringLiteral("Save And Continue"));
    ASSERT_EQ(edited.size(), 1);
    EXPECT_EQ(m_page->tiles().value(id)->caption(), QStringLiteral("Project 1--Stay 30 S"));
    EXPECT_TRUE(editor()->isVisible());
    // -1 marks a project not stored yet; while editing, the index was the stored id.
    EXPECT_EQ(editor()->projectIndex(), -1);
    EXPECT_EQ(nameField()->text(), QStringLiteral("Project 2"));
    EXPECT_FALSE(editor()->projectInfo().videoList[15].bValid);
    Olvar_ProjectInfo stored{};
    ASSERT_EQ(CGlobalLogic::Instance()->getTourProjectInfo(id, &stored), 1);
    EXPECT_EQ(stored.nWindowMode, 4);
    // The store keeps the hidden binding too: mode 4 together with channel 3 in window 15.
    EXPECT_EQ(stored.videoList[15].nChannel, 3);
}

TEST_F(TourEditorTest, RefusedStoreKeepsTheEditorOpenWithItsEdits)
{
    // Added through the engine and not the editor. The call fills in project.id, and the existing
    // page has the tile by the time it returns.
    Olvar_ProjectInfo project{};
    qstrncpy(project.name, "gate", sizeof project.name);
    project.nStayTime = 20;
    project.nWindowMode = 4;
    ASSERT_GT(CGlobalLogic::Instance()->appendTourProject(&project), 0);
    m_page->tiles().value(project.id)->onEdit();
    // The project goes away behind the editor's back.
    ASSERT_GT(CGlobalLogic::Instance()->removeTourProject(project.id), 0);
    nameField()->setText(QStringLiteral("gate 2"));
    QSignalSpy edited(editor(), &CTourProjectConfig::projectEdited);
    press(QStringLiteral("Save"));
    EXPECT_EQ(toast(), QStringLiteral("The tour project could not be saved"));
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_EQ(nameField()->text(), QStringLiteral("gate 2"));
    // A refused save must not announce an edit.
    EXPECT_EQ(edited.size(), 0);

    FancyMessageBox::Instance()->setText(QString());
    // The project is still gone, so getting this message shows that the name is checked before the
    // store is tried.
    nameField()->setText(QStringLiteral("it's"));
    press(QStringLiteral("Save"));
    EXPECT_EQ(toast(), QStringLiteral("Name can't contain single quotes"));
    EXPECT_TRUE(editor()->isVisible());
}

} // namespace
