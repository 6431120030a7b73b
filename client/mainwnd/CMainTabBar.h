#pragma once

#include "kit/CTitleBar.h"
#include "mainwnd/sTabInfo.h"

#include <QList>
#include <QMap>

class CMainTab;
class QButtonGroup;
class QFrame;
class QHBoxLayout;
class QToolButton;

// The 80-pixel top strip of every main window: its title bar and its tab bar. Tabs that do not fit go
// to the "more" menu; a closable tab dragged out opens its page in a new window, one dropped here
// moves its page into this window. It also runs the window's close sequence and the skin change.
class CMainTabBar : public CTitleBar
{
    Q_OBJECT
public:
    explicit CMainTabBar(QWidget* parent);

    void closeTab(int index, bool resetPage);
    bool hasTab(int index) const { return m_buttons.contains(index); }
    int tabCount() const { return int(m_buttons.size()); }
    bool dropedTab(int index);
    bool isDropOnMine() const { return m_bIsDropOnMine; }
    void setDropOnMine(bool dropped) { m_bIsDropOnMine = dropped; }
    void setMaxWindow(bool maximise);
    // Type 2 the main window, 0 a torn-off one.
    void onCloseKorviMainWidget(int type);

    // A tab text of more than 15 characters breaks before its first white space from position 5 on.
    static QString wrapName(const QString& name);

    // Shown and hidden tabs by id, in bar order; for the window and its tests.
    QList<int> shownTabs() const;
    QList<int> hiddenTabs() const;
    int currentTab() const;
    QToolButton* moreButton() const { return m_btnMoreFunction; }
    QToolButton* aboutButton() const { return m_btnAbout; }
    CMainTab* tab(int index) const { return m_buttons.value(index); }
    // The empty stretch between the tabs and the buttons at the right; tabs that would narrow it below
    // the kept width go to the "more" menu.
    QWidget* freeArea() const { return m_spacer; }
    void keepFreeWidth(int width);

signals:
    void dropWidget(const sTabInfo& info, int type);
    void selectedFunction(int index);
    void tabIsEmpty();
    void updateApp();

public slots:
    int addTab(const QString& name, const QIcon& icon = QIcon(), bool canClose = true,
               QWidget* widget = nullptr, int index = -1);
    void setCurrentIndex(int index);
    void onClosed(QToolButton* button);
    void onClose() override;
    void onMaxNormal(bool maximise = false) override;
    void onMinimal() override;
    void onShowHidenTab();
    void onSkin();
    void onSelectSkin(const QString& skin);
    void onUpdate();
    void onAbout();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int tabWidth() const;
    void hideLastShown();
    void refreshMoreButton();
    void resetAllPages();

    int m_index = 0;
    QButtonGroup* m_bg;
    QHBoxLayout* m_hLayout;
    QWidget* m_spacer;
    QMap<int, CMainTab*> m_buttons;
    int m_nShowItemLenth = 0;
    int m_nUnUserItemLength = 0;
    QList<CMainTab*> m_showItems;
    QList<CMainTab*> m_hideItems;
    bool m_bIsDropOnMine = false;
    QToolButton* m_btnMoreFunction;
    QToolButton* m_btnUpdate;
    QToolButton* m_btnSkin;
    QToolButton* m_btnAbout;
};
