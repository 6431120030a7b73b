/*
 * Tests the page manager apart from a full program: which right a page needs, when a page is
 * built, and how live pages, torn-off windows and the alarm tip are tracked. getFuncWidget()
 * builds a page on the first request and returns the same widget afterwards, so the tests compare
 * pointers to catch a second copy. The manager is a singleton that the fixture removes at the end,
 * and most tests delete the page they asked for before that happens. The rights table needs
 * neither the manager nor an engine and runs without the fixture.
 */
#include "alarm/CAlarmInfoWidget.h"
#include "app/CFuncWidgetManager.h"
#include "core/CGlobalLogic.h"
#include "kit/FunctionWidget.h"
#include "mainwnd/CDesktopInfoTipWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CMyCloudWidget.h"

#include "OlvarClientDefine.h"
#include "WidgetTestKit.h"

#include <QAction>
#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

class PageManager : public WidgetTest
{
protected:
    // A destructor runs after the test body and TearDown() but before the WidgetTest base is
    // destroyed, so the base is still there during this clean-up.
    ~PageManager() override
    {
        // The LAN search of a main window ends before the engine does.
        CFuncWidgetManager::Uninstance();
        CGlobalLogic::Uninstance();
    }
    CFuncWidgetManager* pages() { return CFuncWidgetManager::Instance(); }
};

TEST(PageRight, EachGuardedPageNeedsItsRightAndTheOthersNone)
{
    const struct
    {
        int id;
        // The right the page asks for, or -1 when it is open to every user.
        int right;
    } table[] = {{Widget_Home, -1},
                 {Widget_Monitor, UserRight_MonitorProj},
                 {Widget_Monitor4, UserRight_MonitorProj},
                 {Widget_DeviceManager, UserRight_DeviceManger},
                 {Widget_Playback, UserRight_Playback},
                 {Widget_RecordSettings, UserRight_Record},
                 {Widget_LogManager, UserRight_ClientLog},
                 {Widget_SystemConfig, UserRight_ClientLog},
                 {Widget_DeviceConfig, UserRight_DeviceConfig},
                 {Widget_AlarmConfig, UserRight_AlarmConfig},
                 {Widget_Map, UserRight_Emap},
                 {Widget_TourConfig, -1},
                 {Widget_AlarmInfo, -1},
                 {Widget_UserManager, -1},
                 {Widget_MyCloud, -1},
                 {Widget_DesktopAlarmTip, -1},
                 {Widget_Hevlo, -1}};
    // The page id is added to the message because the loop would otherwise not show which row
    // failed.
    for (const auto& row : table)
        EXPECT_EQ(PageRight(row.id), row.right) << "page " << row.id;
}

TEST_F(PageManager, BuildsAPageOnceAndNothingForIdsWithoutOne)
{
    // The list mixes gaps between valid ids with values outside the range, such as 100 and -1;
    // they must give null and not a blank page.
    for (int id : {0, 1, 17, 28, 39, 46, 100, -1})
        EXPECT_EQ(pages()->getFuncWidget(id), nullptr) << "page " << id;
    QWidget* tip = pages()->getFuncWidget(Widget_DesktopAlarmTip);
    ASSERT_NE(qobject_cast<CDesktopInfoTipWidget*>(tip), nullptr);
    // The second request must return the widget already built.
    EXPECT_EQ(pages()->getFuncWidget(Widget_DesktopAlarmTip), tip);
    EXPECT_EQ(tip->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    delete tip;
}

TEST_F(PageManager, TheAlarmTipBringsTheAlarmListHiddenWithIt)
{
    // Searches the application's top-level widgets instead of asking the manager, because a
    // request to the manager would itself build the list being looked for.
    const auto alarmLists = [] {
        QList<CAlarmInfoWidget*> found;
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* list = qobject_cast<CAlarmInfoWidget*>(w))
                found << list;
        }
        return found;
    };
    // Makes sure that no list is left from before, so the one found next was made by the request
    // for the tip.
    ASSERT_TRUE(alarmLists().isEmpty());
    QWidget* tip = pages()->getFuncWidget(Widget_DesktopAlarmTip);
    ASSERT_EQ(alarmLists().size(), 1);
    CAlarmInfoWidget* list = alarmLists().first();
    EXPECT_TRUE(list->isHidden());
    // Asking for the tip again must not bring a second list with it.
    pages()->getFuncWidget(Widget_DesktopAlarmTip);
    EXPECT_EQ(alarmLists().size(), 1);
    // The list made along with the tip is the manager's own alarm page, so a direct request finds
    // it instead of building another.
    EXPECT_EQ(pages()->getFuncWidget(Widget_AlarmInfo), list);
    delete tip;
}

TEST_F(PageManager, FreeLiveViewPagesAreHandedOutInOrderAndFreedAgain)
{
    // The id of one particular live page is not accepted here; the general Widget_Monitor is what
    // asks for a free one.
    EXPECT_EQ(pages()->getUserfulFuncWidget(Widget_Monitor1), -1);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pages()->getUserfulFuncWidget(Widget_Monitor), i);
    // The four calls above took indexes 0 to 3, so the fifth finds nothing free and gets -1.
    EXPECT_EQ(pages()->getUserfulFuncWidget(Widget_Monitor), -1);
    // Resetting a page that is not a live view must not free one.
    pages()->resetFuncWidget(Widget_DeviceManager);
    EXPECT_EQ(pages()->getUserfulFuncWidget(Widget_Monitor), -1);
    // Widget_Monitor3 is index 2. It becomes the one free place, so the next request gets 2 and
    // marks it as shown again.
    pages()->resetFuncWidget(Widget_Monitor3);
    EXPECT_FALSE(pages()->IsRealPlayWidgetShowed(2));
    EXPECT_EQ(pages()->getUserfulFuncWidget(Widget_Monitor), 2);
    EXPECT_TRUE(pages()->IsRealPlayWidgetShowed(2));
}

