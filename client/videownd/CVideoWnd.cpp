/*
 * Builds video cells on demand, places them on pages of a stacked widget and reaches them by
 * native window handle. A cell starts in a waiting list, moves to the in-use list when
 * SetShowWndNum needs it and goes back when its page is closed; the handle map holds it in both
 * states. Init has to run before a window count is set, because it adds the first page. What
 * happens in a cell comes in through the connections made at its creation and leaves as signals of
 * the grid. Setters that take a handle do nothing when the map does not know it.
 */
#include "CVideoWnd.h"

#include "CColorControlWidget.h"
#include "CMonitorWidget.h"
#include "CPlayViewWidget.h"
#include "CPtzCtrlPanel.h"
#include "CTourViewWidget.h"
#include "CVideoWindow.h"
#include "kit/CStyleManager.h"
#include "kit/CenterOnDesktop.h"

#include <QKeyEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Caps both the maximum given to Init and the count accepted by SetShowWndNum.
constexpr int kMaxCells = 64;
// The operands must be floating point: 4 / 3 and 16 / 9 in integers would both give 1.
constexpr double k4To3 = 4.0 / 3.0;
constexpr double k16To9 = 16.0 / 9.0;

} // namespace

class CVideoWnd::Private
{
public:
    // Runs while CVideoWnd initialises its members, when the QFrame base is already built and can
    // serve as a parent. Qt's parent links own the layout and the stack, so nothing here deletes
    // them.
    explicit Private(CVideoWnd* grid) : _this(grid)
    {
        m_mainLayout = new QVBoxLayout(grid);
        m_mainLayout->setContentsMargins(0, 0, 0, 0);
        m_mainLayout->setSpacing(0);
        m_mainLayout->setAlignment(Qt::AlignTop);
        m_stackWidget = new QStackedWidget(grid);
        m_mainLayout->addWidget(m_stackWidget);
    }

    CVideoWidget* CreateWidget();
    CVideoWindow* appendTab(int n);
    void removeTab(int n);
    CVideoWidget* cell(void* hWnd) const { return m_videoWidgetMap.value(hWnd, nullptr); }
    // Null before Init has added the first page, so callers test the result.
    CVideoWindow* currentPage() const
    {
        return m_nCurrentPage < m_nShowPageCount
                   ? qobject_cast<CVideoWindow*>(m_stackWidget->widget(m_nCurrentPage))
                   : nullptr;
    }

    // Cells created so far, waiting ones included. It never goes down, and its value is the number
    // handed to the next cell.
    int m_nWndCount = 0;
    // Null until a cell is activated; onCellHandleChanged replaces it when that cell gets a new
    // handle.
    void* m_hActiveWnd = nullptr;
    // The last count SetShowWndNum accepted; ActiveNext wraps round at it.
    int m_nDefaultWndCount = 0;
    _WND_TYPE m_nWndType = Monitor_Wnd;
    // Pages ever created, including those taken out of the stack and kept for reuse.
    int m_nPageCount = 0;
    // Pages now in the stack; valid page numbers run from 0 to one less than this.
    int m_nShowPageCount = 0;
    int m_nCurrentPage = 0;
    int m_nShowWndCount = 0;
    int m_nMaxWndCount = 0;
    int m_nSysVersion = 0;
    bool m_bAutoPage = false;
    bool m_bKeepWnd = false;
    // Pages in the stack come first, removed ones after them. appendTab counts on this order to
    // find a page it can reuse.
    QList<CVideoWindow*> m_pageWndList;
    // Each created cell under its current handle, whether in use or waiting.
    QMap<void*, CVideoWidget*> m_videoWidgetMap;
    // Cells placed on a page. The position in this list is the index that the int overloads take.
    QList<CVideoWidget*> m_VideoWidgetList;
    // Cells created but on no page; SetShowWndNum takes from the front before a cell is shown.
    QList<CVideoWidget*> m_HideVideoWidgets;
    CVideoWnd* _this;
    // Not owned: the grid only installs it on new cells, so its lifetime is the caller's concern.
    QObject* m_evnetFilter = nullptr;
    QVBoxLayout* m_mainLayout;
    QStackedWidget* m_stackWidget;
    std::function<bool()> m_autoStream;
};

