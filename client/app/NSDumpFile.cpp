#include "NSDumpFile.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <vector>

namespace NSDumpFile {
namespace {

constexpr int kNSDumpFileSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr std::size_t kExceptionTextSize = 128;
constexpr int kMaxFrames = 64;
// Big enough for the handler and backtrace() even when the crash was a stack overflow.
constexpr std::size_t kAltStackSize = 256 * 1024;
constexpr int kCrashExitCode = -1;

// All prepared at installation; the handler only reads them. Never destroyed, since a crash may come
// after the static destructors have run (a fault or a sanitizer's abort at exit).
struct SPrepared
{
    std::vector<char> dumpPath;
    std::vector<char> program;
    std::vector<std::vector<char>> arguments;
    std::vector<char*> argv;
    std::vector<char> altStack;
};
SPrepared* g_prepared = nullptr;
char g_exceptionText[kExceptionTextSize];
// The thread that reports the crash; 0 until one does. Lock-free, so the handler may use it.
std::atomic<pid_t> g_reporter{0};
static_assert(std::atomic<pid_t>::is_always_lock_free);

std::vector<char> Terminated(const QByteArray& text)
{
    std::vector<char> out(text.begin(), text.end());
    out.push_back('\0');
    return out;
}

// snprintf is not async-signal-safe.
std::size_t AppendText(char* out, std::size_t used, const char* text)
{
    while (*text && used + 1 < kExceptionTextSize)
        out[used++] = *text++;
    out[used] = '\0';
    return used;
}

std::size_t AppendHex(char* out, std::size_t used, uintptr_t value)
{
    char digits[2 * sizeof value + 1];
    std::size_t n = 0;
    do {
        digits[n++] = "0123456789abcdef"[value & 0xF];
        value >>= 4;
    } while (value);
    char reversed[sizeof digits];
    for (std::size_t i = 0; i < n; ++i)
        reversed[i] = digits[n - 1 - i];
    reversed[n] = '\0';
    return AppendText(out, used, reversed);
}

uintptr_t InstructionAddress(void* context)
{
#if defined(__x86_64__)
    return static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return static_cast<uintptr_t>(static_cast<ucontext_t*>(context)->uc_mcontext.pc);
#else
    (void)context;
    return 0;
#endif
}

void WriteAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
}

// One report per crash: a thread that faults while another reports waits for the process to end, and
// a fault inside the report itself ends the process at once.
void BecomeReporter()
{
    const auto self = static_cast<pid_t>(::syscall(SYS_gettid));
    pid_t none = 0;
    if (g_reporter.compare_exchange_strong(none, self))
        return;
    if (none == self)
        ::_exit(kCrashExitCode);
    for (;;)
        ::pause();
}

void NSDumpFileHandler(int signal, siginfo_t* info, void* context)
{
    BecomeReporter();
    std::size_t used = AppendText(g_exceptionText, 0, "Exception Code:0x");
    used = AppendHex(g_exceptionText, used, static_cast<uintptr_t>(signal));
    used = AppendText(g_exceptionText, used, "\nException Address:0x");
    used = AppendHex(g_exceptionText, used, InstructionAddress(context));
    used = AppendText(g_exceptionText, used, "\nParam:0x");
    AppendHex(g_exceptionText, used, reinterpret_cast<uintptr_t>(info->si_addr));

    // A file that cannot be written is passed over; the report still follows.
    const SPrepared& prepared = *g_prepared;
    const int fd = ::open(prepared.dumpPath.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        WriteAll(fd, g_exceptionText, std::strlen(g_exceptionText));
        WriteAll(fd, "\n\n", 2);
        void* frames[kMaxFrames];
        ::backtrace_symbols_fd(frames, ::backtrace(frames, kMaxFrames), fd);
        ::close(fd);
    }
    if (prepared.program.size() > 1 && ::fork() == 0) {
        ::setsid();
        ::execv(prepared.program.data(), prepared.argv.data());
        ::_exit(127);
    }
    ::_exit(kCrashExitCode);
}

} // namespace

bool RunCrashHandler(const QByteArray& dumpPath, const QByteArray& reportProgram,
                     const QList<QByteArray>& arguments)
{
    if (!g_prepared)
        g_prepared = new SPrepared;
    SPrepared& prepared = *g_prepared;
    prepared.dumpPath = Terminated(dumpPath);
    prepared.program = Terminated(reportProgram);
    prepared.arguments.clear();
    prepared.arguments.push_back(Terminated(reportProgram));
    for (const QByteArray& argument : arguments)
        prepared.arguments.push_back(Terminated(argument));
    prepared.argv.clear();
    for (std::vector<char>& argument : prepared.arguments)
        prepared.argv.push_back(argument.data());
    g_exceptionText[0] = '\0';
    prepared.argv.push_back(g_exceptionText);
    prepared.argv.push_back(nullptr);

    // backtrace() loads its unwinder on first use, which must not happen inside the handler.
    void* warmUp[1];
    ::backtrace(warmUp, 1);

    // Made once: a stack the thread was given must never be freed.
    if (prepared.altStack.empty())
        prepared.altStack.assign(kAltStackSize, 0);
    stack_t stack{};
    stack.ss_sp = prepared.altStack.data();
    stack.ss_size = prepared.altStack.size();
    if (::sigaltstack(&stack, nullptr) != 0)
        return false;

    struct sigaction action
    {};
    action.sa_sigaction = &NSDumpFileHandler;
    // Stays installed: a second thread's fault must reach the handler, not end the process unreported.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    bool ok = true;
    for (const int signal : kNSDumpFileSignals)
        ok = ::sigaction(signal, &action, nullptr) == 0 && ok;
    return ok;
}

} // namespace NSDumpFile
