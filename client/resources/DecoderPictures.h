#pragma once

#include <QString>

// The decoder bar's buttons: save a scheme, save it under a new name, add a tour plan.
bool paintDecoderPictures(const QString& skin);
