#pragma once

#include <QString>

// The e-map's pictures: marker icons, the view's move and zoom panel, the overview's toggle (program
// resources under "images"), and the map tree icon and marker remove control of the skin.
bool paintMapPictures(const QString& skin, const QString& kit);
