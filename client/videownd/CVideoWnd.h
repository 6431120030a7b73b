/*
 * Offers a grid whose cells are named by native window handle or by position in the in-use list.
 * Init comes first, then SetShowWndNum decides how many cells are made and shown. A position can
 * shift when a page is closed, while a handle holds until wndHandleChanged reports a new one.
 * Slots change the active cell or the layout, or pass an event on as a signal. The state sits in
 * the private class, apart from the two panels.
 */
#pragma once

#include "VideoWndTypes.h"

#include <QFrame>
#include <QMap>

#include <functional>
#include <memory>

class CColorControlWidget;
class CMonitorToolBar;
class CPtzCtrlPanel;
class CVideoWidget;
class CVideoWindow;

// The video window grid: creates and owns up to 64 cells, shows the first N of them in a split
// layout, keeps the active cell and turns everything the operator does in a cell into signals that
// carry the cell's window handle. It never calls the engine; its owner does.
class CVideoWnd : public QFrame
{
    Q_OBJECT
public:
    explicit CVideoWnd(QWidget* parent = nullptr);
    ~CVideoWnd() override;

    // nMax limits the cells of all pages together and is itself cut to 64.
    void Init(_WND_TYPE type, int nMax, int nSysVersion);
    void setEventFilter(QObject* filter);
    // Whether a double click also asks for a stream change; the owner reads the operator's setting.
    void setAutoStreamQuery(std::function<bool()> query);

    // Null when the index is out of range.
    void* GetHWND(int index) const;
    void* HandleFromeIndex(int index) const { return GetHWND(index); }
    int IndexFromHandle(void* hWnd) const;
    // Also finds cells that are on no page at the moment; null for an unknown handle.
    CVideoWidget* GetVideoWidget(void* hWnd) const;
    // A copy that includes waiting cells; its keys go stale once a handle changes.
    QMap<void*, CVideoWidget*> GetAllWnd() const;
    void* GetCurrentWnd() const;
    int currentIndex() const;
    int GetWndCount() const;
    // How many cells the page shows, or 0 if there is no such page.
    int GetWndCount(int nPage) const;
    int GetPageCount() const;
    CVideoWindow* GetVideoWindow(int nPage) const;
    bool IsChannelPlaying(long lDeviceID, int nChannel) const;
    bool IsCurrentWndPlaying() const;

    void resetWnd(void* hWnd);
    void updateWnd(void* hWnd);
    void updateWndIndex(int index);
    void SetWndStatus(void* hWnd, int nStatus);
    void SetWndParam(void* hWnd, int nParam);
    int GetWndParam(void* hWnd) const;
    void SetWndTitle(void* hWnd, const QString& title);
    void SetWndBtnState(void* hWnd, Btn_Type_EX type, int nState);
    void SetWndAudio(void* hWnd, bool bOn);
    void SetWndRecord(void* hWnd, bool bOn);
    bool IsWndRecord(void* hWnd) const;
    void SetWndPlay(void* hWnd, bool bOn);
    void SetMessage(void* hWnd, const QString& text);
    void SetSpeedInfo(void* hWnd, int nSpeed);
    void SetProgressValue(void* hWnd, int nValue);
    void StartPicture(void* hWnd, const QString& text);
    void StopPicture(void* hWnd);
    void SetSoundState(void* hWnd, bool bSound);
    bool SoundState(void* hWnd) const;
    void SetFishEyeEnable(void* hWnd, bool bEnable, int nMode);
    void SetFunctionParam(void* hWnd, int nParam);
    bool isWndFloating(void* hWnd) const;
    QRect GetFrameRect(void* hWnd) const;
    void setWndProportionEnable(bool bEnable);
    void setWndProportion(void* hWnd, double proportion);
    void setWndProportion(int index, double proportion);
    void setWndRealProportion(int index, double proportion);
    void setWndRealProportionEnable(void* hWnd, bool bEnable);
    void setCurrentColor(int brightness, int contrast, int saturation, int hue);
    void SetPTZExtendWidget(QWidget* widget);
    void UnsetPTZExtendWidget();
    // Null until Init has run, as is colorPanel.
    CPtzCtrlPanel* ptzPanel() const { return m_pPtzControl; }
    CColorControlWidget* colorPanel() const { return m_pColorControl; }

public slots:
    void moveAnyBar();
    void setWndFloating(void* hWnd, bool bFloating);
    // Silently keeps the old split when the count is out of range or over the limit.
    void SetShowWndNum(int n);
    void SetActiveWnd(void* hWnd, bool bNotify);
    // Without notification: sig_activeWnd and activeWnd stay silent, but soundWndChanged is still
    // sent.
    void SetActiveWnd(void* hWnd) { SetActiveWnd(hWnd, false); }
    // Takes a list position and, like the one-argument handle version, doesn't notify.
    void SetActiveWnd(int index);
    void ActiveNext(bool);
    void ActiveNext() { ActiveNext(false); }
    void onRealResolutionChanged(int index, int width, int height);
    // The notifying way to activate a cell.
    void slot_setActiveWnd(void* hWnd);
    void slot_OnRightMouseClick(void* hWnd);
    void slot_OnWndBtnClicked(void* hWnd, Btn_Type_EX type);
    // For a button outside the cells: acts on the active handle, which may be null, and leaves the
    // sound state alone.
    void slot_OnWndBtnClicked(Btn_Type_EX type);
    void slot_dbWndClick(void* hWnd);
    void slot_SliderMoved(int nValue);
    void slot_OnChangeProtortion(void* hWnd, int nValue);
    void onRClickedTab(int) {}
    void onCloseTab();
    void slot_OnChangeFishMode(void* hWnd, int nMode);
    void slot_ColorBtnClicked();
    void slot_PtzBtnClicked();

signals:
    void sig_wndNumberChanged(int);
    void sig_activeWnd(void*);
    void sig_OnRightMouseClick(void*);
    void wndBtnClicked(void*, Btn_Type_EX);
    void sig_OnDbWndClick(void*);
    void sig_SliderMoved(void*, int);
    void sig_SendPtzCommand(void*, int, int);
    void sig_RectanglePoint(void*, QPoint, QPoint);
    void sig_SelectRegion(void*, QPoint, QPoint, int, int);
    void floatingChanged(void*, bool);
    // Relayed from the grid's PTZ and colour panels.
    void colorChanged(int, int, int, int);
    void defaultColor();
    void colorDefault(int, int, int, int);
    void ptzContral(int, int);
    void cruiseControl(int, int, int, int);
    void wndClosed(void*);
    // Previous handle first, then the new one; the previous one may be null.
    void soundWndChanged(void*, void*);
    void sig_onPtzClicked();
    // Sent by the grid's user to the live cells, which are connected to it when created.
    void showPtzWidget(bool);
    void sig_ChangeFishMode(void*, int);
    // The int is MULTI_WND_ONE_EX after zooming in, MUTLI_WND_EX otherwise.
    void sig_DoubleClickChangedStreamType(void*, int);
    void sig_onSetRender(int, bool);
    // Carries the cell's own GetWinIndex, while currentIndex gives its position in the list.
    void activeWnd(int);
    // A cell's native window was made again: the owner registers the new handle with the engine.
    void wndHandleChanged(void* hOld, void* hNew);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    class Private;
    friend class Private;
    void onCellHandleChanged(void* hOld, void* hNew);
    void showPanelBesideCell(QWidget* panel);

    std::unique_ptr<Private> d;
    // Both panels are children of the grid, so Qt deletes them with it.
    CColorControlWidget* m_pColorControl = nullptr;
    CPtzCtrlPanel* m_pPtzControl = nullptr;
};
