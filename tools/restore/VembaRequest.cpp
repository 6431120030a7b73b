/*
 * Turns the raw arguments into a request: both folders are resolved first, the folder checks
 * compare those resolved paths, and the caller's request stays untouched unless the last check
 * passes.
 */
#include "VembaRequest.h"

#include "CDataFileCheck.h"
#include "CKorviPaths.h"

#include <QDir>
#include <QFileInfo>

namespace {
constexpr qsizetype kRequired = 2;
const QString kDefaultProgram = QStringLiteral("Korvi");

// The folder with links and ".." resolved, empty when it is no existing folder.
QString existingFolder(const QString& path)
{
    const QFileInfo info(path);
    return !path.isEmpty() && info.isDir() ? info.canonicalFilePath() : QString();
}
} // namespace

QString ParseVembaArguments(const QStringList& arguments, VembaRequest* request)
{
    if (arguments.size() < kRequired)
        return QStringLiteral("Vemba needs a backup folder and a user data folder.");
    const QString backup = existingFolder(arguments[0]);
    if (backup.isEmpty())
        return QStringLiteral("The backup folder does not exist: ") + arguments[0];
    const QString user = existingFolder(arguments[1]);
    // Resolved like the user folder, so the text comparison below still holds when the data root
    // is reached through a link.
    const QString users = existingFolder(CKorviPaths::DataRoot() + QStringLiteral("/data/users"));
    const QFileInfo userInfo(user);
    // Only a direct child passes: users/ann has the parent users, but users/ann/old has users/ann
    // and is refused, as is a link in users that leads elsewhere.
    if (user.isEmpty() || users.isEmpty() || userInfo.absolutePath() != users ||
        !CKorviPaths::IsSafeName(userInfo.fileName()))
        return QStringLiteral("The user data folder is not a user's folder of this program: ") + arguments[1];
    const QString refused = CDataFileCheck::BackupFolderProblem(backup, user);
    if (!refused.isEmpty())
        return refused;
    // Unlike the indexing above, value() gives an empty text when there is no third argument.
    const QString program = arguments.value(2);
    if (!program.isEmpty() && !CKorviPaths::IsSafeName(program))
        return QStringLiteral("The program to start again must be a name beside Vemba: ") + program;
    request->backupFolder = backup;
    request->userFolder = user;
    request->programName = program.isEmpty() ? kDefaultProgram : program;
    return QString();
}
