/*
 * Reads the window order by running xprop on the root window and compares two widgets by their
 * place in that list. The fixture writes the settings before a test starts the program.
 */
#include "WindowStacking.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QWidget>

namespace {
constexpr int kXpropBoundMs = 10000;
} // namespace

QList<quint64> Stacking()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    // False on a timeout and also when xprop cannot be started; both give an empty list.
    if (!xprop.waitForFinished(kXpropBoundMs))
        return {};
    QList<quint64> ids;
    const QString out = QString::fromLatin1(xprop.readAllStandardOutput());
    // Each hexadecimal id is taken in printed order, so 0x1a becomes 26.
    for (const QRegularExpressionMatch& m :
         QRegularExpression(QStringLiteral("0x([0-9a-f]+)")).globalMatch(out))
        ids.append(m.captured(1).toULongLong(nullptr, 16));
    return ids;
}

bool StackedAbove(const QWidget* upper, const QWidget* lower)
{
    const QList<quint64> ids = Stacking();
    const qsizetype up = ids.indexOf(quint64(upper->winId()));
    const qsizetype low = ids.indexOf(quint64(lower->winId()));
    // A window missing from the list has index -1 and is above nothing, nor is anything above it.
    return up >= 0 && low >= 0 && up > low;
}

bool WindowManagerReports()
{
    QProcess probe;
    probe.start(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    return probe.waitForFinished(kXpropBoundMs) && probe.exitCode() == 0;
}

void MaximisedOnX::SetUp()
{
    TempHome::SetUp();
    ASSERT_EQ(qgetenv("QT_QPA_PLATFORM"), QByteArray("xcb")) << "the test runs on an X display";
    ASSERT_FALSE(qgetenv("DISPLAY").isEmpty()) << "the test runs on an X display";
    ASSERT_TRUE(WindowManagerReports()) << "xprop is needed to read the stacking";
    QFile config(home() + QStringLiteral("/config.ini"));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[GUI]\nshowwizard=false\nwindowstatus=2\n");
}
