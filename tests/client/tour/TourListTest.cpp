/*
 * Checks where the tour page places its project tiles and what split lines a tile's preview
 * paints. Projects are added to and removed from the engine directly, and the page has to follow
 * without being rebuilt. The fixture lets the login-time load finish before any project is added,
 * and destroys the page before the engine.
 */
#include "ClientEngineTest.h"

#include "CKorviPaths.h"
#include "core/CGlobalLogic.h"
#include "tour/CTourConfigWidget.h"
#include "tour/CTourNodeWidget.h"
#include "tour/CTourNodeWnd.h"

#include <QFile>
#include <QToolButton>

#include <memory>

namespace {

using namespace WidgetTestKit;

class TourListTest : public ClientEngineTest
{
protected:
    void SetUp() override
    {
        ClientEngineTest::SetUp();
        // The login-time load reads the tour store after the groups and ends with the login record of
        // the log store; projects added while it reads would be lost from the engine's list.
        const QString logs = CKorviPaths::DataRoot() + QStringLiteral("/data/users/admin/logs.db");
        ASSERT_TRUE(waitForGui([&] { return QFile::exists(logs); }));
    }

    void TearDown() override
    {
        m_page.reset();
        ClientEngineTest::TearDown();
    }

    // Returns the id the engine wrote into the struct. The check is an EXPECT because gtest's
    // ASSERT macros only work in functions returning void.
    static int addProject(const char* name, int windows = 4)
    {
        Olvar_ProjectInfo project{};
        qstrncpy(project.name, name, sizeof project.name);
        project.nStayTime = 20;
        project.nWindowMode = windows;
        EXPECT_GT(CGlobalLogic::Instance()->appendTourProject(&project), 0);
        return project.id;
    }

    QPair<int, int> cellOfTile(int id) const { return m_page->cellOf(m_page->tiles().value(id)); }

    std::unique_ptr<CTourConfigWidget> m_page;
};

TEST_F(TourListTest, TilesFillRowsOfSixWithAddInTheNextSlot)
{
    std::vector<int> ids;
    for (int i = 0; i < 3; ++i)
        ids.push_back(addProject("stored"));
    // Stored projects get their tiles when the page is made; new ones as they are added.
    m_page = std::make_unique<CTourConfigWidget>();
    for (int i = 3; i < 7; ++i)
        ids.push_back(addProject("added"));
    ASSERT_EQ(m_page->tiles().size(), 7);
    // Cells are (row, column), and a row of tiles advances the grid by two: tile 5 sits at (0, 5)
    // and tile 6 at (2, 0).
    for (int k = 0; k < 7; ++k)
        EXPECT_EQ(cellOfTile(ids[k]), qMakePair(2 * (k / 6), k % 6)) << k;
    // Seven tiles make slot 7 the next one, in the second row at column 1. The button uses the
    // lower grid row of that slot, 2 * 1 + 1 = 3.
    EXPECT_EQ(m_page->cellOf(m_page->addButton()), qMakePair(3, 1));

    ASSERT_GT(CGlobalLogic::Instance()->removeTourProject(ids[0]), 0);
    EXPECT_EQ(m_page->tiles().size(), 6);
    EXPECT_FALSE(m_page->tiles().contains(ids[0]));
    // Every later tile moves back one slot: the second goes from (0, 1) to (0, 0), the seventh
    // from (2, 0) to (0, 5).
    for (int k = 1; k < 7; ++k)
        EXPECT_EQ(cellOfTile(ids[k]), qMakePair(0, k - 1)) << k;
    EXPECT_EQ(m_page->cellOf(m_page->addButton()), qMakePair(3, 0));
    EXPECT_EQ(m_page->tiles().value(ids[1])->caption(), QStringLiteral("stored--Stay 20 S"));
}

TEST_F(TourListTest, PreviewDrawsTheSplitLinesOfItsWindowCount)
{
    struct Case
    {
        int windows;
        // Points as fractions of the preview: on a split line, or inside a window.
        std::vector<QPointF> lines;
        std::vector<QPointF> plain;
    };
    // For 6 and 8 the plain points at 1/3 and 1/2 lie inside the large window, where an even grid
    // of thirds or quarters would have drawn lines. For 13 only the centre is probed.
    const Case cases[] = {
        {4, {{0.5, 0.25}, {0.25, 0.5}}, {{0.25, 0.25}, {0.75, 0.75}}},
        {25, {{0.2, 0.5}, {0.5, 0.4}}, {{0.1, 0.1}, {0.5, 0.5}}},
        {6,
         {{2.0 / 3, 0.1}, {0.1, 2.0 / 3}, {1.0 / 3, 0.9}, {0.9, 1.0 / 3}},
         {{1.0 / 3, 1.0 / 3}, {0.9, 0.1}}},
        {8, {{0.75, 0.1}, {0.1, 0.75}, {0.5, 0.9}, {0.9, 0.5}}, {{0.5, 0.5}, {0.9, 0.1}}},
        {1, {}, {{0.5, 0.5}, {0.25, 0.75}}},
        {13, {}, {{0.5, 0.5}}},
    };
    for (const Case& c : cases) {
        CTourNodeWnd preview;
        // Removes the button's own frame and background, which could otherwise tint the sampled
        // pixels.
        preview.setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;}"));
        preview.resize(150, 115);
        preview.setWindowMode(c.windows);
        // Fractions are cut down to whole pixels: (0.5, 0.25) of 150 by 115 becomes (75, 28).
        const auto at = [&preview](const QPointF& f) {
            return QPoint(static_cast<int>(f.x() * preview.width()),
                          static_cast<int>(f.y() * preview.height()));
        };
        // The tolerance of 40 allows for blending yet keeps the colours apart: white needs red of
        // at least 215, while Qt::gray, at 160, reaches only 200.
        for (const QPointF& p : c.lines)
            EXPECT_TRUE(near(pixelAt(&preview, at(p)), Qt::white, 40))
                << c.windows << " line " << p.x() << "," << p.y();
        for (const QPointF& p : c.plain)
            EXPECT_TRUE(near(pixelAt(&preview, at(p)), Qt::gray, 40))
                << c.windows << " plain " << p.x() << "," << p.y();
    }
}

} // namespace
