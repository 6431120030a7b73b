/*
 * Draws and drives the timeline: an axis with time labels above a tree list whose second column
 * holds one painted row per entry. The rows convert times to pixels through the axis's single
 * CTimeScale, so a pan, zoom or date change made there applies to them too, but they must be
 * repainted separately. CTimePanel filters the mouse events of the axis and the rows, turning
 * drags into pans, wheel turns into zooms and short clicks into currentTimeChanged. Spans,
 * highlights and cursors are stored per row and turned into pixels during painting.
 */
#include "playback/CTimePanel.h"

#include "kit/CStyleManager.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTreeWidget>
#include <QWheelEvent>

#include <cmath>

namespace {
constexpr int kTextStep = 15;
constexpr int kBandHeight = 20;
constexpr int kLabelColumn = 190;
constexpr int kTimePanelRowHeight = 24;
constexpr int kFirstRows = 4;
constexpr int kTickTop = 6;
constexpr int kTickBottom = 10;
constexpr int kDateShift = 40;
constexpr int kHoverTextShift = 127;
constexpr int kSpanBottomGap = 4;
constexpr qreal kSpanOpacity = 0.5;
constexpr int kSecondsPerDay = 86400;
const QColor kHighlight(255, 235, 156, 255);
} // namespace

CTimeAxle::CTimeAxle(QWidget* parent) : QFrame(parent)
{
    setObjectName("TimeAxle");
    setMouseTracking(true);
}

// Repaints the axis alone; the caller has to update the rows, which read the same scale.
void CTimeAxle::updateAxle(double dx)
{
    m_scale.pan(dx);
    update();
}

// Doubling widens the visible time, so it zooms out. At the full day the scale refuses and no
// repaint is needed.
void CTimeAxle::doubleRange()
{
    if (m_scale.doubleRange())
        update();
}

void CTimeAxle::halfRange()
{
    if (m_scale.halfRange())
        update();
}

void CTimeAxle::setDate(const QDate& date)
{
    m_scale.setDate(date);
    update();
}

void CTimeAxle::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // Half a label is kept free on each side, because a tick stands at the middle of its label.
    m_scale.resize(width(), fontMetrics().horizontalAdvance("00:00") / 2);
}

// Labels are laid outward from the start time, first to the right and then to the left. With a
// width of 1240 and a margin of 20, 1200 pixels are drawable and a step is 100. Unpanned, 12:00 is
// written at x 600 with its tick at 619, 14:00 at 700, and the ends fall at 0 and 1200.
void CTimeAxle::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.translate(0, kTextStep);
    p.setPen(CStyleManager::color(Color_TitleTextColor));
    const CTimeScale& s = m_scale;
    p.drawText(QPointF(s.midPos() - kDateShift, 0), s.startTime().date().toString("yyyy-MM-dd"));
    p.translate(0, kTextStep);
    // A step of 0 would leave x unchanged and the loop below would never end.
    if (width() <= 0 || s.space() <= 0)
        return;
    const QTime start = s.startTime().time();
    const int first = int(std::trunc(s.offset() + s.midPos()));
    const int unit = int(s.unitTime());
    for (int dir : {1, -1}) {
        QTime t = start;
        int x = first;
        while (true) {
            const int tick = int(std::trunc(s.margin() + x - 1));
            if ((dir > 0 && tick >= width()) || (dir < 0 && tick < 0))
                break;
            p.drawText(QPointF(x, 0), t.toString("hh:mm"));
            p.drawLine(tick, kTickTop, tick, kTickBottom);
            // QTime wraps at midnight, so labels beyond the day go on from 00:00.
            t = t.addSecs(dir * unit);
            x += dir * s.space();
        }
    }
}

CTimePanelItem::CTimePanelItem(const QString& label, int index, CTimeAxle* axle, QWidget* parent)
    : QFrame(parent), m_axle(axle), m_index(index)
{
    setObjectName(label);
    setFixedHeight(kTimePanelRowHeight);
    setMouseTracking(true);
}

