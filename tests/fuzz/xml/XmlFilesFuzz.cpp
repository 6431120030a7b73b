// Every XML file of the engine loaded from the input, as a crafted or damaged file would be; a backup
// task that loads, given names made of the input, must save to a file that loads again.
#include "xml/CXmlBackUpManager.h"
#include "xml/CXmlBackupPeriodTimeManager.h"
#include "xml/XMLAlarmLink.h"
#include "xml/XMLDriveManage.h"
#include "xml/XMLMonitorScheme.h"
#include "xml/XMLUserInfo.h"
#include "xml/XMLUserList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {
QByteArray g_path;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// Names from the input, which loaded and so is UTF-8, and from the input with the top bit of each
// byte flipped, which seldom is: the file saved must load again, and a UTF-8 name come back whole.
void SaveAndReload(CXmlBackUpManager& task, const QByteArray& input)
{
    QByteArray flipped = input;
    for (char& c : flipped)
        c = char(c ^ 0x80);
    task.SetTaskName(input.constData());
    task.addChannel(1, 2, flipped.constData(), 3);
    const QByteArray name = task.GetTaskName();
    Check(task.saveFile() == 0);
    CXmlBackUpManager back;
    Check(back.loadFile(g_path.constData()) == 0);
    Check(name == back.GetTaskName());
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // On a memory file system when there is one: a disk's file system writes the file back on every
    // truncation, which cost most of a run.
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    const QString base = shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    static QTemporaryDir dir(base + QStringLiteral("/korvi-fuzz-XXXXXX"));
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
    CXmlBackupPeriodTimeManager().loadFile(path);
    XMLDriveManage().loadFile(path);
    XMLMonitorScheme().loadFile(path);
    XMLUserInfo().loadFile(path);
    XMLUserList().loadFile(path);
    // Last, as the save writes over the input.
    CXmlBackUpManager task;
    if (task.loadFile(path) == 0)
        SaveAndReload(task, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    return 0;
}
