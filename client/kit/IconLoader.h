#pragma once

#include <QIcon>
#include <QString>

// Finds an icon by file name among the program's built-in pictures; empty when there is none.
QIcon createIconSet(const QString& name);
QIcon emptyIcon();
