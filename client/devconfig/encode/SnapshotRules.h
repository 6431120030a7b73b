#pragma once

#include <QList>
#include <QString>

#include <cstdint>

// The snapshot page's rules for its values, apart from its controls.

// The resolution codes the page offers, smallest code first: those the channel's mask allows that
// are no larger than the stored one in the video standard (PAL or NTSC); a stored code outside the
// table offers every allowed one.
QList<int> SnapshotResolutionsOffered(int stored, bool pal, uint32_t mask);
// The name of a resolution code in the standard, to translate in the page's context; null past the table.
const char* SnapshotResolutionName(int code, bool pal);

// An interval the page offers: its text and its value in the record (a negative number of seconds, or
// the number of pictures a second).
struct SnapshotInterval
{
    QString text;
    int value;
};
// A camera's intervals or a recorder's.
QList<SnapshotInterval> SnapshotIntervals(bool camera);
