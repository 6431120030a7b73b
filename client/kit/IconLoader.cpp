/*
 * Searches the general image folder before its win subfolder, so a name found in both comes from
 * the first.
 */
#include "kit/IconLoader.h"

#include <QFile>

QIcon createIconSet(const QString& name)
{
    for (const QString& folder :
         {QStringLiteral(":/Resources/images/"), QStringLiteral(":/Resources/images/win/")}) {
        if (QFile::exists(folder + name))
            return QIcon(folder + name);
    }
    return QIcon();
}

QIcon emptyIcon()
{
    return QIcon(QStringLiteral(":/Resources/images/empty.png"));
}
