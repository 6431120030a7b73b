#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class XMLChannel
{
public:
    virtual ~XMLChannel() = default;
    XMLChannel* clone() const { return new XMLChannel(*this); }

    int32_t _id = 0;
    int32_t _channelNo = -1;
    int32_t _subStream = 0;
    int32_t _timeSpan = 0;
    int32_t _presetPos = -1;
};

// One window of a task with the channels it cycles through.
class XMLWindow
{
public:
    explicit XMLWindow(int32_t index) : _index(index) {}
    virtual ~XMLWindow() = default;

    int32_t getIndex() const { return _index; }
    void setIndex(int32_t index) { _index = index; }
    XMLChannel* addChannel(int32_t id, int32_t channelNo, int32_t subStream, int32_t timeSpan,
                           int32_t presetPos);
    int addChannel(XMLChannel* channel);
    int delChannel(int32_t id, int32_t channelNo);
    void clearChannels();
    XMLChannel* firstChannel();
    XMLChannel* nextChannel();
    // With the flag, the channel after the last one returned, wrapping to the first; else the first.
    XMLChannel* cycleNextChannel(bool flag);
    void ResetXmlWindow();
    XMLWindow* clone() const;
    const std::vector<std::unique_ptr<XMLChannel>>& channels() const { return _channels; }

private:
    static constexpr std::size_t kAfterLast = static_cast<std::size_t>(-1);

    int32_t _index;
    std::vector<std::unique_ptr<XMLChannel>> _channels;
    std::size_t _current_chnl_entry = kAfterLast;
    std::size_t _cycle_chnl_entry = kAfterLast;
};
