/*
 * Interface of the live view page, whose methods share one state: the active window number, the
 * base window number, the PTZ speed and the page status. Requests reach it as slots in two forms,
 * by device and channel or by a window or cell index, and news of changes leaves as signals.
 */
#pragma once

#include "kit/CDropWidget.h"

class CDeviceTreeWidget;
class CDisplayWidget;
class CVToolBtnPanel;
class QToolButton;

// The live view page: 64 live windows from its base window number on, the tool
// bar under them and the device tree beside them. Turns what the operator does
// into engine calls for the active window.
class CRealPlayWidget : public CDropWidget
{
    Q_OBJECT
public:
    enum RealPlayWidgetStatus_Type
    {
        RealPlayWidgetStatus_Normal = 0,
        RealPlayWidgetStatus_Tour = 1,
        RealPlayWidgetStatus_View = 2
    };

    CRealPlayWidget(QWidget* parent, int baseWindow);

    int GetRealPreviewWndCount() const;
    void SetRealPreviewWndCount(int count);
    void SetActiveWndNo(int window);
    int GetActiveWndNo() const { return _nActiveWindowNo; }
    int GetBaseWndID() const { return _nBaseWindowNo; }
    // Only stores the number, as given and without a range check; the call itself sends no
    // command.
    void SetPtzSpeed(int speed) { _nPTZSpeed = speed; }
    int GetPtzSpeed() const { return _nPTZSpeed; }

    // These pointers are lent. The page keeps them as plain pointers and would not notice a caller
    // deleting one.
    CDisplayWidget* displayWidget() const { return _displayWidget; }
    CDeviceTreeWidget* deviceTreeWidget() const { return _deviceTreeWidget; }
    CVToolBtnPanel* toolBar() const { return m_toolBar; }
    QToolButton* toggleButton() const { return m_btnToggle; }

signals:
    void emitChangeWindowMode(int count);
    void emitMaximizeWindow(bool maximize);
    void emitUpdateTourStatus(bool touring);
    void emitSelectDeviceChannel(long device, int channel);
    void emitGotoFunctionWidget(int id);
    void emitUpdateRecordStatus(bool recording);
    void UpdateTalkStatus(long device, int status);

public slots:
    void onMaximizeWindow();
    void onNormalWindow();
    void onToggleDeviceTree();
    void onTriggerFunction(int code);
    void onRealPlay(long device, int channel, int stream, int chosen);
    void onStopRealPlay(long device, int channel);
    void onStopVideo(int window);
    void onPlayDevice(long device, int stream);
    void onStopDevice(long device);
    void onActiveWnd(int index);
    void onCapture(int index);
    void onStartRecord(int index);
    void onStopRecord(int index);
    void onOpenSound(int index);
    void onCloseSound(int index);
    void onPTZControl(int command, int value);
    void onCruiseControl(int command, int cruise, int preset, int stayTime);
    void onViewSaved(const QString& name);
    void onPlayView(int viewId);
    void onRebootDevice(long device);
    void onSynDeviceTime(long device);
    void onSyncDeviceTimeByGroup(long group);
    void onTalk(long device);
    void onRemoveGroup(long group);
    void onUpdateRecordStatus(long device, int channel, int window, bool recording);
    void onChangeFishMode(int window, int mode);
    void onShowFishEyeEnable(int result, long device, int channel);
    void onDragStart(long device, int channel, int treeType);

protected:
    // The empty body also keeps the base class's moveEvent from running.
    void moveEvent(QMoveEvent*) override {}
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Qt sends moves and the drop only after the enter event has been accepted, so the three
    // handlers have to agree on what they take.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The grid's cell index under a point of the page, or -1.
    int cellAt(const QPoint& pos) const;
    void toggleTour();
    bool indexRule(int index);
    int streamType(int stream, int chosen) const;

    // Holds a RealPlayWidgetStatus_Type value as a plain integer, so the compiler does not reject
    // a number outside 0 to 2.
    int32_t _mWidgetStatusType = RealPlayWidgetStatus_Normal;
    int32_t _nActiveWindowNo = 0;
    // Has no initialiser, like the four widget pointers below, so the constructor must set them
    // before anything reads them.
    int32_t _nBaseWindowNo;
    int32_t _nPTZSpeed = 5;
    CDeviceTreeWidget* _deviceTreeWidget;
    CDisplayWidget* _displayWidget;
    CVToolBtnPanel* m_toolBar;
    QToolButton* m_btnToggle;
};
