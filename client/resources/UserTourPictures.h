#pragma once

#include <QString>

// The client user and tour pages' pictures: the user icons, the logged-in user's tag, the slot that
// adds a card or a tile, and the idle video window.
bool paintUserAndTourPictures(const QString& skin);
