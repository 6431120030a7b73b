#pragma once

#include <QWidget>

class QHBoxLayout;

// The cell widget that holds a table row's operation buttons side by side.
class CItemOperationWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CItemOperationWidget(QWidget* parent = nullptr);

    void appendSubWidget(QWidget* widget, int id);
    int id() const { return _nID; }

private:
    QHBoxLayout* _layout;
    int _nID = -1;
};