// Makes a cell of the class that fits the window type, wires it to the grid and parks it in the
// waiting list. It doesn't put the cell on a page; SetShowWndNum does that.
CVideoWidget* CVideoWnd::Private::CreateWidget()
{
    CVideoWidget* cell = nullptr;
    switch (m_nWndType) {
    case Monitor_Wnd:
    case DevcieConfig_RealPlay_Wnd:
        // The count is passed before it is raised, so the first cell gets 0, the second 1.
        cell = new CMonitorWidget(_this, m_nWndCount, m_nSysVersion);
        break;
    case Playback_Wnd:
    case Decoder_Wnd:
        cell = new CPlayViewWidget(_this, m_nWndCount, m_nSysVersion, m_nWndType);
        break;
    case TourConfig_Wnd:
        cell = new CTourViewWidget(_this, m_nWndCount, 5, TourConfig_Wnd);
        break;
    case Alarm_Wnd:
        // This type has no cell. Returning here leaves the count, the map and the waiting list as
        // they were, and the null ends the creation loop in SetShowWndNum.
        return nullptr;
    }
    connect(cell, &CVideoWidget::sig_ChangeProtortion, _this, &CVideoWnd::slot_OnChangeProtortion);
    connect(cell, &CVideoWidget::sig_ChangeFishMode, _this, &CVideoWnd::slot_OnChangeFishMode);
    connect(cell, &CVideoWidget::sig_handleChanged, _this, &CVideoWnd::onCellHandleChanged);
    connect(cell, &CVideoWidget::sig_colorBtnClicked, _this, &CVideoWnd::slot_ColorBtnClicked);
    connect(cell, &CVideoWidget::sig_ptzBtnClicked, _this, &CVideoWnd::slot_PtzBtnClicked);
    // The cast gives null for the playback and tour cells, which lack these signals.
    if (auto* live = qobject_cast<CMonitorWidget*>(cell)) {
        connect(live, &CMonitorWidget::sig_onPtzClicked, _this, &CVideoWnd::sig_onPtzClicked);
        // This one runs the other way, from the grid to the cell, so one emit reaches all live
        // cells.
        connect(_this, &CVideoWnd::showPtzWidget, live, &CMonitorWidget::onShowPtzWidget);
        connect(live, &CMonitorWidget::sig_onSetRender, _this, &CVideoWnd::sig_onSetRender);
    }
    // A new cell takes over the current setting, since setWndProportionEnable reaches only the
    // cells that exist when it is called.
    cell->setWndProportionEnable(m_bKeepWnd);
    if (m_evnetFilter) {
        cell->setAcceptDrops(true);
        cell->installEventFilter(m_evnetFilter);
    }
    m_videoWidgetMap.insert(cell->GetFrameHWND(), cell);
    m_HideVideoWidgets.append(cell);
    ++m_nWndCount;
    return cell;
}

// Puts page n into the stack, reusing a removed page where there is one. With two pages created
// and one of them removed, appendTab(1) finds 1 < 2 and takes m_pageWndList.at(1) instead of
// building a third. A page number already shown gives null.
CVideoWindow* CVideoWnd::Private::appendTab(int n)
{
    if (n < m_nShowPageCount)
        return nullptr;
    CVideoWindow* page;
    if (n >= m_nPageCount) {
        page = new CVideoWindow(_this);
        m_pageWndList.append(page);
        ++m_nPageCount;
        page->hide();
    } else {
        page = m_pageWndList.at(n);
    }
    m_stackWidget->addWidget(page);
    ++m_nShowPageCount;
    return page;
}

