/*
 * Picks the folder for the program's data and turns outside text into names fit for a path.
 * ChooseDataRoot holds the rules and takes its inputs as arguments; DataRoot feeds it the
 * environment and makes the folder when it is missing. ResourcePath builds on both the program's
 * folder and this root.
 */
#include "CKorviPaths.h"

#include "PrivatePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// Qt's applicationDirPath needs an application object; the kernel's link to the running program
// works before there is one.
QString programDirFromProc()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.exists() ? QFileInfo(exe.symLinkTarget()).absolutePath() : QDir::currentPath();
}

} // namespace

QString CKorviPaths::ProgramDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return programDirFromProc();
}

QString CKorviPaths::ChooseDataRoot(const QString& korviHome, const QString& programDir,
                                    const QString& xdgDataHome, const QString& home)
{
    if (!korviHome.isEmpty())
        return QDir::cleanPath(korviHome);
    // The install folder is never written unless its owner asked for the portable layout.
    if (QFileInfo::exists(programDir + QStringLiteral("/portable")))
        return QDir::cleanPath(programDir);
    // A relative XDG_DATA_HOME is invalid and ignored, as the base directory rules say.
    const QString data =
        QDir::isAbsolutePath(xdgDataHome) ? xdgDataHome : home + QStringLiteral("/.local/share");
    // With home /home/u and XDG_DATA_HOME empty or "data", this gives /home/u/.local/share/Korvi.
    return QDir::cleanPath(data + QStringLiteral("/Korvi"));
}

QString CKorviPaths::DataRoot()
{
    const QString root = ChooseDataRoot(qEnvironmentVariable("KORVI_HOME"), ProgramDir(),
                                        qEnvironmentVariable("XDG_DATA_HOME"), QDir::homePath());
    // Readable by its owner only when the program makes it.
    if (!QFileInfo::exists(root))
        MakePrivatePath(root);
    return root;
}

QString CKorviPaths::ResourcePath(const QString& relative)
{
    const QString beside = ProgramDir() + QLatin1Char('/') + relative;
    if (QFileInfo::exists(beside))
        return beside;
    // Not tested for existence, so the caller may get a path with no file behind it.
    return DataRoot() + QLatin1Char('/') + relative;
}

bool CKorviPaths::IsSafeName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString CKorviPaths::SafeFileName(const QString& text)
{
    QString out = text;
    // "a/../b" first becomes "a_.._b" and then "a____b". Different texts can give the same name,
    // as "a/b" and "a_b" do.
    for (QChar& c : out) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    out.replace(QLatin1String(".."), QLatin1String("__"));
    return out.isEmpty() ? QStringLiteral("_") : out;
}
