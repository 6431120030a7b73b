#include "app/AppName.h"
#include "app/CrashHandling.h"
#include "ini/CMainIni.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Before anything else can fail.
    InstallCrashHandling();
    QApplication::setApplicationName(AppNameFromPath(QApplication::applicationFilePath()));
    // The first setting read, before any window exists, loads the cached ones.
    CMainIni::currentLanguage();
    return 0;
}
