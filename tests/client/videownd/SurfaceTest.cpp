/*
 * Drives the video surface QSubWidget with its inner CVideoFrame, then tests the fisheye toolbar
 * CVRToolWidget and the frame's buffer slot on their own. The fixture shows a 400x300 surface
 * inside a counting parent; tests send it Qt events and read the results from signals, widget
 * state or rendered pixels. Where a video engine is needed, a test plays it by emitting the
 * frame's signals or by calling the interface found through its window handle. Spies must exist
 * before the action they watch, since QSignalSpy records only from its construction on. Host uses
 * Q_OBJECT in a .cpp file, so the moc include at the end must stay.
 */
#include "kit/CStyleManager.h"
#include "videownd/CVRToolWidget.h"
#include "videownd/CVideoFrame.h"
#include "videownd/QSubWidget.h"

#include "WidgetTestKit.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDir>
#include <QImage>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

using namespace WidgetTestKit;

namespace {

// A parent that counts the wheel events reaching it, and offers the slot the surface connects.
class Host : public QWidget
{
    Q_OBJECT
public:
    // Stays 0 as long as the surface accepts its wheel events: Qt passes an ignored one on to the
    // parent widget, which would count it here.
    int wheels = 0;
    int doubleClicks = 0;
public slots:
    void slot_dbVideoWidget() { ++doubleClicks; }

protected:
    void wheelEvent(QWheelEvent*) override { ++wheels; }
};

class SurfaceTest : public WidgetTest
{
protected:
    // Tests take their coordinates from the 400x300 size, such as the centre (200, 150). The host
    // must be shown too, because isVisible() is false for a child of a hidden parent.
    SurfaceTest()
    {
        host.resize(400, 300);
        // The host owns the surface as its Qt parent, so the fixture does not delete it.
        surface = new QSubWidget(&host, 3);
        surface->setGeometry(0, 0, 400, 300);
        host.show();
        // An EXPECT because the ASSERT macros return from the function and cannot be used in a
        // constructor; after a timeout the test body still runs.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    // A pointer move with the given buttons held, straight to the surface.
    void move(QPoint to, Qt::MouseButtons held)
    {
        // A move changes no button, so by Qt's convention the event's own button is NoButton and
        // the ones held during a drag go in the argument after it.
        QMouseEvent event(QEvent::MouseMove, QPointF(to), surface->mapToGlobal(QPointF(to)), Qt::NoButton,
                          held, Qt::NoModifier);
        QApplication::sendEvent(surface, &event);
    }

    using Commands = QList<QPair<int, int>>;
    // Reduces each recorded signal to its first two arguments, the direction and a flag: 0 starts
    // the movement, 1 stops it.
    Commands commands(const QSignalSpy& spy)
    {
        Commands out;
        for (const auto& args : spy)
            out.append({args.at(0).toInt(), args.at(1).toInt()});
        return out;
    }

    Host host;
    QSubWidget* surface;
};

TEST_F(SurfaceTest, PtzByPointingStartsAndStopsDirections)
{
    surface->setMouseMode(1);
    QSignalSpy spy(surface, &QSubWidget::sig_sendPtzCommand);
    // Centre (200, 150); dead zone |dx| <= 40 and |dy| <= 30.
    move(QPoint(210, 140), Qt::NoButton);
    // The offset (10, -10) is inside the dead zone, so the press starts direction 0 and the
    // release stops it.
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(210, 140));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(210, 140));
    EXPECT_EQ(commands(spy), (Commands{{0, 0}, {0, 1}}));
    spy.clear();

