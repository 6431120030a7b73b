#pragma once

#include <QTreeView>

// The tree of groups, devices and channels: reports clicks, flips check boxes by their strip and
// announces a drag of a connected device or channel.
class CDeviceTreeView : public QTreeView
{
    Q_OBJECT
public:
    CDeviceTreeView(QWidget* parent, int nType);

    void currentIndexChanged(const QModelIndex& index);
    int getCurrentIndexData(const QModelIndex& index);

signals:
    void leftClicked(const QModelIndex&);
    void rightClicked(const QModelIndex&);
    void checkChanged(const QModelIndex&);
    void triggerBackContext();
    void dragStart(long, int, int);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint startPos;
    long m_lCurDeviceID = 0;
    int m_nCurChannel = -1;
    bool m_bDragging = false;
    int _nType;
};

// The device and channel an item stands for: a channel its device and number, a connected device
// itself (channel 0 for an IP camera, -1 otherwise), anything else nothing (0, -1).
struct DeviceTreeTarget
{
    long device = 0;
    int channel = -1;
};
DeviceTreeTarget TargetOfItem(const QModelIndex& index);
