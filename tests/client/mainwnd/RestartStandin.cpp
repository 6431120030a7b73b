// Stands in for the restarted program: appends one line to $KORVI_HOME/started, "free" when the lock
// file named by $KORVI_LOCK could be taken at once, else "held".
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <unistd.h>

int main()
{
    const char* home = std::getenv("KORVI_HOME");
    const char* lock = std::getenv("KORVI_LOCK");
    if (!home || !lock)
        return 1;
    const int fd = ::open(lock, O_RDWR | O_CREAT, 0600);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    std::FILE* out = std::fopen((std::string(home) + "/started").c_str(), "a");
    if (!out)
        return 1;
    std::fprintf(out, "%s\n", free ? "free" : "held");
    std::fclose(out);
    return 0;
}
