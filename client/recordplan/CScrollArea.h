#pragma once

#include <QScrollArea>

// The record plan's tile area: takes the channels dragged from the device tree.
class CScrollArea : public QScrollArea
{
    Q_OBJECT
public:
    explicit CScrollArea(QWidget* parent);

    static const char* const kMimeFormat;

signals:
    void addDevicePlanByDrag(long device, int channel);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
