/*
 * Runs the tab strip of a window: it adds, selects, hides and closes tabs, takes tabs dropped from
 * other windows and offers the skin, update and about buttons. m_buttons maps a function id to its
 * tab, and each such tab is in either m_showItems or m_hideItems; m_nShowItemLenth is the width
 * given to the shown ones. Adding, selecting, closing and resizing move tabs between the two
 * lists, and the arrow button lists the hidden ones. Selecting only marks a tab; the page changes
 * when selectedFunction goes out.
 */
#include "mainwnd/CMainTabBar.h"

#include "CKorviPaths.h"
#include "app/CFuncWidgetManager.h"
#include "app/RestartRequest.h"
#include "app/ResumePreviewPages.h"
#include "core/CAppVersionInfo.h"
#include "core/CGlobalLogic.h"
#include "ini/CMainIni.h"
#include "kit/CStyleManager.h"
#include "mainwnd/CAboutDialog.h"
#include "mainwnd/CMainTab.h"

#include <QButtonGroup>
#include <QDir>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int kBarHeightMargin = 5;
// The window buttons sit in the right margin.
constexpr int kRightMargin = 90;
constexpr int kWrapLength = 15;
constexpr int kWrapFrom = 5;
constexpr int kMoreMenuShift = 40;

QToolButton* barButton(QWidget* parent, const char* name, const QSize& size, const QString& icon,
                       const QSize& iconSize)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(size);
    button->setIcon(QIcon(CStyleManager::styleDir() + icon));
    button->setIconSize(iconSize);
    button->setAutoRaise(true);
    return button;
}

// Closable tabs come right after Home.
int layoutSlot(bool closable)
{
    return closable ? 2 : 1;
}

// The place in m_showItems that matches layoutSlot. This list has no logo, and a closable tab in
// an empty list goes to 0 instead of 1. New tabs land near the front, so those hidden from the end
// are the older ones.
int listSlot(bool closable, qsizetype count)
{
    return int(qMin<qsizetype>(closable ? 1 : 0, count));
}
} // namespace

CMainTabBar::CMainTabBar(QWidget* parent)
    : CTitleBar(parent), m_bg(new QButtonGroup(this)), m_hLayout(new QHBoxLayout(this)),
      m_spacer(new QWidget(this))
{
    setAcceptDrops(true);
    m_bg->setExclusive(true);
    m_spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_hLayout->setContentsMargins(0, kBarHeightMargin, kRightMargin, 0);
    m_hLayout->setSpacing(0);

    // A label, not a frame's palette: the skin's style sheet outranks a palette background.
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("MainLogo"));
    const QPixmap logoPicture(CStyleManager::styleDir() + QStringLiteral("/logos/logo_top_main.png"));
    logo->setPixmap(logoPicture);
    logo->setFixedSize(logoPicture.size());
    m_hLayout->addWidget(logo);
    m_hLayout->addWidget(m_spacer);

    m_btnMoreFunction = barButton(this, "BtnHidenTabs", QSize(20, 40),
                                  QStringLiteral("/buttons/arrowdown.png"), QSize(20, 20));
    m_hLayout->addWidget(m_btnMoreFunction);
    m_btnMoreFunction->hide();

    m_btnUpdate =
        barButton(this, "BtnUpdate", QSize(22, 22), QStringLiteral("/buttons/update.png"), QSize(20, 20));
    m_btnUpdate->setToolTip(tr("A new version of the program is available, click to download"));
    m_hLayout->addWidget(m_btnUpdate);
    m_btnUpdate->hide();

    auto* gap = new QFrame(this);
    gap->setFixedSize(15, 20);
    m_hLayout->addWidget(gap);

    m_btnSkin = barButton(this, "BtnSkin", QSize(20, 20), QStringLiteral("/buttons/skin.png"), QSize(18, 18));
    m_btnSkin->setToolTip(tr("Change skin"));
    m_hLayout->addWidget(m_btnSkin);
    m_btnSkin->setVisible(CMainIni::isShowTheme());

    m_btnAbout = new QToolButton(this);
    m_btnAbout->setObjectName(QStringLiteral("BtnAbout"));
    m_btnAbout->setText(tr("About"));
    m_btnAbout->setAutoRaise(true);
    if (CAppVersionInfo::Instance()->_bHasVersionInfo) {
        m_hLayout->addWidget(m_btnAbout);
        connect(m_btnAbout, &QToolButton::clicked, this, &CMainTabBar::onAbout);
    } else {
        m_btnAbout->hide();
    }

    m_btnSize = QSize(18, 18);
    for (QToolButton* b : {m_btnMinimal, m_btnMaxNormal, m_btnClose}) {
        b->setAutoRaise(true);
        b->setIconSize(QSize(18, 18));
    }
    initUI(CStyleManager::styleDir());
    setObjectName(QStringLiteral("MainTabBar"));

    // idClicked comes only from a click, not from setChecked, so code that selects a tab has to
    // emit selectedFunction itself.
    connect(m_bg, &QButtonGroup::idClicked, this, &CMainTabBar::selectedFunction);
    connect(m_btnMoreFunction, &QToolButton::clicked, this, &CMainTabBar::onShowHidenTab);
    connect(m_btnUpdate, &QToolButton::clicked, this, &CMainTabBar::updateApp);
    connect(m_btnUpdate, &QToolButton::clicked, this, &CMainTabBar::onUpdate);
    connect(m_btnSkin, &QToolButton::clicked, this, &CMainTabBar::onSkin);
    connect(CAppVersionInfo::Instance(), &CAppVersionInfo::movarid, m_btnUpdate, &QToolButton::setVisible);

    // The width that tabs cannot use. The update button counts even while hidden, so its later
    // appearance takes nothing from the tabs. The last term reserves one tab's width, because a
    // tab may be added while the sum is still below the limit and so pass it by up to that much.
    m_nUnUserItemLength = logo->width() + m_btnMoreFunction->width() + m_btnUpdate->width() + gap->width() +
                          m_btnSkin->width() + m_btnAbout->sizeHint().width() + 3 * m_btnSize.width() +
                          tabWidth();
}

