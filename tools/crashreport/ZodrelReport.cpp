/*
 * Builds the text of a crash report from the program's arguments, or an empty text when there are
 * too few.
 */
#include "ZodrelReport.h"

namespace {
constexpr qsizetype kRequired = 4;
}

QString ZodrelReportText(const QStringList& arguments)
{
    if (arguments.size() < kRequired)
        return QString();
    const QString newline = QStringLiteral("\n");
    QString report = QStringLiteral("App Version Info  ") + QString(42, QLatin1Char('*')) + newline;
    report += arguments[0] + newline;
    report += arguments[2] + newline;
    report += arguments[3] + newline;
    // Indexes 4 and 5 are optional: five arguments add one line here, six or more add two. Index 1
    // is left out.
    for (qsizetype i = 4; i < 6 && i < arguments.size(); ++i)
        report += arguments[i] + newline;
    report += newline;
    report += QStringLiteral("Exception Info  ") + QString(44, QLatin1Char('*')) + newline;
    if (arguments.size() > 6)
        report += arguments[6] + newline;
    return report;
}
