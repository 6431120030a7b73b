/*
 * Picks one tool's translation file by the configured language and installs it for the whole
 * application.
 */
#include "ToolTranslator.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"

#include <QCoreApplication>
#include <QTranslator>

void InstallToolTranslator(QTranslator* translator, const QString& tool)
{
    const CIniSettings config(CKorviPaths::DataRoot() + QStringLiteral("/config.ini"));
    const QString language = config.value(QStringLiteral("Local/Language")).toString();
    // The language becomes part of a file path, so only a name that passes IsSafeName is used.
    if (CKorviPaths::IsSafeName(language) &&
        translator->load(CKorviPaths::ResourcePath(QStringLiteral("translations/") + tool + QLatin1Char('/') +
                                                   language + QStringLiteral(".qm"))))
        QCoreApplication::installTranslator(translator);
}