void CVideoWnd::Private::removeTab(int n)
{
    if (n < 0 || n >= m_nShowPageCount)
        return;
    auto* page = qobject_cast<CVideoWindow*>(m_stackWidget->widget(n));
    // QStackedWidget only takes the page out and hides it; the object lives on and can be added
    // again.
    m_stackWidget->removeWidget(page);
    // Moving the page to the end keeps the shown pages in front, which appendTab relies on.
    m_pageWndList.removeOne(page);
    m_pageWndList.append(page);
    CVideoWidget* cell = nullptr;
    // Takes the cells off one by one until the page has none left to give. They are kept for
    // reuse, not deleted.
    while (page->removeWidgets(1, &cell) == 1) {
        m_VideoWidgetList.removeOne(cell);
        m_HideVideoWidgets.append(cell);
        // The cell is still in the handle map at this point, so a receiver can look it up by the
        // handle.
        emit _this->wndClosed(cell->GetFrameHWND());
        cell->hide();
    }
    --m_nShowPageCount;
}

CVideoWnd::CVideoWnd(QWidget* parent) : QFrame(parent), d(std::make_unique<Private>(this))
{
    setObjectName("CVideoWnd");
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    CStyleManager::loadStyles();
}

// Defined here because unique_ptr needs the complete Private class to delete it, and the header
// only declares that class.
CVideoWnd::~CVideoWnd() = default;

// May be called again: panels, pages and cells already made are kept, and the new type and version
// apply only to cells created afterwards. Each call ends by asking for one shown cell.
void CVideoWnd::Init(_WND_TYPE type, int nMax, int nSysVersion)
{
    d->m_nWndType = type;
    d->m_nMaxWndCount = std::min(nMax, kMaxCells);
    d->m_nSysVersion = nSysVersion;
    // The panels are built once, so a second Init doesn't connect their signals twice.
    if (m_pPtzControl == nullptr) {
        m_pPtzControl = new CPtzCtrlPanel(this);
        m_pColorControl = new CColorControlWidget(this);
        connect(m_pColorControl, &CColorControlWidget::colorChanged, this, &CVideoWnd::colorChanged);
        connect(m_pColorControl, &CColorControlWidget::colorDefault, this, &CVideoWnd::colorDefault);
        connect(m_pColorControl, &CColorControlWidget::defaultColor, this, &CVideoWnd::defaultColor);
        connect(m_pPtzControl, &CPtzCtrlPanel::ptzContral, this, &CVideoWnd::ptzContral);
        connect(m_pPtzControl, &CPtzCtrlPanel::cruiseControl, this, &CVideoWnd::cruiseControl);
    }
    // SetShowWndNum returns at once while there is no page, so the first page must be added before
    // the call at the end.
    if (d->m_nShowPageCount == 0) {
        d->appendTab(0);
        if (d->m_nShowPageCount > 1) {
            hide();
            show();
        }
    }
    // On the first call the map is still empty and no cell becomes active. On a later call the
    // lowest handle wins, which need not be the first cell in the grid.
    if (!d->m_videoWidgetMap.isEmpty())
        slot_setActiveWnd(d->m_videoWidgetMap.firstKey());
    SetShowWndNum(1);
}

// Reaches only cells created afterwards. Init already asks for the first cell, so set the filter
// before Init if that cell needs it too.
void CVideoWnd::setEventFilter(QObject* filter)
{
    d->m_evnetFilter = filter;
}

void CVideoWnd::setAutoStreamQuery(std::function<bool()> query)
{
    d->m_autoStream = std::move(query);
}

void* CVideoWnd::GetHWND(int index) const
{
    if (index < 0 || index >= d->m_VideoWidgetList.size())
        return nullptr;
    return d->m_VideoWidgetList.at(index)->GetFrameHWND();
}

// Gives -1 for an unknown handle and also for a waiting cell, which is in the map but not in the
// list.
int CVideoWnd::IndexFromHandle(void* hWnd) const
{
    CVideoWidget* cell = d->cell(hWnd);
    return cell ? int(d->m_VideoWidgetList.indexOf(cell)) : -1;
}

CVideoWidget* CVideoWnd::GetVideoWidget(void* hWnd) const
{
    return d->cell(hWnd);
}

QMap<void*, CVideoWidget*> CVideoWnd::GetAllWnd() const
{
    return d->m_videoWidgetMap;
}

void* CVideoWnd::GetCurrentWnd() const
{
    return d->m_hActiveWnd;
}

int CVideoWnd::currentIndex() const
{
    return d->m_hActiveWnd ? IndexFromHandle(d->m_hActiveWnd) : -1;
}

