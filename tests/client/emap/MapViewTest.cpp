/*
 * Drives the map view, its thumbnail, the drag payload and the add-map dialog through real
 * widgets. The fixture writes a picture and a map file, hands the file to a CEMapView by raw
 * pointer and switches to the one map, so the tests begin with a shown scene at scale 1. Mouse and
 * wheel events go to the viewport, with positions worked out from scene coordinates, and results
 * are read back from the item, from its XML element or from a signal spy. Changes pass from the
 * item to its element at once and are checked on disk after edit mode ends.
 */
#include "EmapTestKit.h"
#include "WidgetTestKit.h"

#include "emap/CEMapView.h"
#include "emap/CEditMapSources.h"
#include "emap/CMapFile.h"
#include "emap/CMapLabelItem.h"
#include "emap/CMapScene.h"
#include "emap/CThumbnail.h"
#include "emap/MyMimeData.h"
#include "kit/FancyMessageBox.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include <cmath>
#include <memory>
#include <tinyxml.h>

using namespace EmapTestKit;
using namespace std::chrono_literals;

namespace {

// A view over a file with one 800 by 600 map holding a device marker at (100, 80), shown.
class MapViewTest : public WidgetTest
{
protected:
    // The order matters: the map and its device must be in the tree before initView reads it, and
    // the view needs its file before that. The map is the first in a new file, so its id is "1",
    // which switchMapScene asks for.
    void SetUp() override
    {
        m_file = std::make_unique<CMapFile>(home());
        ASSERT_TRUE(m_file->load());
        const QString picture = writePicture(home() + QStringLiteral("/hall.png"), 800, 600);
        TiXmlElement* map =
            m_file->newMap(QStringLiteral("Hall"), m_file->copyPicture(picture, QStringLiteral("Hall")), {});
        auto* device = new TiXmlElement("Device");
        device->SetAttribute("id", "dev1");
        device->SetAttribute("pos", "100:80");
        map->LinkEndChild(device);
        m_file->maps()->LinkEndChild(map);
        m_view = std::make_unique<CEMapView>(false, nullptr);
        m_view->setMapFile(m_file.get());
        m_view->resize(400, 300);
        m_view->show();
        m_view->initView(m_file->maps());
        ASSERT_TRUE(m_view->switchMapScene(QStringLiteral("1"), {}));
    }

    void TearDown() override
    {
        // The view goes while the file it was given by raw pointer still exists.
        m_view.reset();
        FancyMessageBox::UnInstance();
    }

    // The cast is unchecked, so "dev1" has to be a label item. When the scene has no such item the
    // result is null.
    CMapLabelItem* marker() const
    {
        return static_cast<CMapLabelItem*>(m_view->currentScene()->item(QStringLiteral("dev1")));
    }
    // The offset is added after the mapping, so it counts screen pixels whatever the zoom.
    QPoint onScreen(const QPointF& scenePos, const QPoint& offset = {}) const
    {
        return m_view->mapFromScene(scenePos) + offset;
    }
    // The delta is in Qt's wheel units, where 120 is one notch of a usual mouse.
    void wheel(int delta)
    {
        QWheelEvent event(QPointF(50, 50), QPointF(m_view->mapToGlobal(QPoint(50, 50))), QPoint(),
                          QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view->viewport(), &event);
    }

