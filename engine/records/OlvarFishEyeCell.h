#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>

// The widget of a play window that shows fisheye pictures implements this. The engine finds it from the
// window handle it was given (the handle's widget, cast to this interface) and reaches the cell only
// through it. Every call is made on the GUI thread.
class IOlvarFishEyeCell
{
public:
    virtual ~IOlvarFishEyeCell() = default;

    // The lens type, mount and shape of the fisheye the cell shows; all 0 once none is shown.
    virtual void ShowFishType(int nLensType, int nMount, int nShape) = 0;
    // Calls fn on the GUI thread with each mount and shape chosen in the cell, until the connection is
    // dropped or the context goes.
    virtual QMetaObject::Connection OnMountAndShape(QObject* context,
                                                    std::function<void(int nMount, int nShape)> fn) = 0;
    // Likewise with each mouse event on the cell's picture: its kind, position and value.
    virtual QMetaObject::Connection OnMouse(QObject* context,
                                            std::function<void(int nKind, int x, int y, int nValue)> fn) = 0;
};

#define IOlvarFishEyeCell_iid "org.korvi.Olvar.FishEyeCell"
Q_DECLARE_INTERFACE(IOlvarFishEyeCell, IOlvarFishEyeCell_iid)
