#pragma once

#include <QWidget>

// The page drives whichever record view is shown through these commands. Play/pause, play, fast and
// slow take the window relative to the base; stop and next frame take the absolute window number.
class CPlaybackRecordBase : public QWidget
{
    Q_OBJECT

public:
    CPlaybackRecordBase(int windowBase, QWidget* parent);

    int GetWindowBaseIndex() const { return m_nWndBaseIndex; }

    virtual void onPlayOrPause(int) {}
    virtual void StopPlayback(int) {}
    virtual void onPreFrame(int) {}
    virtual void onNextFrame(int) {}
    virtual void onPlayRecord(int) {}
    virtual void onPlaybackFasted(int) {}
    virtual void onPlaybackSlowed(int) {}

protected:
    int m_nWndBaseIndex;
};
