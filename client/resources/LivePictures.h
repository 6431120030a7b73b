#pragma once

#include <QString>

// The live view's pictures: split buttons, its function buttons, the side toggle and the PTZ panel.
bool paintLiveViewPictures(const QString& skin);
