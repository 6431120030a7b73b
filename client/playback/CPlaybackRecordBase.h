#pragma once

#include <QList>
#include <QWidget>

// The page drives whichever record view is shown through these commands. Play/pause, play, fast and
// slow take the window relative to the base; stop and next frame take the absolute window number.
class CPlaybackRecordBase : public QWidget
{
    Q_OBJECT

public:
    CPlaybackRecordBase(int windowBase, QWidget* parent);

    int GetWindowBaseIndex() const { return m_nWndBaseIndex; }

    void onPlayOrPause(int index);
    void StopPlayback(int window);
    void onPreFrame(int) {}
    void onNextFrame(int window);
    virtual void onPlayRecord(int) {}
    void onPlaybackFasted(int index);
    void onPlaybackSlowed(int index);

protected:
    // The absolute windows a command for the window at this index acts on. `needsRow`: the speed
    // commands, which a view may refuse for an index it shows nothing for.
    virtual QList<int> commandWindows(int index, bool needsRow) const;

    int m_nWndBaseIndex;
};