    // The offset is (0, -130), which points up because y grows downwards.
    move(QPoint(200, 20), Qt::NoButton);
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(200, 20));
    EXPECT_EQ(commands(spy), (Commands{{goUp, 0}}));
    // With the button still down, dx = 180 turns the movement right. The running direction has to
    // stop before the next one starts, hence goUp with 1 ahead of goRight with 0.
    move(QPoint(380, 150), Qt::LeftButton);
    EXPECT_EQ(commands(spy), (Commands{{goUp, 0}, {goUp, 1}, {goRight, 0}}));
    // Back in the dead zone at (5, 5): the running direction stops, but unlike a press made there
    // no direction 0 is started.
    move(QPoint(205, 155), Qt::LeftButton);
    EXPECT_EQ(commands(spy), (Commands{{goUp, 0}, {goUp, 1}, {goRight, 0}, {goRight, 1}}));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(205, 155));
}

TEST_F(SurfaceTest, RegionDragSelectsOnlyAMeaningfulRegionInsideTheFrame)
{
    surface->setMouseMode(2);
    const QRect frame = surface->videoFrame()->geometry();
    QSignalSpy select(surface, &QSubWidget::sig_selectRegion);
    QSignalSpy rect(surface, &QSubWidget::sig_RectanglePoint);
    // One complete drag. The move carries the left button as held, and the release happens at the
    // point the move reached.
    auto drag = [&](QPoint from, QPoint to) {
        QTest::mousePress(surface, Qt::LeftButton, {}, from);
        move(to, Qt::LeftButton);
        QTest::mouseRelease(surface, Qt::LeftButton, {}, to);
    };
    drag(QPoint(50, 60), QPoint(53, 63));
    EXPECT_EQ(select.count(), 0) << "shorter than 5 pixels both ways";
    // Long enough in both directions and ending lower down, so only the starting point at y = 10,
    // in the strip above the frame, rules it out.
    drag(QPoint(50, 10), QPoint(150, 120));
    EXPECT_EQ(select.count(), 0) << "the press lies above the frame";

    drag(QPoint(50, 60), QPoint(150, 160));
    ASSERT_EQ(select.count(), 1);
    const QList<QVariant> args = select.takeFirst();
    EXPECT_EQ(args.at(0).value<void*>(), surface->GetFrameHWND());
    // Both corners are reported relative to the frame, not the surface, and the frame's size
    // follows them.
    EXPECT_EQ(args.at(1).toPoint(), QPoint(50, 60) - frame.topLeft());
    EXPECT_EQ(args.at(2).toPoint(), QPoint(150, 160) - frame.topLeft());
    EXPECT_EQ(args.at(3).toInt(), frame.width());
    EXPECT_EQ(args.at(4).toInt(), frame.height());
    ASSERT_GE(rect.count(), 1);
    const QList<QVariant> clear = rect.last();
    EXPECT_EQ(clear.at(1).toPoint(), clear.at(2).toPoint()) << "the drawn rectangle is cleared";
}

TEST_F(SurfaceTest, WheelNeverReachesTheParentAndFeedsTheFisheyeRenderer)
{
    QSignalSpy vr(surface, &QSubWidget::sig_vrMouseEventType);
    QWheelEvent wheel(QPointF(100, 100), surface->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);
    EXPECT_EQ(host.wheels, 0);
    EXPECT_EQ(vr.count(), 0) << "no fisheye stream yet";

    // Plays the engine reporting a fisheye stream; from here on the surface passes its wheel input
    // on.
    emit surface->videoFrame()->sig_setVRFishType(2, 0, 1);
    // A second event object, since the first may still carry the accepted state from its delivery.
    QWheelEvent again(QPointF(100, 100), surface->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &again);
    EXPECT_EQ(host.wheels, 0);
    ASSERT_EQ(vr.count(), 1);
    const QPoint inFrame = QPoint(100, 100) - surface->videoFrame()->pos();
    // Kind 4 is the wheel: the position is relative to the frame, and 120 is the vertical angle
    // delta given to the event.
    EXPECT_EQ(vr.first(), (QList<QVariant>{4, inFrame.x(), inFrame.y(), 120}));
}