TEST_F(PageManager, ClosingTornOffWindowsDeletesThemOnly)
{
    const Olvar_UserInfo user{};
    auto* main = new CKorviMainWidget(nullptr, Qt::Widget, Korvi_MainWidgetType_Main, user);
    // The QPointer turns null when the window is destroyed, which is how the deletion is seen
    // below.
    QPointer<CKorviMainWidget> sub =
        new CKorviMainWidget(nullptr, Qt::Widget, Korvi_MainWidgetType_Sub, user);
    pages()->addKorviMainWidget(sub);
    pages()->addKorviMainWidget(main);
    // Returns the number of windows closed: 1 for the torn-off one, with the main window left out
    // although it was registered too.
    EXPECT_EQ(pages()->closeAllSubKorviMainWidget(), 1);
    EXPECT_TRUE(sub.isNull());
    EXPECT_TRUE(pages()->subMainWidgets().isEmpty());
    // The main window still exists after the call, so the test has to delete it itself.
    delete main;
}

TEST_F(PageManager, AlarmTipAndTrayEntryToggleEachOther)
{
    auto* tip = qobject_cast<CDesktopInfoTipWidget*>(pages()->getFuncWidget(Widget_DesktopAlarmTip));
    ASSERT_NE(tip, nullptr);
    tip->show();
    // The entry names what the next click will do, so it offers to hide while the tip is visible.
    // Showing the tip directly has to update it as well as a click does.
    EXPECT_EQ(pages()->alarmTipAction()->text(), QStringLiteral("Hide alarm tip"));
    pages()->alarmTipAction()->trigger();
    EXPECT_FALSE(tip->isVisible());
    EXPECT_EQ(pages()->alarmTipAction()->text(), QStringLiteral("Show alarm tip"));
    pages()->alarmTipAction()->trigger();
    EXPECT_TRUE(tip->isVisible());
    // The text is checked straight after the trigger, without waiting, so it has to change within
    // the call.
    EXPECT_EQ(pages()->alarmTipAction()->text(), QStringLiteral("Hide alarm tip"));
    delete tip;
}

// The cloud server form: four labelled fields above a centred OK, and nothing behind them.
TEST_F(PageManager, CloudPageIsTheCloudServerFormBuiltOnce)
{
    auto* page = qobject_cast<CMyCloudWidget*>(pages()->getFuncWidget(Widget_MyCloud));
    ASSERT_NE(page, nullptr);
    // A second request returns the same form, so values typed into it are not lost to a new copy.
    EXPECT_EQ(pages()->getFuncWidget(Widget_MyCloud), page);
    EXPECT_EQ(page->parentWidget(), nullptr);
    EXPECT_EQ(page->windowTitle(), "CMyCloudWidget");
    EXPECT_EQ(page->size(), QSize(769, 482));

    auto* grid = qobject_cast<QGridLayout*>(page->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->horizontalSpacing(), 6);
    EXPECT_EQ(grid->verticalSpacing(), 15);
    EXPECT_EQ(grid->contentsMargins(), QMargins(38, 18, 38, 18));
    const struct
    {
        const char* label;
        const char* field;
    } rows[] = {{"Server Address", "lineEditServerAddr"},
                {"Server Port", "lineEditServerPort"},
                {"UserName", "lineEditUserName"},
                {"Password", "lineEditPassword"}};
    // The fields start in grid row 1, so the table's order gives their places: Server Address in
    // 1, Server Port in 2, UserName in 3 and Password in 4.
    int row = 1;
    for (const auto& r : rows) {
        auto* field = page->findChild<QLineEdit*>(QLatin1String(r.field));
        ASSERT_NE(field, nullptr) << r.field;
        int at = -1, column = -1, span = 0;
        // Both spans are written to the same variable, since the test uses neither; the row and
        // column are what matter.
        grid->getItemPosition(grid->indexOf(field), &at, &column, &span, &span);
        EXPECT_EQ(at, row) << r.field;
        // The label is looked up one column to the left of its field, which ties each text to the
        // right input and not just to the form.
        auto* label = qobject_cast<QLabel*>(grid->itemAtPosition(row, column - 1)->widget());
        ASSERT_NE(label, nullptr) << r.field;
        EXPECT_EQ(label->text(), QLatin1String(r.label));
        EXPECT_TRUE(field->text().isEmpty());
        ++row;
    }
    // The password field hides what is typed.
    EXPECT_EQ(page->findChild<QLineEdit*>("lineEditPassword")->echoMode(), QLineEdit::Password);

    auto* ok = page->findChild<QToolButton*>("toolButtonOK");
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->text(), "OK");
    // Checked as a lower limit, so a larger minimum size is also accepted.
    EXPECT_GE(ok->minimumWidth(), 80);
    EXPECT_GE(ok->minimumHeight(), 35);
    // OK leaves the typed values and the page as they are.
    page->show();
    auto* address = page->findChild<QLineEdit*>("lineEditServerAddr");
    QTest::keyClicks(address, "10.0.0.9");
    // The click is delivered before the call returns, so the address and the page can be checked
    // at once.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(address->text(), "10.0.0.9");
    EXPECT_TRUE(page->isVisible());
    delete page;
}

} // namespace
