/*
 * Passes playback commands on to CGlobalLogic, once for each window that commandWindows() returns.
 * A view changes which windows a command reaches by overriding that method; an empty list makes
 * the command do nothing.
 */
#include "playback/CPlaybackRecordBase.h"

#include "core/CGlobalLogic.h"

CPlaybackRecordBase::CPlaybackRecordBase(int windowBase, QWidget* parent)
    : QWidget(parent), m_nWndBaseIndex(windowBase)
{}

QList<int> CPlaybackRecordBase::commandWindows(int index, bool) const
{
    return {m_nWndBaseIndex + index};
}

void CPlaybackRecordBase::onPlayOrPause(int index)
{
    for (int window : commandWindows(index, false))
        CGlobalLogic::Instance()->pausePlaybackByWnd(window);
}

void CPlaybackRecordBase::StopPlayback(int window)
{
    // The window is absolute but commandWindows() takes an index, so the base comes off first:
    // with base 100, window 103 is index 3.
    for (int w : commandWindows(window - m_nWndBaseIndex, false))
        CGlobalLogic::Instance()->stopPlaybackByWnd(w);
}

void CPlaybackRecordBase::onNextFrame(int window)
{
    for (int w : commandWindows(window - m_nWndBaseIndex, false))
        CGlobalLogic::Instance()->playbackNextFrame(w);
}

void CPlaybackRecordBase::onPlaybackFasted(int index)
{
    for (int window : commandWindows(index, true))
        CGlobalLogic::Instance()->fastPlaybackByWnd(window);
}

void CPlaybackRecordBase::onPlaybackSlowed(int index)
{
    for (int window : commandWindows(index, true))
        CGlobalLogic::Instance()->slowPlaybackByWnd(window);
}
