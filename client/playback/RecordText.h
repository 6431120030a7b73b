#pragma once

#include <QString>

#include <cstdint>

// Texts and small sums of the record views that need no widget.
namespace RecordText {

// The translated name of a record type 0..4, empty for any other value.
QString typeName(int type);
// "2Hours5Minutes", "3Minutes" or "45Seconds".
QString duration(int64_t seconds);
// "2.5MB" from a size in KB; empty for 0.
QString size(int kiloBytes);
// The step 1..16 of the download-by-time progress icon at a position in per mille, for a span of
// `spanSeconds` out of a record of `recordSeconds`. A record without length counts as one whole span.
int timeDownloadStep(int position, int spanSeconds, int recordSeconds);

} // namespace RecordText
