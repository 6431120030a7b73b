#pragma once

#include <QString>

// The face panels' pictures: one face icon per attribute set (male, glasses, smiling, hat) in the
// program's face folder, and the face tip's background.
bool paintFacePictures(const QString& skin, const QString& faces);
