// Every XML file of the engine loaded from the input, as a crafted or damaged file would be.
#include "xml/CXmlBackUpManager.h"
#include "xml/CXmlBackupPeriodTimeManager.h"
#include "xml/XMLAlarmLink.h"
#include "xml/XMLDriveManage.h"
#include "xml/XMLMonitorScheme.h"
#include "xml/XMLUserInfo.h"
#include "xml/XMLUserList.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
QByteArray g_path;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    static QTemporaryDir dir;
    if (!dir.isValid())
        std::abort();
    g_path = dir.filePath(QStringLiteral("input.xml")).toLocal8Bit();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    {
        QFile file(QString::fromLocal8Bit(g_path));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    const char* path = g_path.constData();
    XMLAlarmLink().loadFile(path);
    CXmlBackUpManager().loadFile(path);
    CXmlBackupPeriodTimeManager().loadFile(path);
    XMLDriveManage().loadFile(path);
    XMLMonitorScheme().loadFile(path);
    XMLUserInfo().loadFile(path);
    XMLUserList().loadFile(path);
    return 0;
}
