#pragma once

class QWidget;

// Small windows open in the middle of the whole desktop.
void centerOnDesktop(QWidget* window);
// The whole virtual desktop's geometry.
class QRect;
QRect desktopGeometry();
// Floating panels keep to the middle of the default screen's available area.
void centerOnAvailableArea(QWidget* window);