// Adds only the change against the current minimum, so a second call replaces the first: 50 and
// then 80 add 50 and 30. The minimum must therefore be read before it is set.
void CMainTabBar::keepFreeWidth(int width)
{
    m_nUnUserItemLength += width - m_spacer->minimumWidth();
    m_spacer->setMinimumWidth(width);
}

int CMainTabBar::tabWidth() const
{
    return CMainIni::currentMainTabBarFunctionButtonSize();
}

// Names up to 15 characters stay on one line. A longer one breaks before its first space from
// position 5 on: "Video Wall Control" breaks after Video, and the space stays at the start of the
// second line. With no such space it is left whole.
QString CMainTabBar::wrapName(const QString& name)
{
    if (name.size() <= kWrapLength)
        return name;
    for (qsizetype i = kWrapFrom; i < name.size(); ++i) {
        if (name.at(i).isSpace()) {
            QString wrapped = name;
            wrapped.insert(i, QLatin1Char('\n'));
            return wrapped;
        }
    }
    return name;
}

// Index -1 takes the next number from m_index. For an id that already has a tab the other
// arguments are ignored and that tab is only selected. The caller brings up the page, since no
// selectedFunction goes out from here.
int CMainTabBar::addTab(const QString& name, const QIcon& icon, bool canClose, QWidget* widget, int index)
{
    if (index == -1)
        index = m_index++;
    if (!m_buttons.contains(index)) {
        auto* tab = new CMainTab(this);
        tab->setFixedWidth(tabWidth());
        connect(tab, &CMainTab::dropWidget, this, &CMainTabBar::dropWidget);
        sTabInfo info;
        info.index = index;
        info.name = wrapName(name);
        info.icon = icon;
        info.bCanClose = canClose;
        info.widgetContent = widget;
        if (canClose)
            tab->setToolTip(tr("Drag out of the window"));
        tab->setTabInfo(info);
        tab->show();
        m_bg->addButton(tab->button(), index);
        m_buttons.insert(index, tab);
        m_hLayout->insertWidget(layoutSlot(canClose), tab);
        // Before the window is shown its width means little, so each tab counts as shown and a
        // later resize sorts them out. In a full bar the last tab gives way and the sum stays.
        // This comes before the insert, so the new tab cannot be the one hidden.
        if (m_nShowItemLenth < width() - m_nUnUserItemLength || !isVisible())
            m_nShowItemLenth += tabWidth();
        else
            hideLastShown();
        m_showItems.insert(listSlot(canClose, m_showItems.size()), tab);
        connect(tab, &CMainTab::closed, this, &CMainTabBar::onClosed);
    }
    setCurrentIndex(index);
    refreshMoreButton();
    return index;
}

