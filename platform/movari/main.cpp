// The updater stand-in: it downloads and installs nothing, it only records that it was started and
// with which arguments (download address, download folder, application name, program folder).
#include "CKorviPaths.h"

#include <QCoreApplication>
#include <QSaveFile>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QSaveFile record(CKorviPaths::DataRoot() + QStringLiteral("/movari-started.txt"));
    if (!record.open(QIODevice::WriteOnly))
        return 1;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (const QString& argument : arguments)
        record.write(argument.toUtf8() + '\n');
    return record.commit() ? 0 : 1;
}
