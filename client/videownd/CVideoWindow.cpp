/*
 * Keeps an ordered list of video cells and lays out the first of them as a grid page. Changing the
 * list or the shown count leaves the grid as it is; updateLayout() then rebuilds it and sets which
 * cells are visible. changeShowMode() switches between the full page and one cell without
 * rebuilding. List order decides both a cell's index and its place on the page.
 */
#include "CVideoWindow.h"

#include "CVideoWidget.h"
#include "VideoGeometry.h"

#include <QGridLayout>

struct CVideoWindow::Private
{
    // Removing cells does not lower this count, so it can exceed the list length and lookups check
    // both limits.
    int m_nShowNum = 0;
    QList<CVideoWidget*> m_listWnd;
    __WND_SHOW_MODE m_ShowMode = MUTLI_WND_EX;
};

namespace {

// Hides the page while it changes, so the operator never sees a half-built layout.
class HiddenWhileChanging
{
public:
    // A page that is already hidden is left hidden at the end too, so a nested use does nothing.
    explicit HiddenWhileChanging(QWidget* page) : m_page(page), m_bVisible(page->isVisible())
    {
        if (m_bVisible)
            m_page->hide();
    }
    ~HiddenWhileChanging()
    {
        if (m_bVisible)
            m_page->show();
    }

private:
    QWidget* m_page;
    bool m_bVisible;
};

} // namespace

CVideoWindow::CVideoWindow(QWidget* parent) : QFrame(parent), d(std::make_unique<Private>()) {}

CVideoWindow::~CVideoWindow() = default;

int CVideoWindow::appendWidget(CVideoWidget* cell)
{
    if (d->m_listWnd.contains(cell))
        return -1;
    d->m_listWnd.append(cell);
    return int(d->m_listWnd.size()) - 1;
}

void CVideoWindow::insetWidgets(int position, CVideoWidget* cell)
{
    if (!cell || position < 0 || position >= d->m_listWnd.size())
        return;
    d->m_listWnd.insert(position, cell);
}

void CVideoWindow::removeWidget(CVideoWidget* cell)
{
    d->m_listWnd.removeOne(cell);
}

// Takes cells from the front and neither hides nor deletes them. *first is written only when
// something was removed.
int CVideoWindow::removeWidgets(int count, CVideoWidget** first)
{
    if (count <= 0 || d->m_listWnd.isEmpty())
        return 0;
    const int n = std::min(count, int(d->m_listWnd.size()));
    if (first)
        *first = d->m_listWnd.first();
    d->m_listWnd.remove(0, n);
    return n;
}

// Each pass overwrites *last, so it ends as the lowest-indexed cell removed: with 9 cells and a
// count of 3, cells 8, 7 and 6 go and *last is cell 6. The cells are hidden, not deleted.
int CVideoWindow::removeLast(int count, CVideoWidget** last)
{
    if (count <= 0 || d->m_listWnd.isEmpty())
        return 0;
    int removed = 0;
    while (removed < count && !d->m_listWnd.isEmpty()) {
        CVideoWidget* cell = d->m_listWnd.takeLast();
        cell->hide();
        if (last)
            *last = cell;
        ++removed;
    }
    return removed;
}

int CVideoWindow::wndCount() const
{
    return int(d->m_listWnd.size());
}

int CVideoWindow::showWndNum() const
{
    return d->m_nShowNum;
}

__WND_SHOW_MODE CVideoWindow::showMode() const
{
    return d->m_ShowMode;
}

void* CVideoWindow::GetHWND(int index) const
{
    if (index < 0 || index >= d->m_nShowNum || index >= d->m_listWnd.size())
        return nullptr;
    return d->m_listWnd.at(index)->GetFrameHWND();
}

CVideoWidget* CVideoWindow::getVideoWidget(int index) const
{
    // A negative index counts back from the end of the shown cells: with 4 shown, -1 gives cell 3
    // and -5 gives null.
    if (index < 0)
        index += d->m_nShowNum;
    if (index < 0 || index >= d->m_nShowNum || index >= d->m_listWnd.size())
        return nullptr;
    return d->m_listWnd.at(index);
}

// The count is cut to the cells available: asking for 9 with 4 cells gives 4. An unchanged count
// returns early and leaves the show mode as it was.
void CVideoWindow::SetShowWndNum(int n)
{
    n = std::min(n, int(d->m_listWnd.size()));
    if (n == d->m_nShowNum)
        return;
    d->m_nShowNum = n;
    d->m_ShowMode = n == 1 ? SINGLE_WND_EX : MUTLI_WND_EX;
}

void CVideoWindow::updateLayout()
{
    updatePages(true);
}

void CVideoWindow::updatePages(bool bInstall)
{
    HiddenWhileChanging hidden(this);
    // A widget accepts only one layout, so the old one must go before the new one is installed.
    // Deleting a layout leaves its cells alive.
    delete m_displayLayout;
    m_displayLayout = bInstall ? new QGridLayout(this) : new QGridLayout();
    m_displayLayout->setContentsMargins(0, 0, 0, 0);
    m_displayLayout->setSpacing(0);
    const QVector<VideoGeometry::CellPlace> places = VideoGeometry::PagePlacement(d->m_nShowNum);
    for (int i = 0; i < places.size() && i < d->m_listWnd.size(); ++i) {
        const auto& p = places[i];
        m_displayLayout->addWidget(d->m_listWnd[i], p.row, p.column, p.rowSpan, p.columnSpan);
    }
    for (int i = 0; i < d->m_listWnd.size(); ++i)
        d->m_listWnd[i]->setVisible(i < d->m_nShowNum);
}

// Toggles between the page and one cell; in SINGLE_WND_EX it does nothing. On the way to one cell
// hWnd must belong to a listed cell, or they all end up hidden; on the way back it is ignored.
// Hidden cells take no room in the grid, so the one left fills the page.
void CVideoWindow::changeShowMode(void* hWnd)
{
    if (d->m_ShowMode != MUTLI_WND_EX && d->m_ShowMode != MULTI_WND_ONE_EX)
        return;
    HiddenWhileChanging hidden(this);
    if (d->m_ShowMode == MUTLI_WND_EX) {
        for (CVideoWidget* cell : d->m_listWnd)
            cell->setVisible(cell->GetFrameHWND() == hWnd);
        d->m_ShowMode = MULTI_WND_ONE_EX;
    } else {
        for (int i = 0; i < d->m_listWnd.size(); ++i)
            d->m_listWnd[i]->setVisible(i < std::max(1, d->m_nShowNum));
        d->m_ShowMode = MUTLI_WND_EX;
    }
}
