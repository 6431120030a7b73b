/*
 * Builds the current user's folder path from the name the engine reports, refusing a name that
 * fails IsSafeName because it becomes part of the path.
 */
#include "core/UserFolder.h"

#include "core/CGlobalLogic.h"

#include "CKorviPaths.h"
#include "FixedText.h"

QString CurrentUserFolder()
{
    Olvar_UserInfo user{};
    if (CGlobalLogic::Instance()->getCurrentUser(&user) != 1)
        return QString();
    const QString name = ReadFixedText(user.name);
    if (!CKorviPaths::IsSafeName(name))
        return QString();
    return CKorviPaths::DataRoot() + QStringLiteral("/data/users/") + name;
}
