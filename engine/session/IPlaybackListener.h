#pragma once

class CPlaybackSession;

enum EnumPBNotifyType
{
    Playback_Notify_OpenPlayPort_Error = 0,
    Playback_Notify_WriteFile_Error = 1,
    Playback_Notify_Finish = 2,
    Playback_Notify_Pos = 3,
    Playback_Notify_Download_Pos = 4,
    Playback_Notify_Download_Finish = 5,
    Playback_Notify_DataLen = 6,
    Playback_Notify_DataOver = 7,
    Playback_Notify_SessionRemoved = 8,
    Playback_Notify_Abnormal = 9,
    Playback_Notify_AudioOpen = 10,
    Playback_Notify_AudioClose = 11,
};

// What a playback session reports to its owner; called on the session's timer thread and on the
// connector's threads.
class IPlaybackListener
{
public:
    virtual ~IPlaybackListener() = default;
    virtual int OnRuntimeNotify(EnumPBNotifyType eType, CPlaybackSession* pSession, int nValue) = 0;
};
