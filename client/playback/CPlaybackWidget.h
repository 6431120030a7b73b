/*
 * Declares the page that joins the record searches, the two record views, the display area and the
 * playback controls. Queries, record selections and button presses come in through the public
 * slots, while the signals report window closing, pause and stop state, speed and the window count
 * outward. The child widgets are handed out as plain pointers through getters, so outside code can
 * work with them directly. The active window number and the base window number are held as
 * separate members.
 */
#pragma once

#include "kit/CDropWidget.h"

#include "core/EngineMetaTypes.h"

#include <QDateTime>
#include <QList>

// Forward declarations are enough because these types appear here only as pointers. Code that
// calls through one of the getters has to include that type's own header.
class CDisplayWidget;
class CPlaybackRecordBase;
class CPlaybackRecordList;
class CPlaybackRecordTime;
class CPlaybackSearchDevice;
class CPlaybackSearchLocal;
class CPlaybackToolBtnPanel;
class QSlider;
class QTabWidget;
class QToolButton;

// The playback page: record search on devices or on this PC, the found records as a list or a
// timeline, and 64 playback windows (engine windows 256 to 319) with a progress slider and controls.
class CPlaybackWidget : public CDropWidget
{
    Q_OBJECT

public:
    // With a base of 256 the last window is 256 + 64 - 1 = 319. The base comes in through the
    // constructor, so another base shifts the whole block.
    static constexpr int kWindowCount = 64;
    static constexpr int kSliderRange = 1000;

    CPlaybackWidget(QWidget* parent, int windowBase);

    int GetActiveWndNo() const { return _nActiveWindowNo; }
    int GetBaseWndID() const { return _nBaseWindowNo; }
    void SetActiveWndNo(int window);
    CDisplayWidget* displayWidget() const { return _displayWidget; }
    QSlider* progress() const { return _playProgress; }
    QTabWidget* searchTabs() const { return _tabSearch; }
    CPlaybackSearchDevice* deviceSearch() const { return m_searchDevice; }
    CPlaybackSearchLocal* localSearch() const { return m_searchLocal; }
    CPlaybackRecordList* listView() const { return recListView; }
    CPlaybackRecordTime* timeView() const { return recTimeView; }
    // Returns the view as CPlaybackRecordBase, not as the list or time type of the two getters
    // above, so callers are limited to what that type declares.
    CPlaybackRecordBase* currentView() const { return _currentRecordView; }
    CPlaybackToolBtnPanel* controlBar() const { return toolBtnPanel; }
    QToolButton* recordPanelToggle() const { return m_bottomToggle; }

public slots:
    void onOpenFile();
    // QList is implicitly shared, so passing the records by value costs a reference count, and the
    // slot's list stays unchanged if the sender later edits its own.
    void onPlaybackRecordsByFile(QList<Olvar_RecordInfo> records);
    void onPlaybackAlarmRecord(Olvar_RecordInfo record);
    void onPlaybackRecordsByTime(int row, QList<Olvar_RecordInfo> records, QDateTime from);
    void onActiveWnd(int index);
    void onToggleRecordPannel(bool shown);
    void onPlayTimeChanged(long window, long pos, long time);
    void onSeek(int pos);
    void onPlayByTime(QDateTime) {}
    // The control slots carry no window number, so a caller cannot choose the window through them.
    void onPlayOrPause();
    void onStopBtnClicked();
    void onStoped(bool stopped, long device, int channel, int window);
    void onNextFrame();
    void onPreFrame();
    void onSlowBtnClicked();
    void onFastBtnClicked();
    void onPlayLocalFile(QString path);
    void onToggleRecordPanelType(int mode);
    void onQueryLocalRecord(long device, int channel, const QDateTime& begin, const QDateTime& end, int type);
    void onQueryDeviceRecord(long device, int channel, const QDateTime& begin, const QDateTime& end, int type,
                             int searchNumber);
    void onSearchRecord_CloseAllPlayBack();

signals:
    void emitclosePlayWnd(int window);
    void emitChangedPausedStyle(bool paused);
    void emitChangedStopedStyle(bool enabled);
    void playbackSlowedSpeed(int speed);
    void playbackFastedSpeed(int speed);
    void preSearchRecord();
    void emitChangeWindowMode(int count);

protected:
    // Sees only the events of objects on which this widget was installed as a filter; returning
    // true keeps an event from its target.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Starts the window's play; a play that cannot start says why.
    bool startPlayback(int window, const QList<Olvar_RecordInfo>& records, const QDateTime& from);
    QToolButton* makeToggle(const char* checkedIcon, const char* uncheckedIcon, QSize iconSize);
    void connectAll();

    // These members have no default values, so the constructor has to set them before they are
    // read. They are initialised in this declaration order, whatever order an initialiser list
    // uses.
    QTabWidget* _tabSearch;
    CDisplayWidget* _displayWidget;
    QSlider* _playProgress;
    CPlaybackRecordList* recListView;
    CPlaybackRecordTime* recTimeView;
    int _nActiveWindowNo;
    int _nBaseWindowNo;
    CPlaybackRecordBase* _currentRecordView;
    CPlaybackToolBtnPanel* toolBtnPanel;
    CPlaybackSearchDevice* m_searchDevice;
    CPlaybackSearchLocal* m_searchLocal;
    QToolButton* m_leftToggle;
    QToolButton* m_bottomToggle;
};
