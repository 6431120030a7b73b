#include "DetachedStart.h"

#include "CFileDescriptor.h"

#include <QProcess>

#include <fcntl.h>
#include <unistd.h>

namespace {
// The input must fit the pipe at once: nobody reads it before the program runs.
constexpr qsizetype kMaxInput = 4096;

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}
} // namespace

bool StartDetachedWithInput(const QString& program, const QStringList& arguments, const QByteArray& input)
{
    if (input.size() > kMaxInput)
        return false;
    int fds[2] = {-1, -1};
    if (::pipe2(fds, O_CLOEXEC) != 0)
        return false;
    const CFileDescriptor readEnd(fds[0]);
    const CFileDescriptor writeEnd(fds[1]);
    if (!writeAll(writeEnd.fd(), input))
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The write end stays open until the start is over: opening a pipe without a writer would block.
    process.setStandardInputFile(QStringLiteral("/proc/self/fd/%1").arg(readEnd.fd()));
    return process.startDetached();
}
