/*
 * Turns the text of a device list into configurations. Load reads the file and hands it to Parse,
 * which cuts each line at '#', splits it at white space, takes the two discovery keys itself and
 * gives the other words to ApplyKey. The first word that cannot be used ends the parse with an
 * error naming its line. Devices from earlier lines are still in that result, so callers should
 * look at `error` first.
 */
#include "CDeviceListFile.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace {

// Accepts a decimal number only if it makes up the whole text and lies within lo and hi: "25x",
// "+5" and an empty text all fail. `out` is written on success only.
bool ToInt(const std::string& s, int& out, int lo, int hi)
{
    int v = 0;
    const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || p != s.data() + s.size() || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

// "1280x720" gives w 1280 and h 720, each limited to 16 to 4096. With a bad height the width has
// already been stored, which does no harm because the caller then gives up the whole parse.
bool ToSize(const std::string& s, int& w, int& h)
{
    const auto x = s.find('x');
    return x != std::string::npos && ToInt(s.substr(0, x), w, 16, 4096) &&
           ToInt(s.substr(x + 1), h, 16, 4096);
}

// Reads user:password or user:password:state. In "guest:guest:locked" the colons are at 5 and 11,
// so the password is the five characters from 6 on. A password cannot contain a colon, but it may
// be empty; without a state the account keeps its default one.
bool ToAccount(const std::string& s, DevsimAccount& a)
{
    const auto c1 = s.find(':');
    if (c1 == std::string::npos || c1 == 0)
        return false;
    a.user = s.substr(0, c1);
    const auto c2 = s.find(':', c1 + 1);
    a.password = s.substr(c1 + 1, c2 == std::string::npos ? std::string::npos : c2 - c1 - 1);
    if (c2 == std::string::npos)
        return true;
    const std::string state = s.substr(c2 + 1);
    if (state == "locked")
        a.state = DevsimAccount::Locked;
    else if (state == "blacklisted")
        a.state = DevsimAccount::BlackListed;
    else
        return false;
    return true;
}

bool ApplyKey(DevsimDeviceConfig& d, DevsimChannel& ch, int& channels, bool& accountsSet,
              const std::string& key, const std::string& value)
{
    int n = 0;
    // The range check is part of the condition, so a known key with a bad value falls through to
    // the final else and is refused like an unknown key. Channel settings go to `ch` and
    // `channels`, not to `d`, because the channels are only built once the whole line has been
    // read.
    if (key == "address")
        d.address = value;
    else if (key == "port" && ToInt(value, n, 1, 65535))
        d.port = static_cast<uint16_t>(n);
    else if (key == "name")
        d.name = value;
    else if (key == "serial")
        d.serial = value;
    else if (key == "mac")
        d.mac = value;
    else if (key == "ipv6")
        d.ipv6 = value;
    else if (key == "vendor" && ToInt(value, n, 0, 9))
        d.vendorType = n;
    else if (key == "type" && ToInt(value, n, 0, 5))
        d.deviceType = n;
    else if (key == "channels" && ToInt(value, n, 1, 64))
        channels = n;
    else if (key == "digital" && ToInt(value, n, 0, 64))
        d.digitalChannels = n;
    else if (key == "h265" && ToInt(value, n, 0, 1))
        ch.h265 = n == 1;
    else if (key == "main")
        return ToSize(value, ch.mainWidth, ch.mainHeight);
    else if (key == "sub")
        return ToSize(value, ch.subWidth, ch.subHeight);
    else if (key == "fps" && ToInt(value, n, 1, 60))
        ch.fps = n;
    else if (key == "mainkbps" && ToInt(value, n, 0, 100000))
        ch.mainKbps = n;
    else if (key == "subkbps" && ToInt(value, n, 0, 100000))
        ch.subKbps = n;
    else if (key == "alarmin" && ToInt(value, n, 0, 64))
        d.alarmIn = n;
    else if (key == "alarmout" && ToInt(value, n, 0, 64))
        d.alarmOut = n;
    else if (key == "records" && ToInt(value, n, 0, 10000))
        d.recordFiles = n;
    else if (key == "recordseconds" && ToInt(value, n, 1, 86400))
        d.recordSeconds = n;
    else if (key == "recordframes" && ToInt(value, n, 1, 100000))
        d.recordFrames = n;
    else if (key == "rebootms" && ToInt(value, n, 0, 600000))
        d.rebootMs = n;
    else if (key == "clockoffset" && ToInt(value, n, -366 * 86400, 366 * 86400))
        d.clockOffsetSeconds = n;
    else if (key == "httpdigest" && ToInt(value, n, 0, 1))
        d.onvifHttpDigest = n == 1;
    else if (key == "rtspdigest" && ToInt(value, n, 0, 1))
        d.rtspDigest = n == 1;
    else if (key == "profiles" && ToInt(value, n, 1, 2))
        d.onvifProfiles = n;
    else if (key == "servicepath" && value.size() > 1 && value[0] == '/')
        d.onvifDevicePath = value;
    else if (key == "rtsptimeout" && ToInt(value, n, 0, 3600))
        d.rtspTimeoutSeconds = n;
    else if (key == "rtspexpire" && ToInt(value, n, 0, 1))
        d.rtspExpire = n == 1;
    else if (key == "rtspgetparameter" && ToInt(value, n, 0, 1))
        d.rtspGetParameter = n == 1;
    else if (key == "eventsbyreference" && ToInt(value, n, 0, 1))
        d.onvifEvents.byReference = n == 1;
    else if (key == "pullatonce" && ToInt(value, n, 0, 1))
        d.onvifEvents.pullAtOnce = n == 1;
    else if (key == "subscriberefused" && ToInt(value, n, 0, 1))
        d.onvifEvents.subscribeRefused = n == 1;
    else if (key == "pullrefused" && ToInt(value, n, 0, 1))
        d.onvifEvents.pullRefused = n == 1;
    else if (key == "subscriptionseconds" && ToInt(value, n, 0, 3600))
        d.onvifEvents.maxLifeSeconds = n;
    else if (key == "servicehost" && !value.empty())
        d.onvifServiceHost = value;
    else if (key == "user") {
        DevsimAccount a;
        if (!ToAccount(value, a))
            return false;
        // The first `user` word of a line throws away the accounts the configuration starts with;
        // further ones add to the list.
        if (!accountsSet)
            d.accounts.clear();
        accountsSet = true;
        d.accounts.push_back(a);
    } else
        return false;
    return true;
}

} // namespace

