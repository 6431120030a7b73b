// The operator session: Korvi itself, with a scripted operator at its keyboard. The local
// administrator's password, or the cloud account's, comes on standard input.
// Usage: korvi_operator --screens <folder> --devices <count> (--devsim <pid> | --cloud <account> | --brief |
//        --onvif <pid>)
// The full walk asks the demo devsim of that process for motion alarms; the ONVIF walk asks that ONVIF
// devsim, and reads its cameras' password from a second line of standard input.
#include "COperatorSession.h"

#include "app/KorviMain.h"

#include <QApplication>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

int main(int argc, char* argv[])
{
    COperatorSession::Options options;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--brief") == 0) {
            options.brief = true;
            continue;
        }
        if (i + 1 >= argc)
            break;
        if (std::strcmp(argv[i], "--screens") == 0)
            options.screens = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--devices") == 0)
            options.devices = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--cloud") == 0)
            options.cloudUser = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--devsim") == 0)
            options.devsim = static_cast<pid_t>(std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--onvif") == 0)
            options.onvifDevsim = static_cast<pid_t>(std::atoi(argv[i + 1]));
        ++i;
    }
    // The full walk signals devsim: a pid of 0 or below would reach a whole process group.
    const bool onvifWalk = options.onvifDevsim != 0;
    const bool fullWalk = !options.brief && options.cloudUser.isEmpty() && !onvifWalk;
    if (options.screens.isEmpty() || (fullWalk && options.devsim <= 0) ||
        (onvifWalk && options.onvifDevsim < 0)) {
        std::fprintf(stderr, "usage: korvi_operator --screens <folder> --devices <count> (--devsim <pid> | "
                             "--cloud <account> | --brief | --onvif <pid>)\n");
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);
    options.password = QByteArray::fromStdString(password);
    if (onvifWalk) {
        std::getline(std::cin, password);
        options.cameraPassword = QByteArray::fromStdString(password);
    }
    // Only the program's own name reaches the application object.
    int programArgc = 1;
    KorviMain(programArgc, argv, [&options] { new COperatorSession(options, qApp); });
    if (!COperatorSession::passed())
        return 1;
    // The program has ended; its log file is read as it was left on disk.
    QCoreApplication check(programArgc, argv);
    if (!COperatorSession::logoutLogged()) {
        std::fprintf(stderr, "operator: failed: the logout was not written to the operator's log\n");
        return 1;
    }
    std::printf("operator: the logout reached the operator's log\n");
    return 0;
}
