#pragma once

#include <QString>

// The playback page's pictures: control buttons, record panel toggles and the record list's icons.
bool paintPlaybackPictures(const QString& skin);