TEST_F(SurfaceTest, TheEngineReachesTheFrameFromItsHandleAsAFisheyeCell)
{
    // As the engine does: the widget of the window handle the program hands over, cast to the interface.
    auto* cell = qobject_cast<IOlvarFishEyeCell*>(QWidget::find(surface->videoFrame()->winId()));
    // A qobject_cast to an interface goes through the meta-object system, so it gives null unless
    // the frame declares the interface there; inheriting from it is not enough.
    ASSERT_NE(cell, nullptr);
    QObject context;
    QList<QList<int>> shapes, mice;
    // Both callbacks fill local lists that are checked right after the action without running the
    // event loop, so they have to be called synchronously.
    cell->OnMountAndShape(&context, [&](int nMount, int nShape) { shapes.append({nMount, nShape}); });
    cell->OnMouse(&context, [&](int nKind, int x, int y, int nValue) { mice.append({nKind, x, y, nValue}); });

    // Builds the same controls as emitting sig_setVRFishType with these values does in the next
    // test.
    cell->ShowFishType(3, 4, 0);
    ASSERT_NE(surface->vrToolButton(), nullptr);
    QTest::mouseClick(surface->vrToolButton(), Qt::LeftButton);
    // The shape buttons' ids fit mount * 11 + shape: 4 * 11 + 5 = 49, which comes back as mount 4
    // and shape 5.
    surface->vrToolWidget()->buttonGroup()->button(49)->click();
    EXPECT_EQ(shapes, (QList<QList<int>>{{4, 5}}));
    QWheelEvent wheel(QPointF(100, 100), surface->mapToGlobal(QPointF(100, 100)), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(surface, &wheel);
    const QPoint inFrame = QPoint(100, 100) - surface->videoFrame()->pos();
    EXPECT_EQ(mice, (QList<QList<int>>{{4, inFrame.x(), inFrame.y(), 120}}));
}

// Follows the round trip: a report from the frame builds the controls on the surface, and a choice
// made there leaves again through the frame's own signal.
TEST_F(SurfaceTest, FisheyeReportsBuildAndRemoveTheControlsOverTheVideo)
{
    QSignalSpy toFrame(surface->videoFrame(), &CVideoFrame::sig_setVRMountAndShapeType);
    emit surface->videoFrame()->sig_setVRFishType(3, 4, 0);
    ASSERT_NE(surface->vrToolButton(), nullptr);
    ASSERT_NE(surface->vrToolWidget(), nullptr);
    EXPECT_TRUE(surface->vrToolButton()->isVisible());
    // The toolbar starts hidden and opens with a click on the button.
    EXPECT_FALSE(surface->vrToolWidget()->isVisible());
    EXPECT_EQ(surface->vrToolWidget()->layoutType(), 2);
    // Native, so the video's own native window cannot cover them.
    EXPECT_TRUE(surface->vrToolButton()->testAttribute(Qt::WA_NativeWindow));
    EXPECT_TRUE(surface->vrToolWidget()->testAttribute(Qt::WA_NativeWindow));

    QTest::mouseClick(surface->vrToolButton(), Qt::LeftButton);
    EXPECT_TRUE(surface->vrToolWidget()->isVisible());
    surface->vrToolWidget()->buttonGroup()->button(49)->click();
    ASSERT_EQ(toFrame.count(), 1);
    EXPECT_EQ(toFrame.first(), (QList<QVariant>{4, 5}));
    // What the picture shows at the button is the button, not the video frame.
    const QPoint at = surface->vrToolButton()->geometry().center();
    EXPECT_EQ(surface->childAt(at), surface->vrToolButton());

    // Lens type 0 takes the controls away. The getters return null afterwards, so pointers fetched
    // earlier must not be used any more.
    emit surface->videoFrame()->sig_setVRFishType(0, 0, 0);
    EXPECT_EQ(surface->vrToolButton(), nullptr);
    EXPECT_EQ(surface->vrToolWidget(), nullptr);
}

TEST_F(SurfaceTest, FisheyeControlsShrinkOnNarrowFrames)
{
    emit surface->videoFrame()->sig_setVRFishType(1, 0, 0);
    // The step lies between 239 and 240 pixels of frame width: 239 gives buttons of 10 and a bar
    // of 20, 240 gives 20 and 40.
    for (auto [width, side] : {std::pair{239, 10}, std::pair{240, 20}}) {
        surface->resize(width, 300);
        EXPECT_EQ(surface->videoFrame()->width(), width);
        EXPECT_EQ(surface->vrToolButton()->size(), QSize(side, side)) << width;
        EXPECT_EQ(surface->vrToolWidget()->height(), side * 2) << width;
    }
}

// The first value is the kind: 0 for the press, 2 for the drag, 1 for the release, and 3 for a
// summary sent just before that release.
TEST_F(SurfaceTest, FisheyeTouchCodesFromPressDragAndRelease)
{
    emit surface->videoFrame()->sig_setVRFishType(1, 0, 0);
    QSignalSpy vr(surface, &QSubWidget::sig_vrMouseEventType);
    const QPoint origin = surface->videoFrame()->pos();
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, 100));
    move(QPoint(120, 110), Qt::LeftButton);
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(130, 120));
    ASSERT_EQ(vr.count(), 4);
    EXPECT_EQ(vr[0], (QList<QVariant>{0, 100 - origin.x(), 100 - origin.y(), 0}));
    EXPECT_EQ(vr[1], (QList<QVariant>{2, 120 - origin.x(), 110 - origin.y(), 0}));
    // Kind 3 carries the way from press to release, 130 - 100 = 30 and 120 - 100 = 20. It is a
    // difference, so the frame's origin plays no part.
    EXPECT_EQ(vr[2].at(0).toInt(), 3);
    EXPECT_EQ(vr[2].at(1).toInt(), 30);
    EXPECT_EQ(vr[2].at(2).toInt(), 20);
    EXPECT_GE(vr[2].at(3).toInt(), 0);
    EXPECT_EQ(vr[3], (QList<QVariant>{1, 130 - origin.x(), 120 - origin.y(), 0}));
}