void CTimePanelItem::addTime(const QDateTime& begin, const QDateTime& end, const QColor& color)
{
    m_times.append({{begin, end}, color});
    update();
}

// Unlike addTime, this requests no repaint; the highlight shows when the row is next painted.
void CTimePanelItem::addHighlight(const QDateTime& begin, const QDateTime& end)
{
    m_highLight.append({{begin, end}, kHighlight});
}

void CTimePanelItem::clearRect()
{
    nCurrentTime = QDateTime();
    m_times.clear();
    m_highLight.clear();
}

void CTimePanelItem::clearHighlight()
{
    m_highLight.clear();
}

void CTimePanelItem::setCurrentTime(const QDateTime& time)
{
    nCurrentTime = time;
    update();
}

QDateTime CTimePanelItem::cursorTime() const
{
    if (nCurrentTime.isValid())
        return nCurrentTime;
    // The result has a time but no valid date. timeToPixel notices that and fills in the date of
    // the axis's middle time.
    QDateTime t;
    t.setTime(QTime(0, 0, 1));
    return t;
}

void CTimePanelItem::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.setOpacity(kSpanOpacity);
    // Highlights come second, so they lie over the record spans, whose colour shows through at
    // half opacity.
    for (const QList<TimeItemSection>* list : {&m_times, &m_highLight}) {
        for (const TimeItemSection& section : *list) {
            QDateTime end = section.timePair.second;
            // A span ending at midnight fills its last day.
            if (end.time() == QTime(0, 0, 0))
                end.setTime(QTime(23, 59, 59));
            const int x0 = m_axle->timeToPixel(section.timePair.first);
            const int x1 = m_axle->timeToPixel(end);
            // A QRect built from two points includes both corners, so a span whose ends fall on
            // the same pixel is still one pixel wide.
            p.fillRect(QRect(QPoint(x0, 0), QPoint(x1, height() - kSpanBottomGap)), section.color);
        }
    }
    p.setOpacity(1);
    p.setPen(m_linColor);
    const QDateTime cursor = cursorTime();
    const int x = m_axle->timeToPixel(cursor);
    p.drawText(QPointF(x, height() / 2), cursor.time().toString("hh:mm:ss"));
    p.drawLine(x, 0, x, height());
}

CTimePanel::CTimePanel(QWidget* parent) : QFrame(parent), m_axle(new CTimeAxle(this))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_scrollArea = new QTreeWidget(this);
    m_scrollArea->setObjectName("TimeLinePanel");
    m_scrollArea->setFocusPolicy(Qt::NoFocus);
    m_scrollArea->setSelectionMode(QAbstractItemView::SingleSelection);
    m_scrollArea->setIndentation(0);
    m_scrollArea->setHeaderHidden(true);
    m_scrollArea->header()->setStretchLastSection(true);
    m_scrollArea->setColumnCount(2);
    m_scrollArea->setColumnWidth(0, kLabelColumn);
    m_scrollArea->setTextElideMode(Qt::ElideMiddle);
    m_scrollArea->horizontalScrollBar()->setObjectName("HorizontalScrollBar");
    m_scrollArea->verticalScrollBar()->setObjectName("VerticalScrollBar");
    m_axle->installEventFilter(this);
    setMouseTracking(true);
    setItems(kFirstRows);
    m_scrollArea->setCurrentItem(m_scrollArea->topLevelItem(0));
    // Connected after the first row is selected, so that selection does not emit
    // currentRowChanged.
    connect(m_scrollArea, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { onCurrentChuanged(current); });
}

CTimePanelItem* CTimePanel::item(int row) const
{
    return validRow(row) ? m_items[row] : nullptr;
}

QString CTimePanel::itemText(int row) const
{
    return validRow(row) ? m_scrollArea->topLevelItem(row)->text(0) : QString();
}

