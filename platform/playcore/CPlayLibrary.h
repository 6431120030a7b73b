#pragma once

#include "CPlayPort.h"

#include <array>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Progress of a conversion: bytes done, bytes in all, the caller's value. While it runs, done stays
// below the total; its one last call is (total, total) once the AVI is complete, or
// (kConvertFailed, 0) when it failed and its target was removed.
using ConvertProgressFun = void (*)(uint32_t nDone, uint32_t nTotal, intptr_t nUser);
constexpr uint32_t kConvertFailed = UINT32_MAX;

enum PlayLibraryError
{
    PlayError_None = 0,
    PlayError_BadPort = 1,
    PlayError_BadArgument = 2,
    PlayError_NotOpen = 3,
    PlayError_AlreadyOpen = 4,
    PlayError_BufferFull = 5,
    PlayError_OpenFile = 6,
    PlayError_NoPicture = 7,
    PlayError_WriteFile = 8,
};

// The port table of one play library. Ports come into being on first use and live as long as the
// library, so a port a thread holds never goes away under it.
class CPlayLibrary
{
public:
    static constexpr int kPortCount = 512;

    ~CPlayLibrary();

    // The port, or null (and the error set) for a number out of range.
    CPlayPort* Port(int nPort);
    // The port when it was ever used, else null; never creates one.
    CPlayPort* ExistingPort(int nPort);
    // Records the error of a port call and gives the call's failure result.
    int Fail(int nPort, PlayLibraryError error);
    // 1, with the port's error cleared.
    int Ok(int nPort);
    uint32_t LastError(int nPort) const;

    // Converts a private-format stream file into AVI on a thread of its own.
    bool ConvertToAvi(const char* pSource, const char* pTarget, ConvertProgressFun fun, intptr_t nUser);

private:
    std::mutex m_mtx;
    std::array<std::unique_ptr<CPlayPort>, kPortCount> m_ports;
    std::array<std::atomic<uint32_t>, kPortCount + 1> m_errors{};
    std::vector<std::thread> m_converters;
};
