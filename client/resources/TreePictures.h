#pragma once

#include <QString>

// The device tree's pictures (recorders, cameras, channels, views) and the device list's row buttons.
bool paintTreePictures(const QString& skin);
