/*
 * Reports its two own formats as present, besides those actually set.
 */
#include "emap/MyMimeData.h"

MyMimeData::MyMimeData() : myFormats{QStringLiteral("mydata"), QStringLiteral("id")} {}

bool MyMimeData::hasFormat(const QString& mimetype) const
{
    return myFormats.contains(mimetype, Qt::CaseSensitive) || QMimeData::hasFormat(mimetype);
}
