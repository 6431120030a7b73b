#pragma once

#include <QListView>

// The list of view projects: reports a right press on its current row.
class CMyListView : public QListView
{
    Q_OBJECT
public:
    explicit CMyListView(QWidget* parent = nullptr);

signals:
    void rightClicked(const QModelIndex&);

protected:
    void mousePressEvent(QMouseEvent* event) override;
};
