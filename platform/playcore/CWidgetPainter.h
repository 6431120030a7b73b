#pragma once

#include "CFrameScaler.h"
#include "CGlVideoView.h"

#include <QImage>
#include <QObject>
#include <QPointer>

#include <QList>

#include <memory>
#include <vector>

class CDrawTarget;
struct PictureCounts;
class QPainter;
class QRegion;
class QWidget;

// Lives on the GUI thread as a child of the window's widget and paints the newest picture of the
// target that drew last. Its counts are properties, so a measuring program finds them by name.
class CWidgetPainter : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qlonglong decodedPictures READ DecodedPictures)
    Q_PROPERTY(qlonglong convertedPictures READ ConvertedPictures)
    Q_PROPERTY(qlonglong shownPictures READ ShownPictures)
    Q_PROPERTY(QList<qint64> shownTimes READ ShownTimes)
public:
    // The newest newly shown pictures whose times are kept.
    static constexpr int kShownTimes = 512;

    static CWidgetPainter* ForWidget(QWidget* widget);
    ~CWidgetPainter() override;

    const std::shared_ptr<PictureCounts>& Counts() const { return m_counts; }
    qlonglong DecodedPictures() const;
    qlonglong ConvertedPictures() const;
    qlonglong ShownPictures() const;
    // When the newest newly shown pictures were shown, oldest first, in milliseconds of the steady clock
    // (std::chrono::steady_clock), so a measuring program takes each window's own seconds.
    QList<qint64> ShownTimes() const;

    void AddTarget(const std::shared_ptr<CDrawTarget>& target);
    void ShowPicture(const std::shared_ptr<CDrawTarget>& source, QImage image);
    void ShowPlanes(const std::shared_ptr<CDrawTarget>& source, PlanePicture planes);
    void ShowFrame(const std::shared_ptr<CDrawTarget>& source, FramePicture frame);
    // After a target stopped: the widget shows its own face again unless another target draws.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CWidgetPainter(QWidget* widget);
    // The source stopped drawing: forget its picture.
    bool SourceGone();
    void HideView();
    // A new picture replaces one never painted.
    void CountSuperseded();
    void CountShown();
    // While a picture covers the whole widget, Qt paints nothing under it first.
    void SetCovered(bool bCovered);
    // Converts a new frame into the window's surface where the paint covers the whole widget, into a
    // picture of its own drawn there otherwise or on a repaint.
    void PaintFrame(QPainter& painter, const QRegion& region);

    QWidget* m_widget;
    std::vector<std::weak_ptr<CDrawTarget>> m_targets;
    std::weak_ptr<CDrawTarget> m_source;
    // The newest picture, converted or as decoded; never both.
    QImage m_image;
    FramePicture m_frame;
    CFrameScaler m_scaler;
    // Where a paint covers only part of the widget, or repaints the frame, it is converted here first.
    QImage m_scratch;
    // The scratch picture holds the frame's conversion.
    bool m_bScratchHolds = false;
    // The picture has not been painted yet.
    bool m_bFresh = false;
    // A ring of the newest shown pictures' times.
    std::vector<qint64> m_shownTimes;
    std::size_t m_nNextTime = 0;
    const std::shared_ptr<PictureCounts> m_counts;
    QPointer<CGlVideoView> m_view;
    bool m_bCovered = false;
    bool m_bWasOpaque = false;
};