// Counts the cells on pages, even those a smaller split doesn't show at the moment; the overload
// with a page number counts only the shown ones.
int CVideoWnd::GetWndCount() const
{
    return int(d->m_VideoWidgetList.size());
}

int CVideoWnd::GetWndCount(int nPage) const
{
    CVideoWindow* page = GetVideoWindow(nPage);
    return page ? page->showWndNum() : 0;
}

int CVideoWnd::GetPageCount() const
{
    return d->m_nShowPageCount;
}

CVideoWindow* CVideoWnd::GetVideoWindow(int nPage) const
{
    if (nPage < 0 || nPage >= d->m_nShowPageCount)
        return nullptr;
    return qobject_cast<CVideoWindow*>(d->m_stackWidget->widget(nPage));
}

// Looks only at the cells the current page shows. The device number is compared by its low 24
// bits, so 0x1000005 is treated as 5, and cells with an empty parameter are passed over.
bool CVideoWnd::IsChannelPlaying(long lDeviceID, int nChannel) const
{
    CVideoWindow* page = d->currentPage();
    const int shown = page ? page->showWndNum() : 0;
    for (int i = 0; i < shown && i < d->m_VideoWidgetList.size(); ++i) {
        const CVideoWidget* cell = d->m_VideoWidgetList.at(i);
        const int param = cell->GetWndParam();
        if (cell->IsPlaying() && !WndParamEmpty(param) && WndParamDevice(param) == (lDeviceID & 0xFFFFFF) &&
            WndParamChannel(param) == nChannel)
            return true;
    }
    return false;
}

bool CVideoWnd::IsCurrentWndPlaying() const
{
    CVideoWidget* cell = d->cell(d->m_hActiveWnd);
    return cell && cell->IsPlaying();
}

void CVideoWnd::resetWnd(void* hWnd)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->ResetWindow();
}

void CVideoWnd::updateWnd(void* hWnd)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->updateWnd();
}

void CVideoWnd::updateWndIndex(int index)
{
    // An index out of range becomes a null handle, which updateWnd ignores.
    updateWnd(GetHWND(index));
}

void CVideoWnd::SetWndStatus(void* hWnd, int nStatus)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetWndStatus(nStatus);
}

void CVideoWnd::SetWndParam(void* hWnd, int nParam)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetWndParam(nParam);
}

int CVideoWnd::GetWndParam(void* hWnd) const
{
    CVideoWidget* cell = d->cell(hWnd);
    // An unknown handle gives 0, which the caller can't tell from a stored 0.
    return cell ? cell->GetWndParam() : 0;
}

void CVideoWnd::SetWndTitle(void* hWnd, const QString& title)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetWndTitle(title);
}

// Only the record and audio buttons are handled here; other types are ignored. Any state but 0
// means on.
void CVideoWnd::SetWndBtnState(void* hWnd, Btn_Type_EX type, int nState)
{
    if (!hWnd)
        return;
    if (type == Btn_Record_EX)
        SetWndRecord(hWnd, nState != 0);
    else if (type == Btn_Audio_EX)
        SetWndAudio(hWnd, nState != 0);
}

void CVideoWnd::SetWndAudio(void* hWnd, bool bOn)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetBtnCheck(Btn_Audio_EX, bOn);
}

void CVideoWnd::SetWndRecord(void* hWnd, bool bOn)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetBtnCheck(Btn_Record_EX, bOn);
}

bool CVideoWnd::IsWndRecord(void* hWnd) const
{
    const CVideoWidget* cell = d->cell(hWnd);
    return cell && cell->RecordShown();
}

void CVideoWnd::SetWndPlay(void* hWnd, bool bOn)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetBtnCheck(Btn_Play_EX, bOn);
}

void CVideoWnd::SetMessage(void* hWnd, const QString& text)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetWndMessage(Mes_Error, 0, text);
}

void CVideoWnd::SetSpeedInfo(void* hWnd, int nSpeed)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetWndMessage(Mes_SPeed, nSpeed, QString());
}

void CVideoWnd::SetProgressValue(void* hWnd, int nValue)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetWndMessage(Mes_Sliderpose, nValue, QString());
}

