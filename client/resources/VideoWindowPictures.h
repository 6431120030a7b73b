#pragma once

#include <QString>

// The video windows' pictures: the live cell's title bar buttons, the grid tool bar's buttons and split
// backgrounds, the PTZ pointing cursors (program resources under "resources/images", drawn at 1x and
// 2x), the fisheye VR tool buttons of the skin and the kit's empty icon.
bool paintVideoWindowPictures(const QString& skin, const QString& kit);
