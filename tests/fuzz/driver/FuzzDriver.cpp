// A small stand-in for libFuzzer, which GCC lacks. A target defines LLVMFuzzerTestOneInput (and
// optionally LLVMFuzzerInitialize) as for libFuzzer; this driver feeds it the seeds and then
// mutants of them until the time is up.
#include "FuzzMutator.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
// Weak, so the address is null when the target leaves it out; main tests it before the call.
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);
// Null as well unless a sanitizer runtime that provides it is linked in.
extern "C" __attribute__((weak)) void __sanitizer_set_death_callback(void (*callback)(void));

// AddressSanitizer's defaults, before ASAN_OPTIONS. Its quarantine keeps 256 MiB of freed memory
// away from reuse, so every allocation of a run's first minutes lands on fresh pages and costs a
// page fault; 64 MiB still holds what thousands of inputs free, far more than one input's lifetime.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options()
{
    return "quarantine_size_mb=64";
}

namespace {
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Counts the kept mutants only; the seeds take up further places in the pool.
constexpr std::size_t kMaxPool = 256;
// Most mutants stay this short, or as long as the longest seed.
constexpr std::size_t kUsualLen = 4096;

struct SOptions
{
    // The time budget runs from before the first seed, so slow seeds leave less of it for mutants.
    double dSeconds = 3;
    uint64_t nSeed = 1;
    std::size_t nMaxLen = 64 * 1024;
    // Seconds allowed to a single input, not to the whole run.
    double dTimeout = 60;
    std::string strDict;
    std::string strArtifacts = ".";
    // Each given file runs once, and no mutants are made.
    bool bRunOnly = false;
    std::vector<std::string> vecPaths;
};

// Read by the crash and time-out paths, which may only make async-signal-safe calls.
std::atomic<const uint8_t*> g_pData{nullptr};
std::atomic<std::size_t> g_nSize{0};
// Zero while no input is running, which tells the watchdog to leave the time alone.
std::atomic<int64_t> g_nStartedNs{0};
std::atomic<bool> g_bWritten{false};
// Both paths are built in main before the handlers and the watchdog exist, so the crash path only
// reads them and need not allocate.
std::string g_strCrashPath;
std::string g_strTimeoutPath;

void WriteArtifact(const std::string& path, const char* what)
{
    // Only the first caller gets through. A sanitizer's death callback may be followed by a
    // signal, or the watchdog may fire during a crash, and a second pass would truncate the file
    // already written.
    if (g_bWritten.exchange(true))
        return;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
        const uint8_t* data = g_pData.load();
        std::size_t left = data ? g_nSize.load() : 0;
        // write may take fewer bytes than asked, so the loop goes on from where it stopped. With
        // no input published the file is left empty.
        while (left > 0) {
            const ssize_t n = ::write(fd, data, left);
            if (n <= 0)
                break;
            data += n;
            left -= static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    const char* parts[] = {"\nfuzz: ", what, "; the input is in ", path.c_str(),
                           " (run the target with --run and that file to reproduce)\n"};
    for (const char* part : parts)
        (void)!::write(STDERR_FILENO, part, std::strlen(part));
}

void OnDeath()
{
    WriteArtifact(g_strCrashPath, "the target failed");
}

// With the default action back in place, the raised signal ends the process, so the parent still
// sees the signal that caused the failure.
void OnSignal(int signal)
{
    OnDeath();
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void InstallCrashHandlers()
{
    if (__sanitizer_set_death_callback)
        __sanitizer_set_death_callback(OnDeath);
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        struct sigaction current = {};
        // A null new action changes nothing and only reads the handler now installed.
        sigaction(signal, nullptr, &current);
        // A sanitizer's own handler reports first and reaches the death callback.
        if (current.sa_handler == SIG_DFL)
            ::signal(signal, OnSignal);
    }
}

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Runs on its own thread and looks about every 50 ms, so an overrun is noticed slightly late. The
// target cannot be interrupted, so the whole process ends.
void Watch(double dTimeout, const std::atomic<bool>& bDone)
{
    const auto limit = static_cast<int64_t>(dTimeout * 1e9);
    while (!bDone.load()) {
        // Loaded once, so that the test for zero and the subtraction use the same value even if
        // the input finishes in between.
        const int64_t started = g_nStartedNs.load();
        if (started != 0 && NowNs() - started > limit) {
            WriteArtifact(g_strTimeoutPath, "one input ran past the time-out");
            // Leaves without running destructors or exit handlers, since the main thread is still
            // inside the target and using that state.
            std::_Exit(70);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

void RunOne(const FuzzInput& input)
{
    // A copy of exactly the input's size, so reading one byte past it is caught.
    auto* copy = new uint8_t[std::max<std::size_t>(input.size(), 1)];
    std::copy(input.begin(), input.end(), copy);
    // The start time is stored last, so once the watchdog sees a running input its pointer and
    // size are in place. Afterwards the time and the pointer are cleared before the copy is freed,
    // which keeps the crash path off released memory.
    g_pData = copy;
    g_nSize = input.size();
    g_nStartedNs = NowNs();
    LLVMFuzzerTestOneInput(input.empty() ? nullptr : copy, input.size());
    g_nStartedNs = 0;
    g_pData = nullptr;
    delete[] copy;
}

bool ReadFile(const fs::path& path, FuzzInput& out)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    out.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// Stops at the first file that cannot be read. Directories are not searched recursively, and only
// their regular files count.
bool ReadInputs(const std::vector<std::string>& paths, std::vector<FuzzInput>& inputs)
{
    for (const auto& name : paths) {
        std::vector<fs::path> files;
        std::error_code error;
        // A path that does not exist is no directory either, so it goes on as a file name and is
        // reported by ReadFile.
        if (fs::is_directory(name, error)) {
            for (const auto& entry : fs::directory_iterator(name, error))
                if (entry.is_regular_file())
                    files.push_back(entry.path());
            // Directory order is unspecified. Picks are made by index, so without sorting the same
            // random seed could yield other mutants on another machine.
            std::sort(files.begin(), files.end());
        } else {
            files.emplace_back(name);
        }
        for (const auto& file : files) {
            FuzzInput input;
            if (!ReadFile(file, input)) {
                std::cerr << "fuzz: cannot read " << file << "\n";
                return false;
            }
            inputs.push_back(std::move(input));
        }
    }
    return true;
}

bool ParseNumber(const char* text, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    // Rejects text without a number, trailing characters such as "3s", and negative values; "1.5"
    // is accepted.
    return end != text && *end == '\0' && out >= 0;
}

void Usage(const char* program)
{
    std::cerr << "usage: " << program
              << " [--seconds N] [--seed N] [--max-len BYTES] [--timeout N] [--dict FILE]\n"
                 "       [--artifacts DIR] [SEED_FILE_OR_DIR...]\n"
                 "       "
              << program
              << " --run FILE...   runs each file once, to reproduce a failure\n"
                 "KORVI_FUZZ_SECONDS and KORVI_FUZZ_SEED override --seconds and --seed.\n";
}

// The environment is read after the arguments, which is why it wins. Whole-number options lose
// their fraction: --seed 7.9 becomes 7.
bool ParseOptions(int argc, char** argv, SOptions& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that comes last without its value matches no branch below. As it begins with a
        // dash it ends in the usage text, and so does one with a malformed number.
        const bool bHasValue = i + 1 < argc;
        double value = 0;
        if (arg == "--run") {
            options.bRunOnly = true;
        } else if (arg == "--dict" && bHasValue) {
            options.strDict = argv[++i];
        } else if (arg == "--artifacts" && bHasValue) {
            options.strArtifacts = argv[++i];
        } else if ((arg == "--seconds" || arg == "--seed" || arg == "--max-len" || arg == "--timeout") &&
                   bHasValue && ParseNumber(argv[i + 1], value)) {
            ++i;
            if (arg == "--seconds")
                options.dSeconds = value;
            else if (arg == "--seed")
                options.nSeed = static_cast<uint64_t>(value);
            else if (arg == "--max-len")
                options.nMaxLen = static_cast<std::size_t>(value);
            else
                options.dTimeout = value;
        } else if (!arg.empty() && arg[0] != '-') {
            options.vecPaths.push_back(arg);
        } else {
            return false;
        }
    }
    double value = 0;
    if (const char* seconds = std::getenv("KORVI_FUZZ_SECONDS")) {
        if (!ParseNumber(seconds, value))
            return false;
        options.dSeconds = value;
    }
    if (const char* seed = std::getenv("KORVI_FUZZ_SEED")) {
        if (!ParseNumber(seed, value))
            return false;
        options.nSeed = static_cast<uint64_t>(value);
    }
    return true;
}
} // namespace

// Returns 2 for bad options or unreadable files and 0 when the time is up. A failing target never
// gets back here: it ends by its signal or sanitizer, or with 70 from the watchdog.
int main(int argc, char** argv)
{
    SOptions options;
    if (!ParseOptions(argc, argv, options)) {
        Usage(argv[0]);
        return 2;
    }
    const std::string target = fs::path(argv[0]).filename().string();
    g_strCrashPath = (fs::path(options.strArtifacts) / ("crash-" + target)).string();
    g_strTimeoutPath = (fs::path(options.strArtifacts) / ("timeout-" + target)).string();

    std::vector<FuzzInput> seeds;
    if (!ReadInputs(options.vecPaths, seeds))
        return 2;
    std::vector<FuzzInput> words;
    std::string error;
    if (!options.strDict.empty() && !ReadFuzzDictionary(options.strDict, words, error)) {
        std::cerr << "fuzz: " << error << "\n";
        return 2;
    }
    // Runs before the crash handlers go in, so a handler that the target's set-up installs is
    // found there and kept.
    if (LLVMFuzzerInitialize)
        LLVMFuzzerInitialize(&argc, &argv);
    InstallCrashHandlers();
    std::atomic<bool> bDone{false};
    std::thread watchdog(Watch, options.dTimeout, std::cref(bDone));

    const auto started = Clock::now();
    for (const auto& seed : seeds)
        RunOne(seed);
    std::size_t nRuns = seeds.size();
    if (!options.bRunOnly) {
        // Gives the picks below something to choose from. This empty input is not run itself and
        // is not in nRuns.
        if (seeds.empty())
            seeds.emplace_back();
        // A seed longer than 4096 bytes raises the usual length, so that its mutants are not all
        // cut short: a longest seed of 10000 gives 10000. The mutator still caps this at nMaxLen.
        std::size_t usual = kUsualLen;
        for (const auto& seed : seeds)
            usual = std::max(usual, seed.size());
        CFuzzMutator mutator(options.nSeed, options.nMaxLen, usual);
        for (auto& word : words)
            mutator.AddWord(std::move(word));
        // Mutants join a small pool so that edits stack up over several generations.
        std::vector<FuzzInput> pool = seeds;
        const auto deadline = started + std::chrono::duration_cast<Clock::duration>(
                                            std::chrono::duration<double>(options.dSeconds));
        while (Clock::now() < deadline) {
            // This reference points into the pool, so it must not be used after the push_back
            // below, which may move the elements.
            const FuzzInput& base = pool[mutator.Pick(pool.size())];
            // Donors come from the seeds alone, so splices bring in unmutated material.
            const FuzzInput& donor = seeds[mutator.Pick(seeds.size())];
            FuzzInput input = mutator.Mutate(base, donor);
            RunOne(input);
            ++nRuns;
            // About one mutant in eight is kept. Once the pool is full, a random mutant is
            // replaced and never a seed: with 3 seeds the slots are 3 to 258.
            if (mutator.Pick(8) == 0) {
                if (pool.size() < seeds.size() + kMaxPool)
                    pool.push_back(std::move(input));
                else
                    pool[seeds.size() + mutator.Pick(kMaxPool)] = std::move(input);
            }
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
    bDone = true;
    // Needed before the thread object is destroyed, since destroying a joinable thread terminates
    // the program. The wait of up to 50 ms falls after the time was taken.
    watchdog.join();
    std::cout << target << ": " << nRuns << " inputs in " << std::fixed << std::setprecision(1) << seconds
              << " s (" << std::setprecision(0) << (seconds > 0 ? double(nRuns) / seconds : 0.0)
              << " a second), seed " << options.nSeed << ", no failure\n";
    return 0;
}
