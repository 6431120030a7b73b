#pragma once

#include "global/IAppHandler.h"
#include "global/InnerMsg.h"

#include <QThread>

#include <atomic>

// The application-side pump: the only bridge between the handlers and the logic bus. Requests go out
// through SendLogicMsg; the bus's answers and notifications are queued by LogicCallBack and routed
// on this thread, one at a time, in arrival order.
class CAppThread : public QThread
{
public:
    static constexpr int kStopWaitMs = 5000;
    // At most this many messages queued while the modules stop are still routed on destruction.
    static constexpr int kStopDrainLimit = 1024;

    CAppThread();
    ~CAppThread() override;

    // Numbers and remembers a request (the caller's message gets its sequence), then posts it.
    static int SendLogicMsg(Inner_Msg& msg);
    // Whether a message posted now reaches the logic modules and its answer the handlers.
    static bool IsRunning();
    static int LogicCallBack(Inner_Msg& msg, void* user);
    // Maps a cloud account library failure to a client error code.
    static int ParseCloudError(int code);

    static void SetHandler(EAppHandler role, IAppHandler* handler);
    static IAppHandler* Handler(EAppHandler role);

    // Ends the loop; false when the thread did not finish within the wait (it is joined on destruction).
    bool StopMsgThread();
    int DealWithOneMsg(Inner_Msg& msg);

protected:
    void run() override;

private:
    void routeResponse(const Inner_Msg& response);
    void routeNotify(const Inner_Msg& msg);

    std::atomic<bool> m_bExitThread{false};
};
