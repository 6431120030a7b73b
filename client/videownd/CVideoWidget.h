/*
 * Declares the cell type of the video grid and the interface through which the grid and the cell's
 * owner use it. Getters read the cell's own fields or ask the surface, setters store a value or
 * pass it on, and events leave as signals. Derived cells adapt it through the virtual functions
 * and slots, and reach the protected layouts and title bar to add controls of their own.
 */
#pragma once

#include "VideoWndTypes.h"

#include <QFrame>

class CVideoFrame;
class QHBoxLayout;
class QLabel;
class QSubWidget;
class QVBoxLayout;

// One cell of the video grid: the native surface with its title bar and an outline that marks the
// active cell. Every signal carries the cell's window handle, the engine's render target.
class CVideoWidget : public QFrame
{
    Q_OBJECT
public:
    CVideoWidget(QWidget* parent, int nWndIndex, int nSysVersion, _WND_TYPE type);

    virtual void OnActive(bool bActive, bool bNotify);
    // setAcceptDrops and installEventFilter are not virtual in Qt, so these versions hide them and
    // act on the video frame instead. A call through a QWidget or QObject pointer still reaches
    // the cell itself.
    virtual void setAcceptDrops(bool bAccept);
    virtual void installEventFilter(QObject* filter);
    // Does nothing in the base; a cell that supports fisheye can override it.
    virtual void SetFishEyeEnable(bool bEnable, int nMode);
    virtual void SetWndTitle(const QString& title);

    bool isActive() const { return m_bActive; }
    QString title() const;
    void ResetWindow();
    void SetBtnCheck(Btn_Type_EX type, bool bCheck);
    void SetWndMessage(WndMessage_type type, int nValue, const QString& text);
    void StatPicture(const QString& text);
    void StopPicture();
    void SetWndStatus(int nStatus);
    void updateWnd();
    // Only remembers the flag; no sound is switched here.
    void SetSoundState(bool bSound) { m_bSound = bSound; }
    bool SoundState() const { return m_bSound; }
    // What the record button shows: the window's recording state as last told.
    bool RecordShown() const { return m_bRecordShown; }
    // Kept for the caller; the base cell does not act on it.
    void SetWndParam(int nParam) { m_nWndParam = nParam; }
    int GetWndParam() const { return m_nWndParam; }
    // The value changes when the native window is made again, so a stored copy is stale after
    // sig_handleChanged.
    void* GetFrameHWND() const { return m_hWnd; }
    int GetWinIndex() const { return m_nWndIndex; }
    CVideoFrame* GetWndFrame() const;
    QSubWidget* surface() const { return m_frame; }
    QWidget* titleWidget() const { return m_TitleWidget; }
    QRect GetFrameRect() const;
    void SetRegionRect(const QRect& rect);
    QRect GetRegionRect() const;
    bool IsPlaying() const;
    bool IsLocalRange() const;
    bool isFloating() const;
    void moveTitlebar();
    void SetFunctionParam(int nParam);
    void setWndProportionEnable(bool bEnable);
    void setWndProportion(double proportion);
    void setWndRealProportionEnable(bool bEnable);
    void setWndRealProportion(double proportion);
    void ShowTitleWidget(bool) {}

public slots:
    // Passes the request to the surface; floatingChanged follows with the cell's handle once the
    // surface reports the change.
    void setSubFloating(bool bFloating);
    void slot_onMousePress(QSubWidget*);
    void slot_OnMouseRightClick();
    void slot_dbVideoWidget();
    void slot_sendPtzCommand(int nCommand, int nValue);
    void slot_RectanglePoint(QPoint p1, QPoint p2);
    void slot_OnFloatingChanged(bool bFloating);
    void slot_OnChangeProtortion(int nValue);
    void slot_OnChangeFishMode(int nMode);
    virtual void slot_setBtnCheck(Btn_Type_EX type, bool bCheck);
    virtual void slot_resetWnd();
    virtual void slot_wndMesInfo(WndMessage_type type, int nValue, QString text);

signals:
    void sig_colorBtnClicked();
    void sig_ptzBtnClicked();
    void sig_activWnd(void*);
    void sig_OnMouseRightBtnClick(void*);
    void sig_OnBtnClick(void*, Btn_Type_EX);
    void sig_dbWndclick(void*);
    void sig_setBtnCheck(Btn_Type_EX, bool);
    void sig_resetWnd();
    void sig_wndMesInfo(WndMessage_type, int, QString);
    void sig_sendPtzCommand(void*, int, int);
    void sig_RectanglePoint(void*, QPoint, QPoint);
    void sig_ChangeProtortion(void*, int);
    void floatingChanged(void*, bool);
    void sig_ChangeFishMode(void*, int);
    // The frame's native window was made again; the grid re-keys the cell and its owner re-registers it.
    void sig_handleChanged(void* hOld, void* hNew);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // For the kinds that skip the base's show handling but keep the docking.
    void dockSurface();

    QVBoxLayout* m_vLayout;
    QHBoxLayout* m_hLayout;
    // Holds the surface while it is docked; dockSurface checks here whether it is missing.
    QVBoxLayout* lay;
    // Obtained from the surface, not created by the cell.
    QWidget* m_TitleWidget;
    QLabel* m_lbTitle;
    QSubWidget* m_frame;
    int m_nWndIndex;
    bool m_bActive = false;
    bool m_bSound = false;
    bool m_bRecordShown = false;
    // Read from the surface at construction and replaced in onHandleChanged.
    void* m_hWnd = nullptr;
    int m_nWndParam = 0;

private:
    void onHandleChanged(void* hOld, void* hNew);
};
