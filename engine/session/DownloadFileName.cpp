/*
 * Builds file names for downloads out of device names and checks that a name lands directly in its
 * folder. DownloadFileName joins the parts first and cleans the joined text last, so device name,
 * time and suffix all pass through SafeFileNamePart.
 */
#include "DownloadFileName.h"

#include <QDir>
#include <QFileInfo>

QString SafeFileNamePart(const QString& strText)
{
    static const QString kUnsafe = QStringLiteral("/\\:*?\"<>|");
    QString out = strText;
    // Replacement is one for one, so the length stays; a dot counts only at index 0, which turns
    // ".." into "_.".
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar c = out[i];
        if (c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control ||
            kUnsafe.contains(c) || (i == 0 && c == '.'))
            out[i] = '_';
    }
    return out;
}

QString DownloadTimeText(const QDateTime& time)
{
    // Fixed-width fields, so that no two times give one name.
    return time.toString(QStringLiteral("yyyyMMddHHmmss"));
}

QString DownloadFileName(const QString& strDevName, int nChannel, const QString& strTime,
                         const QString& strSuffix, bool bYuShi)
{
    QString name = bYuShi ? QString(strDevName).replace('.', '-') : strDevName;
    // Device "Cam.1" with channel 0 in the YuShi form starts "Cam-1_1_"; the suffix keeps its dot
    // because only the device name was changed.
    name += "_" + QString::number(nChannel + 1) + "_" + strTime + strSuffix;
    if (bYuShi)
        name.remove(' ');
    return SafeFileNamePart(name);
}

QString DownloadStreamSuffix(const QString& strRecordName)
{
    return strRecordName.endsWith(QLatin1String(".h265"), Qt::CaseInsensitive) ? QStringLiteral(".h265")
                                                                               : QStringLiteral(".h264");
}

bool PathInFolder(const QString& strFolder, const QString& strName, QString& strPath)
{
    if (strFolder.isEmpty() || strName.isEmpty() || strName == "." || strName == ".." ||
        strName.contains('/'))
        return false;
    const QString folder = QDir::cleanPath(strFolder);
    const QString path = QDir::cleanPath(folder + "/" + strName);
    // strPath is written only after this test passes.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return false;
    strPath = path;
    return true;
}
