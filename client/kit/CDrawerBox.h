#pragma once

#include "kit/CMyToolButton.h"

#include <QFrame>
#include <QList>
#include <QMap>

class QVBoxLayout;

// A header of the drawer box; a press asks the box to open it and does not toggle it by itself.
class CDrawerBoxItem : public CMyToolButton
{
    Q_OBJECT
public:
    CDrawerBoxItem(const QString& text, QWidget* page);
    explicit CDrawerBoxItem(QWidget* parent = nullptr);

    void setAlignment(Qt::Alignment align) { m_align = align; }

signals:
    void pressed(CDrawerBoxItem* item);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::Alignment m_align = Qt::AlignCenter;
};

// An accordion: a column of headers, each followed by its page; opening one header closes the other.
class CDrawerBox : public QFrame
{
    Q_OBJECT
public:
    explicit CDrawerBox(QWidget* parent = nullptr);

    CDrawerBoxItem* addItem(const QString& text, QWidget* page);
    void addItem(CDrawerBoxItem* item);
    void removeItem(CDrawerBoxItem* item);
    int currentIndex() const;
    CDrawerBoxItem* currentItem() const { return m_currentitem; }
    CDrawerBoxItem* item(int index) const { return m_items.value(index); }
    int count() const { return int(m_items.size()); }
    void setSizeConstraint(QLayout::SizeConstraint constraint);
    void setItemAlignment(Qt::Alignment align);
    void setTextAlignment(Qt::Alignment align) { m_align = align; }
    QSize sizeHint() const override { return QSize(200, 200); }

signals:
    void currentItemChanging(CDrawerBoxItem* item);
    void currentItemChanging(int index);
    void currentItemChanged(CDrawerBoxItem* item);
    void currentItemChanged(int index);

public slots:
    virtual void setCurrentItem(int index);
    virtual void setCurrentItem(CDrawerBoxItem* item);

protected:
    // Headers and pages in order; a derived drawer may place a widget of its own between them.
    QVBoxLayout* drawerLayout() const { return m_layout; }

private:
    QWidget* pageOf(CDrawerBoxItem* item) const;

    QVBoxLayout* m_layout;
    QList<CDrawerBoxItem*> m_items;
    QMap<int, QWidget*> m_widgets;
    CDrawerBoxItem* m_currentitem = nullptr;
    QWidget* m_currentWidget = nullptr;
    Qt::Alignment m_align = Qt::AlignCenter;
};
