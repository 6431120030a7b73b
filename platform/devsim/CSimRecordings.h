#pragma once

#include "DevsimConfig.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// A device's stored recordings. Each channel's files share one short encoded clip whose key frame headers
// carry each file's own times, so every file has real video and an exact size without encoding per file.
class CSimRecordings
{
public:
    // One stretch of bytes to send: the content and where each frame starts in it.
    struct Content
    {
        std::vector<uint8_t> bytes;
        std::vector<std::size_t> frames;
        int fps = 25;
        int64_t begin = 0;
        int64_t end = 0;
    };

    CSimRecordings(const DevsimDeviceConfig& config, int64_t now);

    // Files of the channel that overlap [begin, end) and match the type (0: any), by begin time.
    std::vector<DevsimRecord> Find(int channel, int type, int64_t begin, int64_t end, std::size_t max);
    bool ByName(int channel, const std::string& name, Content& out);
    // The files overlapping the span, joined in time order.
    bool ByTime(int channel, int64_t begin, int64_t end, Content& out);

private:
    struct Clip
    {
        std::vector<uint8_t> bytes;
        std::vector<std::size_t> frames;
        bool ready = false;
    };

    const Clip& ChannelClip(int channel);
    void AppendFile(const DevsimRecord& file, Content& out);

    DevsimDeviceConfig m_config;
    std::vector<DevsimRecord> m_files;
    std::mutex m_mutex;
    std::map<int, Clip> m_clips;
};

// Where each private-framed frame starts; stops at the first header it does not know.
std::vector<std::size_t> SplitPrivateFrames(const std::vector<uint8_t>& bytes);
