/*
 * Owns a window's channels and offers two independent walks over them: firstChannel and
 * nextChannel run once to the end, while cycleNextChannel goes round without end. Deleting or
 * clearing channels resets both cursors; adding one does not. Clones start with fresh cursors.
 */
#include "XMLWindow.h"

XMLChannel* XMLWindow::addChannel(int32_t id, int32_t channelNo, int32_t subStream, int32_t timeSpan,
                                  int32_t presetPos)
{
    auto* channel = new XMLChannel();
    channel->_id = id;
    channel->_channelNo = channelNo;
    channel->_subStream = subStream;
    channel->_timeSpan = timeSpan;
    channel->_presetPos = presetPos;
    _channels.emplace_back(channel);
    return channel;
}

int XMLWindow::addChannel(XMLChannel* channel)
{
    if (!channel)
        return -1;
    // The window owns the channel from here on.
    _channels.emplace_back(channel);
    return 0;
}

int XMLWindow::delChannel(int32_t id, int32_t channelNo)
{
    for (std::size_t i = 0; i < _channels.size(); ++i) {
        if (_channels[i]->_id == id && _channels[i]->_channelNo == channelNo) {
            _channels.erase(_channels.begin() + static_cast<std::ptrdiff_t>(i));
            ResetXmlWindow();
            return 0;
        }
    }
    return -1;
}

void XMLWindow::clearChannels()
{
    _channels.clear();
    ResetXmlWindow();
}

XMLChannel* XMLWindow::firstChannel()
{
    _current_chnl_entry = 0;
    return _channels.empty() ? nullptr : _channels.front().get();
}

XMLChannel* XMLWindow::nextChannel()
{
    // The first test has to come first: kAfterLast + 1 wraps to 0, so without it a finished walk
    // would start again at the first channel.
    if (_current_chnl_entry == kAfterLast || _current_chnl_entry + 1 >= _channels.size()) {
        _current_chnl_entry = kAfterLast;
        return nullptr;
    }
    return _channels[++_current_chnl_entry].get();
}

XMLChannel* XMLWindow::cycleNextChannel(bool flag)
{
    if (_channels.empty())
        return nullptr;
    // With three channels and the flag set, the calls give 0, 1, 2, 0. After a reset the cursor is
    // out of range, so the cycle starts at 0.
    if (flag && _cycle_chnl_entry < _channels.size())
        _cycle_chnl_entry = (_cycle_chnl_entry + 1) % _channels.size();
    else
        _cycle_chnl_entry = 0;
    return _channels[_cycle_chnl_entry].get();
}

void XMLWindow::ResetXmlWindow()
{
    _current_chnl_entry = kAfterLast;
    _cycle_chnl_entry = kAfterLast;
}

XMLWindow* XMLWindow::clone() const
{
    auto* copied = new XMLWindow(_index);
    for (const auto& channel : _channels)
        copied->addChannel(channel->clone());
    return copied;
}
