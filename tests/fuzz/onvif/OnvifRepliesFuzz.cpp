// What an ONVIF device sends Talpin: the input read as a SOAP reply by every reader of one, and as a
// discovery answer by the probe match reader and the search's collection of matches.
#include "COnvifDiscovery.h"
#include "COnvifReply.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

void ReadBody(const CXmlNode& body)
{
    using namespace onvifreply;
    ReadSystemTime(body);
    ReadAddresses(body);
    int inputs = 0;
    int relays = 0;
    ReadIoCounts(body, inputs, relays);
    ReadDeviceInformation(body);
    ReadVideoSources(body);
    ReadProfiles(body);
    ReadStreamUri(body);
    ReadPresets(body);
    ReadPresetToken(body);
    if (const std::optional<Subscription> s = ReadSubscription(body)) {
        Check(!s->address.isEmpty());
        Check(s->lifeSeconds >= 0);
    }
    ReadNotifications(body);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const onvifreply::Envelope envelope = onvifreply::ReadEnvelope(input);
    Check(envelope.parsed || (!envelope.fault && !envelope.notAuthorized));
    if (envelope.parsed) {
        ReadBody(envelope.body);
        // What the reader took, written out as reference parameters are echoed, is a document it takes
        // again, the same element with the same children.
        const QByteArray written = envelope.body.Serialize().toUtf8();
        if (written.size() <= CXmlNode::kMaxBytes) {
            const std::optional<CXmlNode> again = CXmlNode::Parse(written);
            Check(again.has_value());
            Check(again->Is(envelope.body.ns, envelope.body.name));
            Check(again->children.size() == envelope.body.children.size());
            Check(again->text == envelope.body.text);
        }
    }
    for (const COnvifDiscovery::Found& f : COnvifDiscovery::Collect({{input, QStringLiteral("127.0.0.1")}})) {
        Check(!f.endpoint.isEmpty());
        Check(f.port >= -1 && f.port <= 65535);
    }
    return 0;
}
