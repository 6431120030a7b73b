#include "CMyThread.h"

CMyThread::CMyThread(QObject* parent) : QThread(parent) {}

CMyThread::~CMyThread()
{
    m_threadProcess = nullptr;
    // Destroying a running QThread aborts the process; the owner's stop flag ends the procedure.
    wait();
}

void CMyThread::SetThreadProcess(ThreadProcess process, void* user)
{
    m_threadProcess = process;
    m_userParam = user;
}

void CMyThread::run()
{
    if (m_threadProcess)
        m_threadProcess(m_userParam);
}