// A null label is replaced by the row number, so the fourth row reads "(4)"; an empty but non-null
// label is kept as it is. The tree item, m_items and m_itemLabels must grow together, because one
// row number indexes all three.
void CTimePanel::addItem(const QString& label)
{
    const int row = itemCount();
    const QString text = label.isNull() ? QString("(%1)").arg(row + 1) : label;
    auto* treeItem = new QTreeWidgetItem(m_scrollArea);
    treeItem->setText(0, text);
    treeItem->setTextAlignment(0, Qt::AlignCenter);
    treeItem->setSizeHint(0, QSize(kLabelColumn, kTimePanelRowHeight));
    auto* row_ = new CTimePanelItem(text, row, m_axle, m_scrollArea);
    row_->installEventFilter(this);
    // The tree takes ownership of the row widget here; m_items only refers to it.
    m_scrollArea->setItemWidget(treeItem, 1, row_);
    m_items.append(row_);
    m_itemLabels.append(text);
}

// Appends to the existing rows: after the constructor's four, setItems(60) leaves 64.
void CTimePanel::setItems(int count)
{
    for (int i = 0; i < count; ++i)
        addItem(QString());
}

void CTimePanel::setItems(const QStringList& labels)
{
    for (const QString& label : labels)
        addItem(label);
}

void CTimePanel::setItemExtentText(int row, const QString& text)
{
    if (!validRow(row))
        return;
    // Building from the stored label lets a new text replace the previous one instead of adding to
    // it.
    const QString& base = m_itemLabels[row];
    m_scrollArea->topLevelItem(row)->setText(0, text.isEmpty() ? base : QString("%1 %2").arg(base, text));
}

void CTimePanel::setDate(const QDate& date)
{
    m_axle->setDate(date);
    for (CTimePanelItem* row : m_items)
        row->update();
}

int CTimePanel::currentIndex() const
{
    return m_scrollArea->indexOfTopLevelItem(m_scrollArea->currentItem());
}

void CTimePanel::setItemTextWidth(int width)
{
    m_scrollArea->setColumnWidth(0, width);
    // Reuses the layout code without a real event, which is why resizeEvent accepts null.
    resizeEvent(nullptr);
}

QDateTime CTimePanel::pixelToTime(int x) const
{
    return m_axle->pixelToTime(x);
}

// A valid row loses its spans, highlights and cursor but keeps its label text. A number outside
// the list, such as the -1 of the overload, clears the whole panel and restores the plain labels.
void CTimePanel::clear(int row)
{
    if (validRow(row)) {
        m_items[row]->clearRect();
        return;
    }
    for (int i = 0; i < m_items.size(); ++i) {
        m_scrollArea->topLevelItem(i)->setText(0, m_itemLabels[i]);
        m_items[i]->clearRect();
        m_items[i]->update();
    }
}

void CTimePanel::addTime(int row, const QDateTime& begin, const QDateTime& end, const QColor& color)
{
    if (validRow(row))
        m_items[row]->addTime(begin, end, color);
}

void CTimePanel::clearHighlight(int row)
{
    if (validRow(row))
        m_items[row]->clearHighlight();
}

void CTimePanel::addHighlight(int row, const QDateTime& begin, const QDateTime& end)
{
    if (validRow(row))
        m_items[row]->addHighlight(begin, end);
}

void CTimePanel::setCurrentTime(int row, const QDateTime& time)
{
    if (validRow(row))
        m_items[row]->setCurrentTime(time);
}

void CTimePanel::setCurrentRow(int row)
{
    if (validRow(row))
        m_scrollArea->setCurrentItem(m_scrollArea->topLevelItem(row));
}

void CTimePanel::onCurrentChuanged(QTreeWidgetItem* item)
{
    // Gives -1 when no item is current; the row methods ignore that number or, in clear, take it
    // as the whole panel.
    emit currentRowChanged(m_scrollArea->indexOfTopLevelItem(item));
}

