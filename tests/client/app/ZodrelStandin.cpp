// Stands in for the crash report: records its arguments, zero-separated, in $KORVI_HOME/zodrel-args.
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char* argv[])
{
    const char* home = std::getenv("KORVI_HOME");
    if (!home)
        return 1;
    const std::string path = std::string(home) + "/zodrel-args";
    // Written aside and renamed, so a test waiting for zodrel-args does not read it half written.
    const std::string partial = path + ".part";
    std::FILE* out = std::fopen(partial.c_str(), "wb");
    if (!out)
        return 1;
    // The length plus one includes the closing zero: arguments a and bc become a, zero, bc, zero.
    for (int i = 1; i < argc; ++i)
        std::fwrite(argv[i], 1, std::char_traits<char>::length(argv[i]) + 1, out);
    std::fclose(out);
    return std::rename(partial.c_str(), path.c_str()) == 0 ? 0 : 1;
}
