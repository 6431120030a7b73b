// Stands in for Korvi around a restore. Without arguments it is the restarted program: it records
// that it started in $KORVI_HOME/korvi-restarted. With "hold <file>" it is the program still running:
// it stays until $KORVI_HOME/release exists, then copies <file> as it finds it then into
// $KORVI_HOME/seen-at-exit and ends.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {
bool exists(const std::string& path)
{
    return std::ifstream(path).good();
}

bool writeFile(const std::string& path, const std::string& text)
{
    const std::string partial = path + ".part";
    {
        std::ofstream out(partial, std::ios::binary);
        out << text;
        if (!out)
            return false;
    }
    return std::rename(partial.c_str(), path.c_str()) == 0;
}
} // namespace

int main(int argc, char* argv[])
{
    const char* home = std::getenv("KORVI_HOME");
    if (!home)
        return 1;
    const std::string root(home);
    if (argc < 3)
        return writeFile(root + "/korvi-restarted", "started") ? 0 : 1;
    // A bound keeps a broken test from leaving this process behind.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!exists(root + "/release")) {
        if (std::chrono::steady_clock::now() >= deadline)
            return 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    std::ifstream in(argv[2], std::ios::binary);
    const std::string seen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return writeFile(root + "/seen-at-exit", seen) ? 0 : 1;
}
