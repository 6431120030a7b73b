/*
 * Encodes a looping clip the first time a set of parameters is asked for and shares the same
 * packets with later callers; the lock is held while encoding, so concurrent callers cannot encode
 * twice.
 */
#include "CCameraClip.h"

#include <map>
#include <mutex>
#include <tuple>

std::shared_ptr<const CCameraClip::Packets> CCameraClip::Get(int width, int height, int fps, int kbps,
                                                             bool h265)
{
    static std::mutex mutex;
    static std::map<std::tuple<int, int, int, int, bool>, std::shared_ptr<const Packets>> clips;
    std::lock_guard lock(mutex);
    auto& clip = clips[{width, height, fps, kbps, h265}];
    if (clip)
        return clip;
    auto packets = std::make_shared<Packets>();
    CPatternEncoder enc(0, width, height, fps, h265, kbps);
    if (enc.Open()) {
        for (uint32_t frame = 0; frame < uint32_t(2 * fps); ++frame)
            enc.EncodePackets(frame, *packets);
    }
    // Unless it starts on a key frame, the clip ends up empty, and that empty result is cached
    // too.
    if (packets->empty() || !packets->front().bKey)
        packets->clear();
    clip = packets;
    return clip;
}