TEST_F(SurfaceTest, PictureModeAndMessages)
{
    // A null string does not enter picture mode, so the video stays visible.
    surface->StatPicture(QString());
    EXPECT_FALSE(surface->isPictureMode());
    EXPECT_TRUE(surface->videoFrame()->isVisible());
    surface->StatPicture("x");
    EXPECT_TRUE(surface->isPictureMode());
    EXPECT_FALSE(surface->videoFrame()->isVisible());
    surface->StopPicture();
    EXPECT_TRUE(surface->videoFrame()->isVisible());

    const QColor before = pixelAt(surface, QPoint(200, 150));
    // Picture mode hides the video frame, which would otherwise lie over the middle where the
    // message is painted.
    surface->SetMessage("OFFLINE");
    surface->StatPicture("x");
    const QImage shown = surface->grab().toImage();
    bool white = false;
    // Where the strokes fall depends on the font, so the middle half of the row is searched
    // instead of one pixel, with a tolerance of 40 for softened edges.
    for (int x = 100; x < 300 && !white; ++x)
        white = near(shown.pixelColor(x, 150), Qt::white, 40);
    EXPECT_TRUE(white) << "the message is painted in white across the middle";
    // Without this a white background would satisfy the search with no text at all.
    EXPECT_NE(before, Qt::white);
}

TEST_F(SurfaceTest, TitleBarFollowsPlayingAndDoubleClickReachesTheCell)
{
    // Being active is not enough to show the title; with it set once, the playing status alone
    // switches the title on and off below.
    surface->setActive(true);
    EXPECT_FALSE(surface->titleWidget()->isVisible()) << "not playing";
    surface->SetWndStatus(1);
    EXPECT_TRUE(surface->titleWidget()->isVisible());
    surface->SetWndStatus(0);
    EXPECT_FALSE(surface->titleWidget()->isVisible());
    // Nothing here connects the slot. The surface ties its double click to the parent's
    // slot_dbVideoWidget, so renaming that slot breaks the link.
    QTest::mouseDClick(surface, Qt::LeftButton, {}, QPoint(100, 100));
    EXPECT_EQ(host.doubleClicks, 1);
}

