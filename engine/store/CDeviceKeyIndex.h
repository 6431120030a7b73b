#pragma once

#include "OlvarClientDefine.h"

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

// Hash indexes of the device cache by name, address and serial, so a lookup costs the same at ten
// devices as at a hundred thousand. It gives candidates only: the caller checks them against the
// record, since holders may change a cached record before the store hears of it.
class CDeviceKeyIndex
{
public:
    enum Key
    {
        Key_Name,
        Key_Address,
        Key_Serial,
        Key_Count,
    };

    // Adds the device under its current texts, or moves it there when it was indexed before.
    void Put(int32_t id, const Olvar_DeviceInfo& device);
    void Remove(int32_t id);
    void Clear();
    // The ids indexed under the text, lowest first.
    std::vector<int32_t> Find(Key key, const std::string& text) const;

private:
    using Texts = std::array<std::string, Key_Count>;

    std::array<std::unordered_multimap<std::string, int32_t>, Key_Count> m_maps;
    std::unordered_map<int32_t, Texts> m_texts;
};
