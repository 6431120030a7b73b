/*
 * Implements the PageHost calls by forwarding them to the page manager, the live view memory and
 * the restart question, so callers need none of the app headers.
 */
#include "kit/PageHost.h"

#include "app/CFuncWidgetManager.h"
#include "app/RestartRequest.h"
#include "app/ResumePreviewPages.h"

QWidget* PageHost::page(int id)
{
    return CFuncWidgetManager::Instance()->getFuncWidget(id);
}

void PageHost::rememberLivePages()
{
    remember_live_pages();
}

// Returns once the operator has answered.
void PageHost::askRestart()
{
    AskToRestart();
}

CSearchDeviceThread* PageHost::searchThread()
{
    return CFuncWidgetManager::Instance()->getSearchThread();
}

void PageHost::startSearch(int timeout, int searchType)
{
    CFuncWidgetManager::Instance()->startSearchDevicesThread(timeout, searchType);
}
