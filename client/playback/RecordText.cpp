/*
 * Turns record types, durations, file sizes and download positions into the texts and icon steps
 * shown for a record. The functions keep no state and can be called in any order; labels go
 * through the Qt translator, while size units are fixed.
 */
#include "playback/RecordText.h"

#include <QCoreApplication>

#include <iterator>

namespace {
constexpr int kSteps = 16;
constexpr int kRecordTextPerMille = 1000;
constexpr int kKiloPerMega = 1024;
constexpr int kKiloPerGiga = 1048576;

QString tr(const char* text)
{
    // The context must match the one in the QT_TRANSLATE_NOOP entries, or the lookup finds no
    // translation.
    return QCoreApplication::translate("CPlaybackRecordList", text);
}
} // namespace

namespace RecordText {

QString typeName(int type)
{
    static const char* const names[] = {QT_TRANSLATE_NOOP("CPlaybackRecordList", "All"),
                                        QT_TRANSLATE_NOOP("CPlaybackRecordList", "IO Alarm"),
                                        QT_TRANSLATE_NOOP("CPlaybackRecordList", "Motion Alarm"),
                                        QT_TRANSLATE_NOOP("CPlaybackRecordList", "Regular"),
                                        QT_TRANSLATE_NOOP("CPlaybackRecordList", "Manual")};
    if (type < 0 || type >= int(std::size(names)))
        return QString();
    return tr(names[type]);
}

QString duration(int64_t seconds)
{
    const auto s = static_cast<uint64_t>(seconds);
    // Smaller units are cut, not rounded: 7500 s gives 2 h 5 min, 7559 s as well.
    if (s >= 3600)
        return tr("%1 h %2 min").arg(s / 3600).arg((s / 60) % 60);
    if (s >= 60)
        return tr("%1 min").arg(s / 60);
    return tr("%1 s").arg(s);
}

QString size(int kiloBytes)
{
    // The limits are exclusive, so exactly 1024 still reads "1024KB".
    if (kiloBytes > kKiloPerGiga)
        return QString::asprintf("%0.1fGB", double(kiloBytes) / kKiloPerGiga);
    if (kiloBytes > kKiloPerMega)
        return QString::asprintf("%0.1fMB", double(kiloBytes) / kKiloPerMega);
    if (kiloBytes == 0)
        return QString();
    return QString("%1KB").arg(kiloBytes);
}

int timeDownloadStep(int position, int spanSeconds, int recordSeconds)
{
    const int64_t step = recordSeconds > 0 ? int64_t(spanSeconds) * kRecordTextPerMille / recordSeconds
                                           : int64_t(kRecordTextPerMille);
    for (int i = 1; i <= kSteps; ++i) {
        const int64_t c = int64_t(i - 1) * step;
        // Neighbouring steps share their border and the lower one wins: span 60 of 120 gives 500
        // per mille, so position 125 is step 4.
        if (c / kSteps <= position && position <= (c + step) / kSteps)
            return i;
    }
    return kSteps;
}

} // namespace RecordText
