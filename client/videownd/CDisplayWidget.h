#pragma once

#include "videownd/VideoWndTypes.h"

#include <QWidget>

class CVideoWnd;
class QAction;
class QMenu;

// Binds the cells of a video grid to engine play windows: cell i is play window base + i. Turns the
// grid's gestures into engine calls through the facade, and the engine's answers into cell states.
class CDisplayWidget : public QWidget
{
    Q_OBJECT
public:
    CDisplayWidget(QWidget* parent, int displayType, int base, int count);

    CVideoWnd* videoWnd() const { return m_videoWindow; }
    int baseIndex() const { return m_nBaseIndex; }
    int createdWindowCount() const { return m_nCreatedWindowNum; }
    int GetVideoParam(int index) const;
    void setRecordStatus(int index, bool bRecording);
    void ActiveNext(bool bFlag);
    bool IsCurrentWndPlaying() const;
    bool IsChannelPlaying(long lDeviceID, int nChannel) const;
    // The right-click menu of a cell, built as the operator would see it; the caller owns it.
    QMenu* buildContextMenu(void* hWnd);

public slots:
    void setWindowMode(int count);
    int getWindowMode() const;
    void onOpenVideo(int window, long param);
    void onCloseVideo(int window);
    void onShowFullScreen(bool bFull);
    void onActiveWnd(int index);
    void onColorChanged(int brightness, int contrast, int saturation, int hue);
    void onSoundWndChanged(void* hPrevious, void* hNew);
    void onMouseRightClicked(void* hWnd);
    void onMenuTriggered(QAction* action);
    void onVideoOpration(void* hWnd, Btn_Type_EX type);
    void slot_RectanglePoint(void* hWnd, QPoint p1, QPoint p2);
    void slot_SelectRegion(void* hWnd, QPoint p1, QPoint p2, int width, int height);
    void slot_PtzClicked();
    void OnChangeFishMode(void* hWnd, int mode);
    void onSetRender(int window, bool bRender);
    void onDoubleClickChangedStreamType(void* hWnd, int showMode);

signals:
    void changeWindowMode(int);
    void maximizeWindow(bool);
    void activeWnd(int);
    void capture(int);
    void startRecord(int);
    void stopRecord(int);
    void openSound(int);
    void closeSound(int);
    void stopVideo(int);
    void ptzControl(int, int);
    void cruiseControl(int, int, int, int);
    void changeRealResolution(int, int, int);
    void gotoFunctionWidget(int);
    void showPtzWidget(bool);
    void setWndModeNum();
    void changeFishMode(int, int);
    void changeStream(long, int, int, int);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createPlayWindow(int index, bool bRefreshRecord);
    void onWndHandleChanged(void* hOld, void* hNew);
    int windowOf(void* hWnd) const;
    int currentWindow() const;

    CVideoWnd* m_videoWindow;
    int m_nCreatedWindowNum = 0;
    int m_nBaseIndex;
    int m_displayType;
    bool m_bFullScreen = false;
};