// Leaves m_nShowItemLenth to the caller: addTab and setCurrentIndex swap one tab for another, so
// it stays, while resizeEvent takes off the width itself.
void CMainTabBar::hideLastShown()
{
    if (m_showItems.isEmpty())
        return;
    CMainTab* last = m_showItems.takeLast();
    last->hide();
    m_hideItems.append(last);
}

void CMainTabBar::refreshMoreButton()
{
    m_btnMoreFunction->setVisible(!m_hideItems.isEmpty());
}

void CMainTabBar::setCurrentIndex(int index)
{
    CMainTab* tab = m_buttons.value(index);
    if (tab == nullptr)
        return;
    // A hidden tab is pulled to the front and the last shown one makes room, so the width sum
    // stays. With Home, A, B shown and a closable C hidden, selecting C shows Home, C, A and hides
    // B.
    if (m_hideItems.contains(tab)) {
        const bool closable = tab->tabInfo().bCanClose;
        m_hLayout->insertWidget(layoutSlot(closable), tab);
        tab->show();
        m_hideItems.removeOne(tab);
        m_showItems.insert(listSlot(closable, m_showItems.size()), tab);
        hideLastShown();
    }
    tab->setChecked(true);
    refreshMoreButton();
}

void CMainTabBar::closeTab(int index, bool resetPage)
{
    if (resetPage)
        CFuncWidgetManager::Instance()->resetFuncWidget(index);
    CMainTab* tab = m_buttons.value(index);
    if (tab != nullptr) {
        tab->hide();
        m_buttons.remove(index);
        m_showItems.removeOne(tab);
        m_hideItems.removeOne(tab);
        // The room of a closed shown tab goes to the tab hidden last, so the sum shrinks only when
        // none is waiting.
        if (m_hideItems.isEmpty()) {
            m_nShowItemLenth -= tabWidth();
        } else {
            CMainTab* back = m_hideItems.takeLast();
            back->show();
            m_showItems.append(back);
        }
        // Whichever tab closed, the first shown one becomes current, and the signal asks for its
        // page. tabIsEmpty goes out only once no tab is left at all.
        if (!m_buttons.isEmpty() && !m_showItems.isEmpty()) {
            const int first = m_showItems.first()->tabInfo().index;
            setCurrentIndex(first);
            emit selectedFunction(first);
        } else if (m_buttons.isEmpty()) {
            emit tabIsEmpty();
        }
        --m_index;
    }
    refreshMoreButton();
}

void CMainTabBar::onClosed(QToolButton* button)
{
    closeTab(m_bg->id(button), true);
}

bool CMainTabBar::dropedTab(int index)
{
    setCurrentIndex(index);
    emit selectedFunction(index);
    return true;
}

void CMainTabBar::setMaxWindow(bool maximise)
{
    m_btnMaxNormal->setChecked(maximise);
    onMaxNormal(maximise);
}

QList<int> CMainTabBar::shownTabs() const
{
    QList<int> ids;
    // The layout gives the order on screen; hidden tabs stay in it, hence the check against
    // m_showItems.
    for (int i = 0; i < m_hLayout->count(); ++i) {
        auto* tab = qobject_cast<CMainTab*>(m_hLayout->itemAt(i)->widget());
        if (tab != nullptr && m_showItems.contains(tab))
            ids.append(tab->tabInfo().index);
    }
    return ids;
}

QList<int> CMainTabBar::hiddenTabs() const
{
    QList<int> ids;
    for (const CMainTab* tab : m_hideItems)
        ids.append(tab->tabInfo().index);
    return ids;
}

int CMainTabBar::currentTab() const
{
    return m_bg->checkedId();
}

void CMainTabBar::resetAllPages()
{
    for (QAbstractButton* button : m_bg->buttons())
        CFuncWidgetManager::Instance()->resetFuncWidget(m_bg->id(button));
}

void CMainTabBar::onCloseKorviMainWidget(int type)
{
    if (m_parentWidget == nullptr)
        return;
    // Type 1 keeps the window and does nothing here. For 2 recording stops first, and for both 2
    // and 0 the live pages are noted before resetAllPages resets them; the torn-off windows close
    // last.
    if (type == 2) {
        CGlobalLogic::Instance()->stopAllRecord();
        remember_live_pages();
        resetAllPages();
        CFuncWidgetManager::Instance()->closeAllSubKorviMainWidget();
    } else if (type == 0) {
        remember_live_pages();
        resetAllPages();
    }
}

