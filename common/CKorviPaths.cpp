#include "CKorviPaths.h"

#include "PrivatePath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {
QString programDirFromProc()
{
    const QFileInfo exe(QStringLiteral("/proc/self/exe"));
    return exe.exists() ? QFileInfo(exe.symLinkTarget()).absolutePath() : QDir::currentPath();
}

bool isWritableDir(const QString& dir)
{
    return !dir.isEmpty() && ::access(QFile::encodeName(dir).constData(), W_OK) == 0;
}
} // namespace

QString CKorviPaths::ProgramDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return programDirFromProc();
}

QString CKorviPaths::DataRoot()
{
    QString root = qEnvironmentVariable("KORVI_HOME");
    if (root.isEmpty()) {
        const QString program = ProgramDir();
        if (isWritableDir(program))
            root = program;
        else
            root = QDir::homePath() + QStringLiteral("/.local/share/Korvi");
    }
    // Readable by its owner only when the program makes it.
    if (!QFileInfo::exists(root))
        MakePrivatePath(root);
    return QDir::cleanPath(root);
}

QString CKorviPaths::ResourcePath(const QString& relative)
{
    const QString beside = ProgramDir() + QLatin1Char('/') + relative;
    if (QFileInfo::exists(beside))
        return beside;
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
    for (QChar& c : out) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    }
    out.replace(QLatin1String(".."), QLatin1String("__"));
    return out.isEmpty() ? QStringLiteral("_") : out;
}
