/*
 * Carries the live view between its page widgets and the saved state. At start-up each saved page
 * is selected in the main window and given its window count, and the tour may be started; before a
 * save, remember_live_pages goes the other way and copies the pages' state into CGlobalData.
 */
#include "app/ResumePreviewPages.h"

#include "app/CFuncWidgetManager.h"
#include "core/CGlobalData.h"
#include "core/ResumePreview.h"
#include "ini/CMainIni.h"
#include "live/CRealPlayWidget.h"
#include "mainwnd/CKorviMainWidget.h"

#include "CIniSettings.h"

namespace {

// Function page of live view page 0; page n is this plus n.
constexpr int kFirstLivePageFunction = 2;
// The live view page's tool bar code that toggles its tour.
constexpr int kTourFunction = 2;

// Page 3 is function page 5. Gives null when that function page is missing or is no live view, so
// callers test the result.
CRealPlayWidget* LivePage(int page)
{
    return qobject_cast<CRealPlayWidget*>(
        CFuncWidgetManager::Instance()->getFuncWidget(page + kFirstLivePageFunction));
}

} // namespace

void parse_resume_preview(const QString& userFolder, CKorviMainWidget* mainWidget)
{
    read_resume_preview(userFolder, [mainWidget](int page, int count) {
        if (mainWidget)
            mainWidget->onSelectedFuction(page + kFirstLivePageFunction);
        if (CRealPlayWidget* live = LivePage(page))
            live->SetRealPreviewWndCount(count);
    });
}

void parse_preview_start_tour(CKorviMainWidget* mainWidget)
{
    if (mainWidget)
        mainWidget->onSelectedFuction(kFirstLivePageFunction);
    // The code toggles, so sent to a page whose tour already runs it would stop it.
    if (CRealPlayWidget* live = LivePage(0))
        live->onTriggerFunction(kTourFunction);
}

void auto_start_tour(CKorviMainWidget* mainWidget)
{
    if (CIniSettings(CMainIni::globalFile()).value(QStringLiteral("Gui/AutoStartTour"), false).toBool())
        parse_preview_start_tour(mainWidget);
}

void remember_live_pages()
{
    CGlobalData* data = CGlobalData::Instance();
    CFuncWidgetManager* pages = CFuncWidgetManager::Instance();
    for (int page = 0; page < CGlobalData::kRealPlayPages; ++page) {
        const bool shown = pages->IsRealPlayWidgetShowed(page);
        data->SetRealWidgetShowed(page, shown);
        // A page that is not shown gets no new count, and its widget is not asked for.
        if (CRealPlayWidget* live = shown ? LivePage(page) : nullptr)
            data->SetRealWidgetPlayWndCount(page, live->GetRealPreviewWndCount());
    }
}
