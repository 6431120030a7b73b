/*
 * Runs one search in the worker thread; the state signals are emitted from that thread, and
 * searchEnded follows only once searchDevices has returned.
 */
#include "devmgr/CSearchDeviceThread.h"

#include "app/CGlobalLogic.h"

CSearchDeviceThread::CSearchDeviceThread(QObject* parent) : QThread(parent) {}

CSearchDeviceThread::~CSearchDeviceThread()
{
    // The engine's search ends by its own time-out.
    wait();
}

void CSearchDeviceThread::run()
{
    emit searchStateChanged(true);
    emit searchStarted();
    CGlobalLogic::Instance()->searchDevices(m_timeout, m_searchAdded, m_searchType);
    emit searchStateChanged(false);
    emit searchEnded();
}
