#pragma once

#include <QString>

// The record plan page's pictures: the service switch, channel tiles, the period button, the lane
// legend and the copy list's tick marks.
bool paintRecordPlanPictures(const QString& skin);