int CTimePanel::labelWidth() const
{
    return m_scrollArea->columnWidth(0);
}

void CTimePanel::resizeEvent(QResizeEvent* event)
{
    if (event)
        QFrame::resizeEvent(event);
    const int labels = labelWidth();
    // The axis starts where the label column ends, so the same x on the axis and in a row means
    // the same time. At a width of 1000 with 190 for labels, the axis gets 810.
    m_axle->setGeometry(labels, 0, qMax(0, width() - labels), kAxleHeight);
    m_scrollArea->setGeometry(0, kAxleHeight, width(), qMax(0, height() - kAxleHeight));
}

void CTimePanel::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter p(this);
    p.fillRect(QRect(QPoint(1, 1), QPoint(width(), kBandHeight)),
               CStyleManager::color(Color_PlayBackTimeBack));
    p.setPen(CStyleManager::color(Color_TitleTextColor));
    p.drawLine(0, kAxleHeight, width(), kAxleHeight);
    p.setPen(QPen(Qt::white, 1, Qt::DashDotLine));
    if (m_bPaint) {
        // The mouse position is relative to the axis or row, hence the added label width for the
        // line. With the default column the text starts 190 - 127 = 63 pixels left of the line.
        p.drawText(QPointF(m_mousePos.x() + kHoverTextShift, kAxleHeight), m_mouseTime);
        const int x = m_mousePos.x() + labelWidth();
        p.drawLine(x, kAxleHeight, x, height());
    }
}

void CTimePanel::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    m_bPaint = true;
}

void CTimePanel::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    m_bPaint = false;
    update();
}

void CTimePanel::updateHoverText()
{
    m_mouseTime = pixelToTime(m_mousePos.x()).time().toString("hh:mm:ss");
    update();
}

bool CTimePanel::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        m_startMousePos = static_cast<QMouseEvent*>(event)->position().toPoint();
        m_mousePos = m_startMousePos;
        m_mouseoffet = 0;
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        const QPoint pos = e->position().toPoint();
        const int dx = pos.x() - m_startMousePos.x();
        // Moving the start point along makes dx the step since the last move, while m_mouseoffet
        // sums the steps since the press.
        m_startMousePos = pos;
        m_mouseoffet += dx;
        m_mousePos = pos;
        if (e->buttons() & Qt::LeftButton) {
            // At 1200 drawable pixels for the full day a pixel is 72 seconds, so dragging 50
            // pixels right from the unpanned position moves the middle from 12:00 to 11:00.
            m_axle->updateAxle(dx);
            for (CTimePanelItem* row : m_items)
                row->update();
        }
        // Comes after the pan, so the text gives the time now under the mouse.
        updateHoverText();
        break;
    }
    case QEvent::MouseButtonRelease: {
        auto* row = qobject_cast<CTimePanelItem*>(watched);
        // A release on the axis gives no row and reports nothing. The offset is the net movement:
        // 20 pixels right and 18 back make 2, which still counts as a click.
        if (row && std::abs(m_mouseoffet) < kClickSlop)
            emit currentTimeChanged(row->index(), pixelToTime(m_mousePos.x()));
        break;
    }
    case QEvent::Wheel: {
        // A usual wheel notch is 120, giving 15: turning away from the user widens the visible
        // time, turning towards the user narrows it.
        if (static_cast<QWheelEvent*>(event)->angleDelta().y() / 8 > 0)
            m_axle->doubleRange();
        else
            m_axle->halfRange();
        for (CTimePanelItem* row : m_items)
            row->update();
        updateHoverText();
        // Consuming the event keeps the list from scrolling while the wheel zooms.
        return true;
    }
    default:
        break;
    }
    // Presses, moves and releases continue to their target, so a click can still select the row in
    // the list.
    return QFrame::eventFilter(watched, event);
}