void CVideoWnd::StartPicture(void* hWnd, const QString& text)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->StatPicture(text);
}

void CVideoWnd::StopPicture(void* hWnd)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->StopPicture();
}

void CVideoWnd::SetSoundState(void* hWnd, bool bSound)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetSoundState(bSound);
}

bool CVideoWnd::SoundState(void* hWnd) const
{
    CVideoWidget* cell = d->cell(hWnd);
    return cell && cell->SoundState();
}

void CVideoWnd::SetFishEyeEnable(void* hWnd, bool bEnable, int nMode)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetFishEyeEnable(bEnable, nMode);
}

void CVideoWnd::SetFunctionParam(void* hWnd, int nParam)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->SetFunctionParam(nParam);
}

bool CVideoWnd::isWndFloating(void* hWnd) const
{
    CVideoWidget* cell = d->cell(hWnd);
    return cell && cell->isFloating();
}

QRect CVideoWnd::GetFrameRect(void* hWnd) const
{
    CVideoWidget* cell = d->cell(hWnd);
    return cell ? cell->GetFrameRect() : QRect();
}

void CVideoWnd::setWndProportionEnable(bool bEnable)
{
    if (bEnable == d->m_bKeepWnd)
        return;
    // Walks the map, not the in-use list, so waiting cells are right when they are shown later.
    // as_const keeps the loop from detaching the shared map data.
    for (CVideoWidget* cell : std::as_const(d->m_videoWidgetMap))
        cell->setWndProportionEnable(bEnable);
    d->m_bKeepWnd = bEnable;
}

void CVideoWnd::setWndProportion(void* hWnd, double proportion)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->setWndProportion(proportion);
}

void CVideoWnd::setWndProportion(int index, double proportion)
{
    setWndProportion(GetHWND(index), proportion);
}

void CVideoWnd::setWndRealProportion(int index, double proportion)
{
    // The lookup result is used directly, which relies on each listed cell being in the map under
    // its current handle; onCellHandleChanged keeps the two in step.
    if (void* hWnd = GetHWND(index))
        d->cell(hWnd)->setWndRealProportion(proportion);
}

void CVideoWnd::setWndRealProportionEnable(void* hWnd, bool bEnable)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->setWndRealProportionEnable(bEnable);
}

void CVideoWnd::moveAnyBar()
{
    if (CVideoWidget* cell = d->cell(d->m_hActiveWnd))
        cell->moveTitlebar();
}

void CVideoWnd::setWndFloating(void* hWnd, bool bFloating)
{
    if (CVideoWidget* cell = d->cell(hWnd))
        cell->setSubFloating(bFloating);
}

// Fills the first page up to n cells, then lets it lay out n of them. Asking for fewer removes
// nothing: the extra cells stay on the page for the next larger split. A count outside 0 to 64 is
// ignored.
void CVideoWnd::SetShowWndNum(int n)
{
    if (n < 0 || n > kMaxCells || d->m_pageWndList.isEmpty())
        return;
    CVideoWindow* page = d->m_pageWndList.first();
    const int missing = n - page->wndCount();
    if (missing > 0) {
        // The limit from Init covers the cells of all pages; a request beyond it is dropped whole
        // and the old split stays.
        if (d->m_VideoWidgetList.size() + missing > d->m_nMaxWndCount)
            return;
        // Waiting cells are used up before new ones are made. With 1 cell in use, 2 waiting and 4
        // asked for, missing is 3 and toCreate is 1 + 3 - 3 = 1.
        const int toCreate = int(d->m_VideoWidgetList.size()) + missing - d->m_nWndCount;
        for (int i = 0; i < toCreate; ++i) {
            if (!d->CreateWidget())
                break;
        }
        // The second condition matters when CreateWidget gave null: the page then gets only the
        // cells there are.
        for (int i = 0; i < missing && !d->m_HideVideoWidgets.isEmpty(); ++i) {
            CVideoWidget* cell = d->m_HideVideoWidgets.takeFirst();
            d->m_VideoWidgetList.append(cell);
            page->appendWidget(cell);
            ++d->m_nShowWndCount;
        }
    }
    d->m_nDefaultWndCount = n;
    page->SetShowWndNum(n);
    page->updateLayout();
}

