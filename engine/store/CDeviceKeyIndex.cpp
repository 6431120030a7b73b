/*
 * Files each device id under three texts and remembers those texts per id, so that Remove, which
 * Put also runs first, finds the old entries even after the device record has changed.
 */
#include "store/CDeviceKeyIndex.h"

#include <algorithm>
#include <cstring>

namespace {

template <std::size_t N> std::string FieldText(const char (&field)[N])
{
    // A text that fills all N bytes has no terminator, so the length stops at N.
    return std::string(field, strnlen(field, N));
}

} // namespace

void CDeviceKeyIndex::Put(int32_t id, const Olvar_DeviceInfo& device)
{
    Remove(id);
    const Texts texts{FieldText(device.name), FieldText(device.IP), FieldText(device.cloudSn)};
    for (int key = 0; key < Key_Count; ++key)
        m_maps[key].emplace(texts[key], id);
    m_texts.emplace(id, texts);
}

void CDeviceKeyIndex::Remove(int32_t id)
{
    auto it = m_texts.find(id);
    if (it == m_texts.end())
        return;
    for (int key = 0; key < Key_Count; ++key) {
        // Devices may share a text, so just the entry with this id goes.
        auto [first, last] = m_maps[key].equal_range(it->second[key]);
        for (auto entry = first; entry != last; ++entry) {
            if (entry->second == id) {
                m_maps[key].erase(entry);
                break;
            }
        }
    }
    m_texts.erase(it);
}

void CDeviceKeyIndex::Clear()
{
    for (auto& map : m_maps)
        map.clear();
    m_texts.clear();
}

std::vector<int32_t> CDeviceKeyIndex::Find(Key key, const std::string& text) const
{
    std::vector<int32_t> ids;
    auto [first, last] = m_maps[key].equal_range(text);
    for (auto entry = first; entry != last; ++entry)
        ids.push_back(entry->second);
    // The multimap gives equal keys in no set order.
    std::sort(ids.begin(), ids.end());
    return ids;
}
