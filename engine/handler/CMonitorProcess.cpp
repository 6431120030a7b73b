/*
 * Runs a tour of stored projects on a thread of its own: run() calls check() once per idle turn,
 * and check() stays in its loop as long as the store hands out a next project. Each switch closes
 * the windows the project leaves empty, sets the split, opens the project's videos and then fixes
 * the next switch time. m_bRun ends both loops, and m_stop is there to cut their sleeps short.
 */
#include "CMonitorProcess.h"

#include "CMonitorHandle.h"
#include "store/CDataCenter.h"
#include "store/CGlobalAppData.h"

#include <QDateTime>

#include <algorithm>

namespace {
// One switch time for the whole process, so a tour restarted soon after a stop keeps the old rhythm.
std::atomic<int32_t> g_nextSwitch{0};
std::atomic<bool> g_switchSet{false};
} // namespace

CMonitorProcess::CMonitorProcess(CMonitorHandle* handle, QObject* parent) : QThread(parent), m_handle(handle)
{}

CMonitorProcess::~CMonitorProcess()
{
    stop();
}

void CMonitorProcess::start()
{
    // Both are set before the thread begins, so run() does not meet the flag or the signal left by
    // an earlier stop().
    m_bRun = true;
    m_stop.Reset();
    QThread::start(QThread::InheritPriority);
}

void CMonitorProcess::stop()
{
    // The flag falls before the signal, so a thread woken from its sleep finds it cleared and
    // leaves its loops.
    m_bRun = false;
    m_stop.Stop();
    wait();
}

void CMonitorProcess::run()
{
    while (m_bRun) {
        check();
        m_stop.SleepFor(kIdleTurnMs);
    }
}

void CMonitorProcess::check()
{
    if (!g_switchSet.exchange(true))
        g_nextSwitch = int32_t(QDateTime::currentSecsSinceEpoch());
    CDataCenter* data = CDataCenter::Instance();
    // A copy, so the store may change while the project is shown.
    const Olvar_ProjectInfo* first = data->GetFirstProjectInfo();
    if (!first)
        return;
    Olvar_ProjectInfo project = *first;
    bool inHand = true;
    while (inHand && m_bRun) {
        const auto current = int32_t(QDateTime::currentSecsSinceEpoch());
        if (g_nextSwitch < 0 || current > g_nextSwitch) {
            for (int i = 0; i < kProjectWindows; ++i)
                if (!project.videoList[i].bValid)
                    m_handle->CloseVideobyWnd(m_nBaseVWndNo + i, 0);
            CGlobalAppData::Instance()->sendAppMessage(Msg_VideoWindowControl,
                                                       VideoWindowControlEvent_ChangeSplit, 0, 0,
                                                       project.nWindowMode, nullptr, nullptr, 0);
            for (int i = 0; i < kProjectWindows; ++i) {
                const Olvar_ProjectVideoInfo& video = project.videoList[i];
                if (video.bValid)
                    m_handle->OpenVideo(uint32_t(video.lDevID), video.nChannel, m_nBaseVWndNo + i,
                                        video.nStream, Real_SubType_Manual, 1, true);
            }
            g_nextSwitch = current + project.nStayTime;
            const Olvar_ProjectInfo* next = data->GetNextProjectInfo();
            inHand = next != nullptr;
            if (next)
                project = *next;
        }
        // The switch comes once the clock passes its second.
        const qint64 untilSwitch = (qint64(g_nextSwitch) + 1) * 1000 - QDateTime::currentMSecsSinceEpoch();
        // With a switch time of 110 and the clock at 110.4 s, 111000 - 110400 leaves 600 ms. The
        // floor of 1 covers a switch already due, and longer waits are cut into idle turns.
        if (inHand)
            m_stop.SleepFor(int(std::clamp<qint64>(untilSwitch, 1, kIdleTurnMs)));
    }
}