// What a widget paints by itself, without its background or children, over a magenta canvas.
QImage ownFace(QWidget* widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::magenta);
    // The empty flags matter: the default ones also draw the window background and the children.
    // Magenta left in the image marks pixels the widget did not paint.
    widget->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

TEST_F(SurfaceTest, IdleFramePaintsTheIdleFaceAndNothingWhilePlaying)
{
    // A skin whose idle picture is green above the surface's middle and blue below it.
    QTemporaryDir skin;
    ASSERT_TRUE(QDir(skin.path()).mkpath("icons"));
    // Stretched over an area, the colours meet at half its height, so the colour at a point tells
    // which area the picture was laid over.
    QImage picture(2, 2, QImage::Format_RGB32);
    picture.fill(Qt::green);
    picture.setPixelColor(0, 1, Qt::blue);
    picture.setPixelColor(1, 1, Qt::blue);
    ASSERT_TRUE(picture.save(skin.filePath("icons/wnd_backgroud.png")));
    // The style directory is static and would carry over into later tests. The guard runs even
    // when an ASSERT returns early, and being declared after the skin it runs before the temporary
    // directory is removed.
    const auto restore =
        qScopeGuard([old = CStyleManager::styleDir()] { CStyleManager::loadStylesFrom(old); });
    // The surface already exists at this point, so its painting has to pick up a skin loaded after
    // construction.
    CStyleManager::loadStylesFrom(skin.path());

    CVideoFrame* frame = surface->videoFrame();
    // The surface's middle in frame coordinates. Were the strip 20 high and the frame to reach the
    // bottom, this would be 150 - 20 = 130, but the frame's own middle 140; a picture laid over
    // the frame alone would still be green at 135.
    const int middle = surface->height() / 2 - frame->y();
    ASSERT_GT(frame->y(), 0) << "the frame sits below the title strip";
    const QPoint above(frame->width() / 2, middle - 5);
    const QPoint below(frame->width() / 2, middle + 5);

    QImage face = ownFace(frame);
    EXPECT_TRUE(near(face.pixelColor(above), Qt::green)) << "laid out over the surface, not the frame";
    EXPECT_TRUE(near(face.pixelColor(below), Qt::blue));
    const QImage surfaceFace = ownFace(surface);
    // Frame and surface must paint the same colour at the same spot, or a seam would show around
    // the idle frame.
    EXPECT_EQ(face.pixelColor(above), surfaceFace.pixelColor(frame->pos() + above));
    EXPECT_EQ(face.pixelColor(below), surfaceFace.pixelColor(frame->pos() + below));

    surface->SetWndStatus(1);
    face = ownFace(frame);
    EXPECT_EQ(face.pixelColor(above), QColor(Qt::magenta)) << "the engine's picture is not painted over";
    EXPECT_EQ(face.pixelColor(below), QColor(Qt::magenta));

    surface->SetWndStatus(0);
    EXPECT_TRUE(near(ownFace(frame).pixelColor(above), Qt::green));

    surface->setWndType(TourConfig_Wnd);
    face = ownFace(frame);
    EXPECT_TRUE(near(face.pixelColor(above), frame->palette().window().color()))
        << "windows without the idle picture show the plain background";
    EXPECT_TRUE(near(face.pixelColor(below), frame->palette().window().color()));
}

