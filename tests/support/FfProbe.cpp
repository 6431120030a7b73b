/*
 * Runs ffprobe on a file and turns its key=value output into a ProbeResult, counting frames by
 * decoding the first video stream.
 */
#include "FfProbe.h"

#include <QProcess>
#include <QStandardPaths>

ProbeResult Probe(const QString& path)
{
    ProbeResult r;
    const QString ffprobe = QStandardPaths::findExecutable("ffprobe");
    if (ffprobe.isEmpty())
        return r;
    QProcess p;
    p.start(ffprobe,
            {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
             "stream=codec_name,width,height,nb_read_frames:format=duration", "-of", "default=nw=1", path});
    if (!p.waitForFinished(30000))
        return r;
    // Set once the program has ended, whatever its exit code; a file it cannot read shows in the
    // fields that keep their defaults, such as nFrames at -1.
    r.bRan = true;
    for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> kv = line.trimmed().split('=');
        // Lines without exactly one '=' are passed over.
        if (kv.size() != 2)
            continue;
        if (kv[0] == "codec_name")
            r.codec = QString::fromLatin1(kv[1]);
        else if (kv[0] == "width")
            r.nWidth = kv[1].toInt();
        else if (kv[0] == "height")
            r.nHeight = kv[1].toInt();
        else if (kv[0] == "nb_read_frames")
            r.nFrames = kv[1].toInt();
        else if (kv[0] == "duration")
            r.fDuration = kv[1].toDouble();
    }
    return r;
}
