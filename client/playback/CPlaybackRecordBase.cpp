#include "playback/CPlaybackRecordBase.h"

CPlaybackRecordBase::CPlaybackRecordBase(int windowBase, QWidget* parent)
    : QWidget(parent), m_nWndBaseIndex(windowBase)
{}