void CMainTabBar::onClose()
{
    if (m_parentWidget != nullptr)
        m_parentWidget->close();
}

void CMainTabBar::onMaxNormal(bool)
{
    toggleMaximum(CStyleManager::styleDir(), "CMainTabBar");
}

void CMainTabBar::onMinimal()
{
    if (m_parentWidget != nullptr)
        m_parentWidget->showMinimized();
}

void CMainTabBar::onShowHidenTab()
{
    QMenu menu(this);
    for (CMainTab* tab : m_hideItems) {
        const sTabInfo info = tab->tabInfo();
        QAction* action = menu.addAction(info.icon, info.name);
        connect(action, &QAction::triggered, this, [this, id = info.index] {
            setCurrentIndex(id);
            emit selectedFunction(id);
        });
    }
    menu.exec(m_btnMoreFunction->mapToGlobal(m_btnMoreFunction->rect().bottomLeft()) -
              QPoint(kMoreMenuShift, 0));
}

void CMainTabBar::onSkin()
{
    QMenu menu(this);
    const QDir skins(CKorviPaths::ResourcePath(QStringLiteral("skin")));
    for (const QString& name : skins.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QAction* action = menu.addAction(tr(name.toUtf8().constData()));
        if (name == CMainIni::currentThemeName()) {
            action->setCheckable(true);
            action->setChecked(true);
        }
        connect(action, &QAction::triggered, this, [this, name] { onSelectSkin(name); });
    }
    menu.exec(QCursor::pos());
}

void CMainTabBar::onSelectSkin(const QString& skin)
{
    if (skin == CMainIni::currentThemeName())
        return;
    CMainIni::setThemeName(skin);
    AskToRestart();
}

void CMainTabBar::onUpdate()
{
    CAppVersionInfo::Instance()->startUpdateApp();
}

void CMainTabBar::onAbout()
{
    CAboutDialog about(nullptr);
    about.exec();
}

void CMainTabBar::dragEnterEvent(QDragEnterEvent* event)
{
    // The source of a tab drag is the tab, not the bar, so a bar's own tabs are accepted too and
    // dropEvent tells them apart.
    if (event->source() != this)
        event->accept();
}

void CMainTabBar::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() != this)
        event->accept();
}

void CMainTabBar::dropEvent(QDropEvent* event)
{
    QObject* source = event->source();
    if (source == this)
        return;
    const QMimeData* mime = event->mimeData();
    const QString id = QString::fromUtf8(mime->data(QStringLiteral("id")));
    if (!id.isEmpty() || mime->hasFormat(QStringLiteral("application/x-qabstractitemmodeldatalist")) ||
        mime->hasFormat(QStringLiteral("recordChannel_id")))
        return;
    if (auto* tab = qobject_cast<CMainTab*>(source)) {
        // LinkAction tells CMainTab::mouseMoveEvent that the tab stayed in its bar, so it neither
        // closes nor tears off. A tab of another bar is announced with type 1, for the window to
        // take in its page.
        if (tab->parent() == this) {
            event->setDropAction(Qt::LinkAction);
        } else {
            event->setDropAction(Qt::TargetMoveAction);
            m_bIsDropOnMine = true;
            emit dropWidget(tab->tabInfo(), 1);
        }
        event->accept();
    } else if (source == nullptr) {
        event->accept();
    }
}

void CMainTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, CStyleManager::color(Color_MainTitleBackBegin));
    gradient.setColorAt(1, CStyleManager::color(Color_MainTitleBackEnd));
    painter.fillRect(rect(), gradient);
}

void CMainTabBar::resizeEvent(QResizeEvent* event)
{
    const int available = width() - m_nUnUserItemLength;
    // The first loop ends below the limit, the second refills until it is reached. With 100 pixel
    // tabs, 350 available and 5 shown, 500 drops to 300 and rises to 400, so 4 stay. Tabs return
    // last hidden first, which restores their order.
    while (m_nShowItemLenth >= available && !m_showItems.isEmpty()) {
        hideLastShown();
        m_nShowItemLenth -= tabWidth();
    }
    while (m_nShowItemLenth < available && !m_hideItems.isEmpty()) {
        CMainTab* back = m_hideItems.takeLast();
        back->show();
        m_showItems.append(back);
        m_nShowItemLenth += tabWidth();
    }
    refreshMoreButton();
    CTitleBar::resizeEvent(event);
}
