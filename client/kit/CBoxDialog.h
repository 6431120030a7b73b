#pragma once

#include <QDialog>

// A frameless box dialog: the painted title band, rounded corners and moving by any free spot.
class CBoxDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CBoxDialog(QWidget* parent, Qt::WindowFlags flags = Qt::Dialog | Qt::FramelessWindowHint);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
