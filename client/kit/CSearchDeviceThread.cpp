/*
 * The signals frame one blocking search in run(); the destructor must wait for it after
 * cancelling, because a QThread may not be destroyed while it still runs.
 */
#include "kit/CSearchDeviceThread.h"

#include "core/CGlobalLogic.h"
#include "kit/CModelManager.h"

CSearchDeviceThread::CSearchDeviceThread(QObject* parent) : QThread(parent)
{
    connect(this, &CSearchDeviceThread::searchStarted, CModelManager::Instance(),
            &CModelManager::onStartSearchDevice);
}

CSearchDeviceThread::~CSearchDeviceThread()
{
    cancel();
    wait();
}

void CSearchDeviceThread::run()
{
    emit searchStateChanged(true);
    emit searchStarted();
    CGlobalLogic::Instance()->searchDevices(m_timeout, m_searchAdded, m_searchType, &m_cancelled);
    emit searchStateChanged(false);
    emit searchEnded();
}
