#pragma once

#include "TempHome.h"

#include <QList>

class QWidget;

// The window manager's stacking order on the X display the test runs on.

// The managed windows from bottom to top; empty without xprop.
QList<quint64> Stacking();
// Whether the window manager stacks the upper window above the lower one.
bool StackedAbove(const QWidget* upper, const QWidget* lower);
// Whether a window manager that reports its stacking runs, as xprop reads it.
bool WindowManagerReports();

// A program run on an X display under a window manager, its main window restored maximised as the
// last session left it and no wizard.
class MaximisedOnX : public TempHome
{
protected:
    void SetUp() override;
};
