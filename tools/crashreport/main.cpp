// Zodrel, the crash report: started by Korvi's crash handler with seven arguments.
#include "CKorviPaths.h"
#include "PrivatePath.h"
#include "ToolTranslator.h"
#include "Zodrel.h"
#include "ZodrelReport.h"

#include <QApplication>
#include <QIcon>
#include <QTranslator>

int main(int argc, char* argv[])
{
    CreateFilesOwnerOnly();
    QApplication app(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    const QString report = ZodrelReportText(arguments);
    // Without its arguments there is nothing to show, and no window could end the program.
    if (report.isEmpty())
        return 2;
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/Resources/bug.png")));

    QTranslator translator;
    InstallToolTranslator(&translator, QStringLiteral("Zodrel"));

    Zodrel dialog;
    // Only the Korvi beside this program is restarted; the first argument is shown, never run.
    dialog.setAppFatalInfo(CKorviPaths::ProgramDir() + QStringLiteral("/Korvi"), report);
    dialog.show();
    return QApplication::exec();
}
