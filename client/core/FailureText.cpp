#include "core/FailureText.h"

#include "core/CGlobalLogic.h"

#include <QCoreApplication>

QString FailureText(const QString& failure, int code)
{
    const QString reason = CGlobalLogic::parseError(code);
    // Codes the engine has no reason for all read alike; they add nothing to the failure.
    if (code >= 0 || reason == CGlobalLogic::parseError(0))
        return failure;
    return QCoreApplication::translate("CGlobalLogic", "%1: %2").arg(failure, reason);
}
