/*
 * Runs the library's LAN requests through CDevDiscovery, turning an unanswered exchange into
 * Dorna_SDK_TIMEOUT and a look-up reply into an address and port.
 */
#include "CDornaDiscovery.h"

#include "CDevDiscovery.h"
#include "DornaNetSdk.h"

using devsim::Cmd;
using devsim::CWireReader;
using devsim::CWireWriter;

std::vector<devsim::DeviceEntry> CDornaDiscovery::Search(int waitMs)
{
    return CDevDiscovery::Search(CDevDiscovery::kAnyVendor, waitMs);
}

int32_t CDornaDiscovery::Exchange(CWireWriter& w, int waitMs, std::vector<uint8_t>& reply)
{
    return CDevDiscovery::Exchange(w, waitMs, reply) ? 0 : Dorna_SDK_TIMEOUT;
}

bool CDornaDiscovery::Resolve(const std::string& serial, int waitMs, std::string& address, uint16_t& port)
{
    CWireWriter w(Cmd::Resolve, 0, CDevDiscovery::NewSeq());
    // The serial goes into the request before address is assigned, which matters because
    // Dorna_Login passes the same string as both.
    w.Text(serial);
    std::vector<uint8_t> reply;
    if (Exchange(w, waitMs, reply) != 0)
        return false;
    CWireReader r(reply.data(), reply.size());
    const int32_t result = r.I32();
    address = r.Text();
    port = r.U16();
    return r.Done() && result == 0 && port != 0;
}