// bNotify controls only the two activation signals; soundWndChanged goes out either way, so sound
// can follow the active cell. Its first argument is null on the first activation. Repeating the
// active handle does nothing.
void CVideoWnd::SetActiveWnd(void* hWnd, bool bNotify)
{
    CVideoWidget* cell = d->cell(hWnd);
    if (hWnd == d->m_hActiveWnd || !cell)
        return;
    void* previous = d->m_hActiveWnd;
    cell->OnActive(true, false);
    d->m_hActiveWnd = hWnd;
    if (bNotify) {
        emit sig_activeWnd(hWnd);
        emit activeWnd(cell->GetWinIndex());
    }
    if (CVideoWidget* old = d->cell(previous))
        old->OnActive(false, false);
    emit soundWndChanged(previous, hWnd);
}

void CVideoWnd::SetActiveWnd(int index)
{
    if (index >= 0 && index < d->m_VideoWidgetList.size())
        SetActiveWnd(GetHWND(index), false);
}

// Does nothing while one cell is zoomed over the page. The bool is ignored.
void CVideoWnd::ActiveNext(bool)
{
    CVideoWindow* page = d->currentPage();
    if ((page && page->showMode() == MULTI_WND_ONE_EX) || d->m_videoWidgetMap.isEmpty())
        return;
    CVideoWidget* cell = d->cell(d->m_hActiveWnd);
    if (!cell)
        cell = d->m_videoWidgetMap.first();
    // With a split of 4, index 3 gives 4 and wraps to 0. A cell that isn't in the list gives -1 +
    // 1 = 0 and so also starts at the first one.
    int next = int(d->m_VideoWidgetList.indexOf(cell)) + 1;
    if (next <= 0 || next >= d->m_nDefaultWndCount)
        next = 0;
    SetActiveWnd(GetHWND(next), true);
}

void CVideoWnd::onRealResolutionChanged(int index, int width, int height)
{
    // The height check guards the division below; 1920 by 1080 gives about 1.78.
    if (height == 0 || index < 0 || index >= d->m_VideoWidgetList.size())
        return;
    d->m_VideoWidgetList.at(index)->setWndRealProportion(double(width) / double(height));
}

// Like SetActiveWnd with notification, but the handle is stored before OnActive runs, so a nested
// call with the same handle returns at once. The signals follow after the old cell has been told.
void CVideoWnd::slot_setActiveWnd(void* hWnd)
{
    CVideoWidget* cell = d->cell(hWnd);
    if (hWnd == d->m_hActiveWnd || !cell)
        return;
    void* previous = d->m_hActiveWnd;
    d->m_hActiveWnd = hWnd;
    cell->OnActive(true, true);
    if (CVideoWidget* old = d->cell(previous))
        old->OnActive(false, false);
    emit sig_activeWnd(hWnd);
    emit activeWnd(cell->GetWinIndex());
    emit soundWndChanged(previous, hWnd);
}

void CVideoWnd::slot_OnRightMouseClick(void* hWnd)
{
    emit sig_OnRightMouseClick(hWnd);
}

void CVideoWnd::slot_OnWndBtnClicked(void* hWnd, Btn_Type_EX type)
{
    CVideoWidget* cell = d->cell(hWnd);
    // The sound state is flipped before the signal goes out. The signal itself is sent even for an
    // unknown handle.
    if (type == Btn_Audio_EX && cell)
        cell->SetSoundState(!cell->SoundState());
    emit wndBtnClicked(hWnd, type);
}

void CVideoWnd::slot_OnWndBtnClicked(Btn_Type_EX type)
{
    emit wndBtnClicked(d->m_hActiveWnd, type);
}

void CVideoWnd::slot_dbWndClick(void* hWnd)
{
    CVideoWindow* page = d->currentPage();
    if (!page)
        return;
    // An empty query counts as no, so without an owner's setting the click only changes the
    // layout.
    const bool bAutoStream = d->m_autoStream && d->m_autoStream();
    page->changeShowMode(hWnd);
    // The mode is read after the change, so the signal carries the layout the click led to.
    if (bAutoStream)
        emit sig_DoubleClickChangedStreamType(hWnd, page->showMode() == MULTI_WND_ONE_EX ? MULTI_WND_ONE_EX
                                                                                         : MUTLI_WND_EX);
}

