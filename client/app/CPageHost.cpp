/*
 * Defines IPageHost::instance() on the application side and passes page and search requests to
 * CFuncWidgetManager, so callers need only the interface.
 */
#include "app/CPageHost.h"

#include "app/CFuncWidgetManager.h"
#include "app/RestartRequest.h"

IPageHost& IPageHost::instance()
{
    static CPageHost host;
    return host;
}

QWidget* CPageHost::page(int id)
{
    return CFuncWidgetManager::Instance()->getFuncWidget(id);
}

void CPageHost::askRestart()
{
    AskToRestart();
}

CSearchDeviceThread* CPageHost::searchThread()
{
    return CFuncWidgetManager::Instance()->getSearchThread();
}

void CPageHost::startSearch(int timeout, int searchType)
{
    // The result is dropped, being 1 either way.
    CFuncWidgetManager::Instance()->startSearchDevicesThread(timeout, searchType);
}
