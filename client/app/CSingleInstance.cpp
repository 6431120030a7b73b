#include "app/CSingleInstance.h"

#include "CKorviPaths.h"

#include <QProcess>

CSingleInstance::CSingleInstance(const QString& appName)
    : m_lock(CKorviPaths::DataRoot() + QStringLiteral("/") + CKorviPaths::SafeFileName(appName) +
             QStringLiteral(".lock"))
{}

bool CSingleInstance::restart(const QString& program)
{
    release();
    return QProcess::startDetached(program, {});
}
