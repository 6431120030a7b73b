// The operator session: Korvi itself, with a scripted operator at its keyboard. The local
// administrator's password comes on standard input.
// Usage: korvi_operator --screens <folder> --devices <count>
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
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--screens") == 0)
            options.screens = QString::fromLocal8Bit(argv[i + 1]);
        else if (std::strcmp(argv[i], "--devices") == 0)
            options.devices = std::atoi(argv[i + 1]);
    }
    if (options.screens.isEmpty()) {
        std::fprintf(stderr, "usage: korvi_operator --screens <folder> --devices <count>\n");
        return 2;
    }
    std::string password;
    std::getline(std::cin, password);
    options.password = QByteArray::fromStdString(password);
    // Only the program's own name reaches the application object.
    int programArgc = 1;
    KorviMain(programArgc, argv, [&options] { new COperatorSession(options, qApp); });
    return COperatorSession::passed() ? 0 : 1;
}