CDeviceListFile::Result CDeviceListFile::Parse(const std::string& text)
{
    Result result;
    std::istringstream in(text);
    std::string line;
    for (int lineNo = 1; std::getline(in, line); ++lineNo) {
        // Without a '#', find returns npos and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string word;
        // Made anew for each line, so no setting carries over from one device to the next.
        DevsimDeviceConfig dev;
        DevsimChannel ch;
        int channels = 1;
        bool accountsSet = false;
        bool any = false;
        while (words >> word) {
            const auto eq = word.find('=');
            const std::string key = word.substr(0, eq);
            const std::string value = eq == std::string::npos ? std::string() : word.substr(eq + 1);
            int port = 0;
            // This key and the next belong to the whole list, so they do not set `any`, and a line
            // holding nothing else adds no device. With a bad value they reach ApplyKey, which
            // does not know them, and so end in the error.
            if (key == "discovery" && ToInt(value, port, 1, 65535)) {
                result.discoveryPort = static_cast<uint16_t>(port);
                continue;
            }
            if (key == "wsdiscovery" && (value == "multicast" || ToInt(value, port, 0, 65535))) {
                // The last `wsdiscovery` word wins over earlier ones: multicast puts the port back
                // to -1, and a port number clears multicast.
                result.wsMulticast = value == "multicast";
                result.wsDiscoveryPort = result.wsMulticast ? -1 : port;
                continue;
            }
            if (eq == std::string::npos || !ApplyKey(dev, ch, channels, accountsSet, key, value)) {
                result.error = "line " + std::to_string(lineNo) + ": cannot use \"" + word + "\"";
                return result;
            }
            any = true;
        }
        if (!any)
            continue;
        // All channels of a device are copies of the same settings, wherever on the line they
        // stood: "channels=4 fps=15" and "fps=15 channels=4" both give four channels at 15 fps.
        dev.channels.assign(static_cast<std::size_t>(channels), ch);
        result.devices.push_back(dev);
    }
    return result;
}

CDeviceListFile::Result CDeviceListFile::Load(const std::string& path)
{
    std::ifstream f(path);
    if (!f) {
        Result r;
        r.error = "cannot read " + path;
        return r;
    }
    // An empty file ends as an empty text, which Parse accepts: no devices and no error.
    std::ostringstream text;
    text << f.rdbuf();
    return Parse(text.str());
}
