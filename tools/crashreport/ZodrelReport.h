#pragma once

#include <QStringList>

// The report Zodrel shows from its arguments (those after the program name): version lines from
// arguments 1, 3, 4 and, when given, 5 and 6; then the exception text of argument 7 when given.
// Empty when fewer than four arguments are given.
QString ZodrelReportText(const QStringList& arguments);
