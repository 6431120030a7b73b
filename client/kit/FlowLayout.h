/*
 * Implements Qt's layout interface for wrapping rows, where the height needed depends on the width
 * given. Items are kept in the order added, which is also the order of placement.
 */
#pragma once

#include <QLayout>
#include <QList>
#include <QStyle>

// Places items left to right and wraps them into further rows when the width runs out.
class FlowLayout : public QLayout
{
public:
    FlowLayout(QWidget* parent, int margin = -1, int hSpacing = -1, int vSpacing = -1);
    explicit FlowLayout(int margin = -1, int hSpacing = -1, int vSpacing = -1);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int horizontalSpacing() const;
    int verticalSpacing() const;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    int count() const override { return int(itemList.size()); }
    QLayoutItem* itemAt(int index) const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect& rect) override;
    // Only a lower bound; the height for a real width comes from heightForWidth.
    QSize sizeHint() const override { return minimumSize(); }
    QLayoutItem* takeAt(int index) override;

private:
    // Returns the height used, margins included; with testOnly set no item is moved.
    int doLayout(const QRect& rect, bool testOnly) const;
    int smartSpacing(QStyle::PixelMetric pm) const;

    QList<QLayoutItem*> itemList;
    // A negative gap means none was chosen, and smartSpacing is asked.
    int m_hSpace;
    int m_vSpace;
};
