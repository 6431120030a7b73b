#pragma once

#include "DevsimProtocol.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class CSimDevice;

// The configuration records a simulated own device keeps per command and channel, with the defaults of
// a new device and the actions of the configuration commands (devsim::cfg).
class CSimConfigStore
{
public:
    explicit CSimConfigStore(const CSimDevice& device);

    static bool Handles(int32_t command);
    std::optional<std::vector<uint8_t>> Get(int32_t command, int32_t channel);
    // A devsim::code result.
    int32_t Set(int32_t command, int32_t channel, const std::vector<uint8_t>& data);

private:
    using Key = std::pair<int32_t, int32_t>;

    std::vector<uint8_t>& Record(int32_t command, int32_t channel);
    std::vector<uint8_t> Default(int32_t command, int32_t channel) const;
    int32_t UserAction(int32_t command, const std::vector<uint8_t>& data);
    int32_t MailTest(const std::vector<uint8_t>& data) const;
    // The domain the brand DDNS service knows the device under; empty when none.
    std::string RegisteredDomain() const;
    // The brand DDNS service's answer to the applied entries.
    int32_t DdnsApply(const std::vector<uint8_t>& data);
    int32_t DiskAction(const std::vector<uint8_t>& data);
    int32_t Restore(const std::vector<uint8_t>& data);
    std::vector<uint8_t> Export();
    int32_t Import(const std::vector<uint8_t>& data);

    const CSimDevice& m_device;
    std::mutex m_mutex;
    std::map<Key, std::vector<uint8_t>> m_records;
};
