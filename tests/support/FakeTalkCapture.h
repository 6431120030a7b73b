#pragma once

#include "decode/CDecodeManager.h"

#include <atomic>

// A microphone for talk tests on machines without one: installed into the decode manager, it records
// whether capture runs and for whom; blocks are fed by the test through the session's callback.
class FakeTalkCapture
{
public:
    void Install()
    {
        CDecodeManager::Instance()->SetTalkCaptureSource(
            {[this](AudioRecordFun, int, int, int, intptr_t nUser) {
                 m_nUser = nUser;
                 m_bRunning = true;
                 ++m_nStarts;
                 return true;
             },
             [this] {
                 m_bRunning = false;
                 return true;
             }});
    }

    bool Running() const { return m_bRunning; }
    intptr_t User() const { return m_nUser; }
    int Starts() const { return m_nStarts; }

private:
    std::atomic<bool> m_bRunning{false};
    std::atomic<intptr_t> m_nUser{0};
    std::atomic<int> m_nStarts{0};
};