TEST(CVRToolWidget, LayoutsAndChoicesByLensType)
{
    ensureApp();
    CVRToolWidget twoRows(2, 0, 0);
    EXPECT_EQ(twoRows.findChildren<QToolButton*>().size(), 14);
    QSignalSpy spy(&twoRows, &CVRToolWidget::sig_setVRMountAndShapeType);
    // Id 16 is 1 * 11 + 5, so the signal carries mount 1, the wall, and shape 5.
    twoRows.buttonGroup()->button(16)->click();
    EXPECT_EQ(spy.takeFirst(), (QList<QVariant>{1, 5}));
    EXPECT_TRUE(twoRows.wallButton()->isChecked());
    EXPECT_FALSE(twoRows.ceilingButton()->isChecked());
    twoRows.ceilingButton()->click();
    EXPECT_EQ(spy.count(), 0) << "the mount buttons emit nothing";
    // Mount 0 with shape 10 would be id 10. The mount is still taken over, while the shape chosen
    // earlier stays checked.
    twoRows.setShowType(0, 10);
    EXPECT_TRUE(twoRows.ceilingButton()->isChecked());
    EXPECT_TRUE(twoRows.buttonGroup()->button(16)->isChecked()) << "no button has the id 10";

    CVRToolWidget oneRow(5, 4, 0);
    QList<int> ids;
    for (QAbstractButton* b : oneRow.buttonGroup()->buttons())
        ids.append(oneRow.buttonGroup()->id(b));
    // Sorted so that the comparison does not depend on the order in which the group lists its
    // buttons.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (QList<int>{44, 47, 49, 51, 54}));
    QSignalSpy oneSpy(&oneRow, &CVRToolWidget::sig_setVRMountAndShapeType);
    oneRow.buttonGroup()->button(49)->click();
    EXPECT_EQ(oneSpy.takeFirst(), (QList<QVariant>{4, 5}));

    QWidget parent;
    // Type 0 hides itself explicitly, so showing the parent does not bring it up, while the
    // unknown type 6 stays visible but empty. The parent frees both.
    auto* none = new CVRToolWidget(0, 0, 0, &parent);
    auto* unknown = new CVRToolWidget(6, 0, 0, &parent);
    parent.show();
    EXPECT_TRUE(none->isHidden());
    EXPECT_TRUE(none->findChildren<QToolButton*>().isEmpty());
    EXPECT_TRUE(unknown->isVisible());
    EXPECT_TRUE(unknown->findChildren<QToolButton*>().isEmpty());
}

TEST(CVRToolWidget, ButtonSizeChangesOnlyOnANewSizeType)
{
    ensureApp();
    CVRToolWidget bar(1, 0, 0);
    bar.changedBtnSize(1);
    EXPECT_EQ(bar.ceilingButton()->size(), QSize(10, 10));
    // A size that neither type uses, so it survives only if the repeated call leaves the buttons
    // alone.
    bar.ceilingButton()->setFixedSize(13, 13);
    bar.changedBtnSize(1);
    EXPECT_EQ(bar.ceilingButton()->size(), QSize(13, 13)) << "the same size type resizes nothing";
    bar.changedBtnSize(0);
    EXPECT_EQ(bar.ceilingButton()->size(), QSize(20, 20));
}

TEST(CVideoFrame, BufferMarkerOneKeepsTheBufferButReportsNoFrame)
{
    ensureApp();
    CVideoFrame frame;
    QSignalSpy status(&frame, &CVideoFrame::setWndStatus);
    QByteArray data(16, 'x');
    // The first argument is the buffer's address as a number, and the last matches the array's 16
    // bytes.
    frame.slot_BufferChanged(ulong(reinterpret_cast<quintptr>(data.data())), 2, 2, 16);
    EXPECT_TRUE(frame.hasBufferedFrame());
    // Here 1 is a marker in place of an address: the status goes to 0 and no frame is reported.
    frame.slot_BufferChanged(1, 0, 0, 0);
    EXPECT_FALSE(frame.hasBufferedFrame());
    frame.slot_BufferChanged(0, 0, 0, 0);
    // Each of the three calls emits a status, including the last one with address 0.
    EXPECT_EQ(status.count(), 3);
    EXPECT_EQ(status[0].at(0).toInt(), 1);
    EXPECT_EQ(status[1].at(0).toInt(), 0);
}

} // namespace

#include "SurfaceTest.moc"