    std::unique_ptr<CMapFile> m_file;
    std::unique_ptr<CEMapView> m_view;
};

// The scale is 1.125 to the power of the slider value less 50: 50 gives 1, 51 gives 1.125. The
// slider stops at 1, so asking for 0 ends at a power of -49.
TEST_F(MapViewTest, ZoomStepsScaleByPowersAndStopAtTheEnds)
{
    EXPECT_DOUBLE_EQ(m_view->transform().m11(), 1.0);
    m_view->slider()->setValue(51);
    EXPECT_NEAR(m_view->transform().m11(), 1.125, 1e-9);
    EXPECT_NEAR(m_view->transform().m22(), 1.125, 1e-9);
    m_view->slider()->setValue(0);
    EXPECT_EQ(m_view->zoom(), 1);
    EXPECT_NEAR(m_view->transform().m11(), std::pow(1.125, -49), 1e-9);
    m_view->slider()->setValue(50);

    struct Case
    {
        int delta;
        double zoom;
    };
    // A notch away from the operator zooms out; half a notch away too, half a notch nearer not.
    for (const Case& c : {Case{120, 49}, Case{60, 48}, Case{-60, 48}, Case{-240, 50}}) {
        wheel(c.delta);
        EXPECT_EQ(m_view->zoom(), c.zoom) << c.delta;
    }
}

TEST_F(MapViewTest, ArrowsMoveTheCentreByFiftyPicturePixelsAtAnyZoom)
{
    EXPECT_EQ(m_view->center(), QPoint(400, 300));
    // At 60 the scale is 1.125 to the power of 10, about 3.25, so a step counted in screen pixels
    // would move the centre by only about 15.
    m_view->slider()->setValue(60);
    struct Case
    {
        const char* button;
        QPoint center;
    };
    // The steps build on each other and lead round a square back to the start. "up" raises the
    // centre's y and "right" lowers its x, so the picture moves the way the button is named.
    for (const Case& c : {Case{"up", {400, 350}}, Case{"right", {350, 350}}, Case{"down", {350, 300}},
                          Case{"left", {400, 300}}}) {
        m_view->findChild<QToolButton*>(QLatin1String(c.button))->click();
        EXPECT_EQ(m_view->center(), c.center) << c.button;
    }
}

TEST_F(MapViewTest, MarkersMoveAndLeaveOnlyInEditMode)
{
    CMapLabelItem* item = marker();
    ASSERT_NE(item, nullptr);
    // Scrolls so that the marker and the places it is dragged to can be reached in the 400 by 300
    // view.
    m_view->translateto(QPoint(150, 100));
    QWidget* viewport = m_view->viewport();
    const int textWidth = int(item->textPosition().width());
    // The remove control lies right of the text, so its place depends on the width of the text in
    // the current font.
    const QPoint remove = onScreen(item->pos(), QPoint(textWidth + 18, -12));
    QSignalSpy clicked(item, qOverload<QString>(&CMapLabelItem::Clicked));
    QSignalSpy removed(item, &CMapLabelItem::itemRmoved);

    // Out of edit mode the remove control's spot is a click and a drag moves nothing.
    mouse(viewport, QEvent::MouseButtonPress, remove, Qt::LeftButton, Qt::LeftButton);
    // For a move Qt names no button as the cause and lists the pressed ones as held; a release in
    // turn no longer lists its own button as held.
    mouse(viewport, QEvent::MouseMove, remove + QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, remove + QPoint(40, 30), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clicked.count(), 1);
    EXPECT_EQ(removed.count(), 0);
    EXPECT_EQ(item->pos(), QPointF(100, 80));

    m_view->editButton()->click();
    ASSERT_TRUE(m_view->isEditable());
    EXPECT_EQ(m_view->editButton()->text(), QStringLiteral("Cancel the editor"));
    // A click without moving still writes the position and tells the map.
    QSignalSpy changed(m_view.get(), &CEMapView::mapChanged);
    const QPoint label = onScreen(item->pos(), QPoint(20, -8));
    mouse(viewport, QEvent::MouseButtonPress, label, Qt::LeftButton, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, label, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(changed.count(), 1);
    // A drag moves it by the mouse's way and its element follows.
    mouse(viewport, QEvent::MouseButtonPress, label, Qt::LeftButton, Qt::LeftButton);
    mouse(viewport, QEvent::MouseMove, label + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, label + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
    // The scale is still 1, so 30 and 20 screen pixels are as many scene units: 100 + 30 and 80 +
    // 20.
    EXPECT_EQ(item->pos(), QPointF(130, 100));
    EXPECT_EQ(CMapFile::attribute(item->getNodeInfo(), "pos"), QStringLiteral("130:100"));

    // Leaving edit mode writes the file.
    m_view->editButton()->click();
    EXPECT_FALSE(m_view->isEditable());
    // A second CMapFile reads from disk, so this cannot pass on the tree the view has changed in
    // memory.
    CMapFile saved(home());
    ASSERT_TRUE(saved.load());
    EXPECT_EQ(CMapFile::readPos(saved.topLevelMap(QStringLiteral("1"))->FirstChildElement("Device")),
              QPoint(130, 100));

    // The remove control takes the marker and its element away.
    m_view->editButton()->click();
    QSignalSpy gone(m_view.get(), &CEMapView::itemRemove);
    // Worked out again, as the marker has moved since the first place was taken.
    const QPoint control = onScreen(item->pos(), QPoint(textWidth + 18, -12));
    // No button is held, so this is a hover over the control and not a drag.
    mouse(viewport, QEvent::MouseMove, control, Qt::NoButton, Qt::NoButton);
    mouse(viewport, QEvent::MouseButtonPress, control, Qt::LeftButton, Qt::LeftButton);
    mouse(viewport, QEvent::MouseButtonRelease, control, Qt::LeftButton, Qt::NoButton);
    // The signal is waited for with the event loop running. From here on the checks go by id, not
    // through item, because the scene no longer holds it.
    ASSERT_TRUE(WidgetTestKit::waitForGui([&] { return gone.count() == 1; }));
    EXPECT_EQ(gone[0][0].toString(), QStringLiteral("dev1"));
    EXPECT_EQ(m_view->currentScene()->item(QStringLiteral("dev1")), nullptr);
    EXPECT_EQ(m_file->topLevelMap(QStringLiteral("1"))->FirstChildElement("Device"), nullptr);
}

TEST_F(MapViewTest, BlinkingRunsOneTimerAndStopsWhite)
{
    CMapLabelItem* item = marker();
    item->stop();
    EXPECT_EQ(item->textColor(), Qt::white);
    // Started twice but stopped once: a second timer left running would go on changing the colour.
    item->start();
    item->start();
    ASSERT_TRUE(WidgetTestKit::waitForGui([&] { return item->textColor() == Qt::green; }));
    ASSERT_TRUE(WidgetTestKit::waitForGui([&] { return item->textColor() == Qt::red; }));
    item->stop();
    EXPECT_FALSE(item->isBlinking());
    EXPECT_EQ(item->textColor(), Qt::white);
}

TEST_F(MapViewTest, ThumbnailFramesWhatTheViewShows)
{
    // The 800 by 600 picture is shown at a quarter, and the frame spans the picture size divided
    // by the scale. At 0.5 that is 400 by 300 around (175, 125), cut to the thumbnail's 200 by
    // 150. At 2 it is 100 by 75 around (100, 75), where the halves 37.5 and 112.5 round up to 38
    // and 113.
    CThumbnail thumbnail(nullptr);
    thumbnail.setPixmap(QPixmap(800, 600));
    thumbnail.scaled(0.5);
    thumbnail.translate(700, 500);
    EXPECT_EQ(thumbnail.frame(), QPolygon({{0, 0}, {200, 0}, {200, 150}, {0, 150}}));
    thumbnail.scaled(2);
    thumbnail.translate(400, 300);
    EXPECT_EQ(thumbnail.frame(), QPolygon({{50, 38}, {150, 38}, {150, 113}, {50, 113}}));
    QSignalSpy asked(&thumbnail, &CThumbnail::translateto);
    // Only the left button asks the view to move; its point is scaled back by four, from (20, 30)
    // to (80, 120).
    QTest::mousePress(&thumbnail, Qt::RightButton, {}, QPoint(20, 30));
    QTest::mousePress(&thumbnail, Qt::LeftButton, {}, QPoint(20, 30));
    ASSERT_EQ(asked.count(), 1);
    EXPECT_EQ(asked[0][0].toPoint(), QPoint(80, 120));

    thumbnail.setItems(m_view->currentScene()->getItems());
    // The marker at (100, 80) is shrunk by the same factor of four.
    EXPECT_EQ(thumbnail.items(), QList<QPoint>{QPoint(25, 20)});
    thumbnail.toggle()->click();
    EXPECT_EQ(thumbnail.size(), QSize(201, 151));
    // The shown map gone, the overview folds and forgets its markers.
    thumbnail.setPixmap(QPixmap());
    EXPECT_FALSE(thumbnail.isOpen());
    EXPECT_EQ(thumbnail.size(), QSize(15, 15));
    EXPECT_TRUE(thumbnail.items().isEmpty());
}

TEST_F(MapViewTest, PayloadClaimsItsFormatsAndCarriesOnlyTheId)
{
    MyMimeData data;
    // Both formats are claimed before any data is set, and the match minds case. formats(), by
    // contrast, lists only what was stored.
    EXPECT_TRUE(data.hasFormat(QStringLiteral("id")));
    EXPECT_TRUE(data.hasFormat(QStringLiteral("mydata")));
    EXPECT_FALSE(data.hasFormat(QStringLiteral("ID")));
    EXPECT_FALSE(data.hasFormat(QStringLiteral("text/plain")));
    data.setData(QStringLiteral("id"), "7_0");
    EXPECT_EQ(data.formats(), QStringList{QStringLiteral("id")});
    data.setText(QStringLiteral("x"));
    EXPECT_TRUE(data.hasFormat(QStringLiteral("text/plain")));
}

TEST_F(MapViewTest, AddMapDialogChecksPathBeforeName)
{
    CEditMapSources dialog;
    QSignalSpy added(&dialog, &CEditMapSources::addMap);
    // Seventeen letters are typed and the field keeps sixteen.
    QTest::keyClicks(dialog.nameEdit(), QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(dialog.nameEdit()->text(), QStringLiteral("abcdefghijklmnop"));
    dialog.nameEdit()->clear();
    struct Case
    {
        QString path;
        QString name;
        QString toast;
    };
    for (const Case& c : {Case{{}, {}, QStringLiteral("The picture path is empty")},
                          Case{{}, QStringLiteral("a"), QStringLiteral("The picture path is empty")},
                          Case{QStringLiteral("/p.png"), {}, QStringLiteral("The picture name is empty")}}) {
        // The first two cases expect the same text, so without clearing, the second could pass on
        // the toast left by the first.
        clearToast();
        dialog.setFile(c.path);
        dialog.nameEdit()->setText(c.name);
        dialog.on_ok_clicked();
        EXPECT_EQ(toast(), c.toast);
        // 0 is the result of a dialog that was never accepted. The count of one signal further
        // down also shows that none of these refused cases emitted addMap.
        EXPECT_EQ(dialog.result(), 0);
    }
    dialog.setFile(QStringLiteral("/p.png"));
    dialog.nameEdit()->setText(QStringLiteral("Hall"));
    dialog.on_ok_clicked();
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0][1].toString(), QStringLiteral("Hall"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(MapViewTest, AddMapDialogAnswersReturnAndEscapeFromItsNameField)
{
    CEditMapSources dialog;
    QSignalSpy added(&dialog, &CEditMapSources::addMap);
    dialog.setFile(QStringLiteral("/p.png"));
    dialog.show();
    // Keyboard focus exists only in an active window; before that focusWidget() could be null or
    // belong to another window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    // The path is chosen before the dialog opens, so the name is the first field to type into.
    ASSERT_EQ(QApplication::focusWidget(), dialog.nameEdit());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Hall"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(added.count(), 1);
    EXPECT_EQ(added[0][1].toString(), QStringLiteral("Hall"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    CEditMapSources other;
    QSignalSpy otherAdded(&other, &CEditMapSources::addMap);
    other.setFile(QStringLiteral("/p.png"));
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Yard"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    // Rejected is also the result of a dialog that has not been closed, so it is the hidden window
    // that shows Escape had an effect.
    EXPECT_FALSE(other.isVisible());
    EXPECT_EQ(other.result(), QDialog::Rejected);
    EXPECT_EQ(otherAdded.count(), 0);
}

} // namespace
