#pragma once

#include "playback/CTimeScale.h"

#include <QColor>
#include <QDateTime>
#include <QFrame>
#include <QList>
#include <QPair>
#include <QPoint>

class QTreeWidget;
class QTreeWidgetItem;

// One painted span of a row.
struct TimeItemSection
{
    QPair<QDateTime, QDateTime> timePair;
    QColor color;
};

// The time axis across the top of the timeline: labels of the visible span of one day.
class CTimeAxle : public QFrame
{
    Q_OBJECT

public:
    explicit CTimeAxle(QWidget* parent);

    const CTimeScale& scale() const { return m_scale; }
    int timeToPixel(const QDateTime& t) const { return m_scale.timeToPixel(t); }
    QDateTime pixelToTime(int x) const { return m_scale.pixelToTime(x); }
    void updateAxle(double dx);
    void doubleRange();
    void halfRange();
    void setDate(const QDate& date);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    CTimeScale m_scale;
};

// One row of the timeline: record spans and the play cursor.
class CTimePanelItem : public QFrame
{
    Q_OBJECT

public:
    CTimePanelItem(const QString& label, int index, CTimeAxle* axle, QWidget* parent);

    int index() const { return m_index; }
    const QList<TimeItemSection>& times() const { return m_times; }
    const QDateTime& currentTime() const { return nCurrentTime; }
    void addTime(const QDateTime& begin, const QDateTime& end, const QColor& color);
    void addHighlight(const QDateTime& begin, const QDateTime& end);
    void clearRect();
    void clearHighlight();
    void setCurrentTime(const QDateTime& time);
    // Where the cursor is drawn; a row without a cursor time shows 00:00:01 of the axis day.
    QDateTime cursorTime() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<TimeItemSection> m_times;
    QList<TimeItemSection> m_highLight;
    QDateTime nCurrentTime;
    CTimeAxle* m_axle;
    int m_index;
    QColor m_linColor = Qt::red;
};

// The timeline: an axis over a list of labelled rows. Dragging pans, the wheel zooms, a click on a
// row reports the time under the mouse for that row.
class CTimePanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kAxleHeight = 40;
    static constexpr int kClickSlop = 5;

    explicit CTimePanel(QWidget* parent = nullptr);

    CTimeAxle* axle() const { return m_axle; }
    QTreeWidget* rowList() const { return m_scrollArea; }
    CTimePanelItem* item(int row) const;
    QString itemText(int row) const;
    void addItem(const QString& label);
    void setItems(int count);
    void setItems(const QStringList& labels);
    void setItemExtentText(int row, const QString& text);
    void setDate(const QDate& date);
    int itemCount() const { return int(m_items.size()); }
    int currentIndex() const;
    void setItemTextWidth(int width);
    QDateTime pixelToTime(int x) const;

public slots:
    void clear(int row);
    void clear() { clear(-1); }
    void addTime(int row, const QDateTime& begin, const QDateTime& end, const QColor& color);
    void clearHighlight(int row);
    void clearHighlight() { clearHighlight(-1); }
    void addHighlight(int row, const QDateTime& begin, const QDateTime& end);
    void setCurrentTime(int row, const QDateTime& time);
    void setCurrentRow(int row);
    void onCurrentChuanged(QTreeWidgetItem* item);

signals:
    void currentTimeChanged(int row, QDateTime time);
    void currentRowChanged(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    bool validRow(int row) const { return row >= 0 && row < m_items.size(); }
    int labelWidth() const;
    void updateHoverText();

    CTimeAxle* m_axle;
    QTreeWidget* m_scrollArea;
    QList<CTimePanelItem*> m_items;
    QList<QString> m_itemLabels;
    QPoint m_startMousePos;
    double m_mouseoffet = 0;
    QPoint m_mousePos;
    QString m_mouseTime;
    bool m_bPaint = false;
};
