/*
 * Turns run and record state numbers into the label texts: a fixed beginning, a space and a phrase
 * for the state, each translated separately.
 */
#include "recordplan/HevloStates.h"

#include <QCoreApplication>

namespace {
// Free functions have no tr(), so the context is named by hand. The phrases must be filed under
// CHevloWidget in the translations; one that is not found comes back as the source text.
QString word(const char* text)
{
    return QCoreApplication::translate("CHevloWidget", text);
}
} // namespace

QString HevloStates::runText(int state, const QStringList& missingDrives)
{
    QString status;
    switch (state) {
    case Hevlo_RunType_UnStart:
        status = word("is not started");
        break;
    case Hevlo_RunType_Start:
        status = word("start");
        break;
    case Hevlo_RunType_Starting:
        status = word("logging in");
        break;
    case Hevlo_RunType_LoginFailed:
        status = word("login failed");
        break;
    case Hevlo_RunType_Running_NoPower:
        status = word("is running") + QStringLiteral(" (") + word("no power") + QLatin1Char(')');
        break;
    case Hevlo_RunType_Running:
        status = word("is running");
        break;
    case Hevlo_RunType_Stopping:
        status = word("is stopping");
        break;
    case Hevlo_RunType_Stop:
        status = word("has stopped");
        break;
    // An empty list asks the user to choose a drive. With drives D and E the phrase is "is running
    // (record drive missing: D, E)"; a translation must keep the %1 for the names to appear.
    case Hevlo_RunType_Running_NoDisk:
        status = word("is running") + QStringLiteral(" (") +
                 (missingDrives.isEmpty()
                      ? word("no record drive, choose one on Disk Set")
                      : word("record drive missing: %1").arg(missingDrives.join(QStringLiteral(", ")))) +
                 QLatin1Char(')');
        break;
    // Returns before the beginning is added, so an unknown state gives an empty text and not a
    // bare "Run status".
    default:
        return QString();
    }
    return word("Run status") + QLatin1Char(' ') + status;
}

QString HevloStates::recordText(int state)
{
    QString status;
    switch (state) {
    // Start reads the same as UnStart here, while runText has a separate word for it.
    case Hevlo_RecordType_UnStart:
    case Hevlo_RecordType_Start:
        status = word("is not started");
        break;
    case Hevlo_RecordType_Starting:
        status = word("is starting");
        break;
    case Hevlo_RecordType_Recording:
        status = word("is recording");
        break;
    case Hevlo_RecordType_Stopping:
        status = word("is stopping");
        break;
    case Hevlo_RecordType_Stop:
        status = word("has stopped");
        break;
    default:
        return QString();
    }
    return word("Record function") + QLatin1Char(' ') + status;
}