void CVideoWnd::slot_SliderMoved(int nValue)
{
    emit sig_SliderMoved(d->m_hActiveWnd, nValue);
}

// Maps a menu value to a shape: 0 sets proportion 0, 1 follows the real picture, 2 is 4:3 and 3 is
// 16:9. The real proportion is switched off before a fixed one is set. Other values change
// nothing.
void CVideoWnd::slot_OnChangeProtortion(void* hWnd, int nValue)
{
    CVideoWidget* cell = d->cell(hWnd);
    if (!cell)
        return;
    switch (nValue) {
    case 0:
        cell->setWndRealProportionEnable(false);
        cell->setWndProportion(0);
        break;
    case 1:
        cell->setWndRealProportionEnable(true);
        break;
    case 2:
        cell->setWndRealProportionEnable(false);
        cell->setWndProportion(k4To3);
        break;
    case 3:
        cell->setWndRealProportionEnable(false);
        cell->setWndProportion(k16To9);
        break;
    default:
        break;
    }
}

void CVideoWnd::onCloseTab()
{
    const int current = d->m_stackWidget->currentIndex();
    // The first page can't be closed; this also covers -1, which an empty stack returns.
    if (current <= 0)
        return;
    d->removeTab(current);
    // With three pages, closing page 2 leaves two, and min(2, 1) selects page 1. Closing page 1
    // stays at 1, now the page that followed it.
    d->m_stackWidget->setCurrentIndex(std::min(current, d->m_nShowPageCount - 1));
}

void CVideoWnd::slot_OnChangeFishMode(void* hWnd, int nMode)
{
    emit sig_ChangeFishMode(hWnd, nMode);
}

// Moves the cell to its new key first, then the active handle, and only then tells the owner, so a
// receiver can already use the new handle in calls to the grid.
void CVideoWnd::onCellHandleChanged(void* hOld, void* hNew)
{
    CVideoWidget* cell = d->m_videoWidgetMap.take(hOld);
    if (!cell)
        return;
    d->m_videoWidgetMap.insert(hNew, cell);
    if (d->m_hActiveWnd == hOld)
        d->m_hActiveWnd = hNew;
    emit wndHandleChanged(hOld, hNew);
}

void CVideoWnd::keyPressEvent(QKeyEvent* event)
{
    // Accepting the event stops Qt from passing the key on to the parent widget.
    event->accept();
}

void CVideoWnd::keyReleaseEvent(QKeyEvent* event)
{
    event->accept();
}

void CVideoWnd::setCurrentColor(int brightness, int contrast, int saturation, int hue)
{
    // The panels don't exist before Init, so earlier calls are dropped.
    if (m_pColorControl != nullptr)
        m_pColorControl->setCurrentColor(brightness, contrast, saturation, hue);
}

void CVideoWnd::SetPTZExtendWidget(QWidget* widget)
{
    if (m_pPtzControl != nullptr)
        m_pPtzControl->setExtendWidget(widget);
}

void CVideoWnd::UnsetPTZExtendWidget()
{
    SetPTZExtendWidget(nullptr);
}

void CVideoWnd::showPanelBesideCell(QWidget* panel)
{
    if (panel == nullptr)
        return;
    // A cell's button makes its cell active before it asks for a panel.
    CVideoWidget* cell = d->cell(d->m_hActiveWnd);
    // The size is settled before the panel is placed. With no active cell it is shown wherever it
    // last stood.
    panel->adjustSize();
    panel->show();
    // Beside the window it works on, so that window stays in sight.
    if (cell != nullptr)
        placeBeside(panel, QRect(cell->mapToGlobal(QPoint(0, 0)), cell->size()));
    panel->raise();
    panel->activateWindow();
}

void CVideoWnd::slot_ColorBtnClicked()
{
    showPanelBesideCell(m_pColorControl);
}

void CVideoWnd::slot_PtzBtnClicked()
{
    showPanelBesideCell(m_pPtzControl);
}
