/*
 * Checks a box of headers with pages, where pressing a header opens its page and closes the open
 * one. The fixture adds three pages and opens the first, and the tests click headers by index.
 * Page visibility, the headers' checked state, the current index and the signals all have to agree
 * after a press.
 */
#include "kit/CDrawerBox.h"

#include "WidgetTestKit.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

using namespace WidgetTestKit;

namespace {

class DrawerBoxTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        for (int i = 0; i < 3; ++i) {
            m_pages[i] = new QLabel(QStringLiteral("page %1").arg(i));
            m_box.addItem(QStringLiteral("Section %1").arg(i), m_pages[i]);
        }
        m_box.resize(240, 400);
        m_box.show();
        // Every test starts from the same open page, so the expected signals can name index 0 as
        // the one being left.
        m_box.setCurrentItem(0);
    }

    // The index counts the headers as they stand now, so it shifts after a removal.
    void press(int index, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseClick(m_box.item(index), button);
    }

    CDrawerBox m_box;
    QLabel* m_pages[3] = {};
};

TEST_F(DrawerBoxTest, PressingAHeaderOpensItsPageAndClosesTheOpenOne)
{
    ASSERT_TRUE(m_pages[0]->isVisible());
    // The changing signals name the header being left and the changed signals the one arrived at:
    // pressing 1 while 0 is open gives 0, then 1. Each signal has an item and an index overload,
    // hence the explicit choice.
    QSignalSpy changingItem(&m_box, qOverload<CDrawerBoxItem*>(&CDrawerBox::currentItemChanging));
    QSignalSpy changingIndex(&m_box, qOverload<int>(&CDrawerBox::currentItemChanging));
    QSignalSpy changedItem(&m_box, qOverload<CDrawerBoxItem*>(&CDrawerBox::currentItemChanged));
    QSignalSpy changedIndex(&m_box, qOverload<int>(&CDrawerBox::currentItemChanged));

    press(1);

    EXPECT_TRUE(m_pages[1]->isVisible());
    EXPECT_FALSE(m_pages[0]->isVisible());
    EXPECT_FALSE(m_box.item(0)->isChecked());
    EXPECT_TRUE(m_box.item(1)->isChecked());
    EXPECT_EQ(m_box.currentIndex(), 1);
    ASSERT_EQ(changingItem.size(), 1);
    EXPECT_EQ(changingItem[0][0].value<CDrawerBoxItem*>(), m_box.item(0));
    EXPECT_EQ(changingIndex[0][0].toInt(), 0);
    ASSERT_EQ(changedItem.size(), 1);
    EXPECT_EQ(changedItem[0][0].value<CDrawerBoxItem*>(), m_box.item(1));
    EXPECT_EQ(changedIndex[0][0].toInt(), 1);

    // Pressing the open header again keeps its page open.
    press(1);
    EXPECT_TRUE(m_pages[1]->isVisible());
    EXPECT_TRUE(m_box.item(1)->isChecked());
}

TEST_F(DrawerBoxTest, RightButtonChangesNothing)
{
    QSignalSpy changed(&m_box, qOverload<int>(&CDrawerBox::currentItemChanged));
    press(2, Qt::RightButton);
    EXPECT_EQ(changed.size(), 0);
    EXPECT_EQ(m_box.currentIndex(), 0);
    EXPECT_FALSE(m_box.item(2)->isChecked());
    EXPECT_FALSE(m_pages[2]->isVisible());
}

TEST_F(DrawerBoxTest, HeaderWithoutPageOpensAndRemovingKeepsTheOthersPages)
{
    CDrawerBoxItem* bare = m_box.addItem(QStringLiteral("No page"), nullptr);
    // The header without a page was appended after the three others, so it has index 3.
    press(3);
    EXPECT_EQ(m_box.currentItem(), bare);
    EXPECT_TRUE(bare->isChecked());
    for (QLabel* page : m_pages)
        EXPECT_FALSE(page->isVisible());

    // Removing the middle header: the ones behind it still open their own pages.
    CDrawerBoxItem* middle = m_box.item(1);
    // The order is now section 0, section 2 and the bare header. Index 1 must therefore open
    // m_pages[2], and m_pages[1] is not touched again.
    m_box.removeItem(middle);
    ASSERT_EQ(m_box.count(), 3);
    press(1);
    EXPECT_TRUE(m_pages[2]->isVisible());
    press(2);
    EXPECT_EQ(m_box.currentItem(), bare);
    EXPECT_FALSE(m_pages[2]->isVisible());
    press(0);
    EXPECT_TRUE(m_pages[0]->isVisible());

    // Removing the open header leaves no header open.
    m_box.removeItem(m_box.item(0));
    EXPECT_EQ(m_box.currentItem(), nullptr);
    EXPECT_EQ(m_box.currentIndex(), -1);
}

} // namespace
