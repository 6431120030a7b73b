// Vemba, the data restore: started by Korvi's backup page with the backup folder, the user's data
// folder and the program's name, after which Korvi ends.
#include "PrivatePath.h"
#include "ToolTranslator.h"
#include "Vemba.h"
#include "VembaRequest.h"

#include <QApplication>
#include <QDebug>
#include <QIcon>
#include <QTranslator>

int main(int argc, char* argv[])
{
    CreateFilesOwnerOnly();
    QApplication app(argc, argv);
    VembaRequest request;
    const QString refused = ParseVembaArguments(QApplication::arguments().mid(1), &request);
    if (!refused.isEmpty()) {
        qWarning().noquote() << refused;
        return 2;
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Vemba/Backup.png")));

    QTranslator translator;
    InstallToolTranslator(&translator, QStringLiteral("Vemba"));

    Vemba dialog;
    // A notice that stays open after a failure ends the program when it is closed.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&dialog, &QDialog::finished, &app, [&dialog] {
        dialog.closedWhileWaiting();
        QApplication::exit(dialog.exitCode());
    });
    dialog.show();
    dialog.setBackupPath(request.backupFolder);
    dialog.setUserDataPath(request.userFolder);
    dialog.setAppName(request.programName);
    return QApplication::exec();
}
