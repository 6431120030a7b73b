/*
 * Turns the XML of SOAP replies and discovery answers into plain structs. ReadEnvelope runs first:
 * it checks the envelope, notes a fault and hands over the Body, which most of the other readers
 * then take as their input. They look elements up by namespace and local name and keep no state
 * between calls. What a reply lacks comes back as an empty string, a zero, an empty list or
 * nullopt, so callers test the result instead of catching errors.
 */
#include "COnvifReply.h"

#include "OnvifNames.h"

#include <QDateTime>
#include <QTimeZone>

#include <algorithm>

using namespace onvifns;

namespace onvifreply {

namespace {

// The local part of a QName in element text ("ter:NotAuthorized").
QString LocalOf(const QString& qname)
{
    // Section -1 is what follows the last colon, or the whole text when there is none, so
    // "ter:NotAuthorized" and "NotAuthorized" both give "NotAuthorized".
    return qname.section(QLatin1Char(':'), -1).trimmed();
}

bool IsRefusal(const QString& code)
{
    const QString local = LocalOf(code);
    // The prefix is ignored, since a sender may bind any prefix to a namespace. NotAuthorized is
    // ONVIF's own code; the other three are WS-Security fault codes.
    return local == QLatin1String("NotAuthorized") || local == QLatin1String("FailedAuthentication") ||
           local == QLatin1String("InvalidSecurityToken") || local == QLatin1String("FailedCheck");
}

void ReadFault(const CXmlNode& fault, const QString& soap, Envelope& out)
{
    out.fault = true;
    // SOAP 1.2 nests its codes: the outer Value says only Sender or Receiver and the Subcode
    // Values give the cause. One refusal among them is enough to set notAuthorized.
    std::vector<const CXmlNode*> values = fault.FindAll(soap, QStringLiteral("Value"));
    for (const CXmlNode* v : values)
        out.notAuthorized = out.notAuthorized || IsRefusal(v->text);
    // SOAP 1.1 names the code and reason in unqualified elements.
    for (const CXmlNode& c : fault.children) {
        if (c.name == QLatin1String("faultcode"))
            out.notAuthorized = out.notAuthorized || IsRefusal(c.text);
        if (c.name == QLatin1String("faultstring"))
            out.faultText = c.text;
    }
    // Runs after the SOAP 1.1 loop, so a SOAP 1.2 reason text replaces a faultstring if both are
    // there.
    if (const CXmlNode* reason = fault.Find(soap, QStringLiteral("Text")))
        out.faultText = reason->text;
}

// A null node, a missing child and text that is no number all give 0, so callers can pass a
// lookup's result on untested.
int IntOf(const CXmlNode* node, const QString& local)
{
    return node ? node->ChildText(kSchema, local).toInt() : 0;
}

QString XAddrOf(const CXmlNode& body, const QString& service)
{
    const CXmlNode* s = body.Find(kSchema, service);
    return s ? s->ChildText(kSchema, QStringLiteral("XAddr")) : QString();
}

} // namespace

// Accepts SOAP 1.1 and 1.2. parsed stays false when the bytes are no XML, the root is no Envelope
// or it has no Body; a fault still counts as parsed, so callers must look at both flags.
Envelope ReadEnvelope(const QByteArray& xml)
{
    Envelope out;
    std::optional<CXmlNode> root = CXmlNode::Parse(xml);
    if (!root || root->name != QLatin1String("Envelope") || (root->ns != kSoap12 && root->ns != kSoap11))
        return out;
    // Body and Fault must be in the envelope's own SOAP namespace, which is why it is kept and
    // passed on.
    const QString soap = root->ns;
    auto body = std::find_if(root->children.begin(), root->children.end(),
                             [&](const CXmlNode& c) { return c.Is(soap, QStringLiteral("Body")); });
    if (body == root->children.end())
        return out;
    out.parsed = true;
    // The fault must be read before the Body is moved out below, because the pointer leads into
    // that Body's children.
    if (const CXmlNode* fault = body->Child(soap, QStringLiteral("Fault")))
        ReadFault(*fault, soap, out);
    out.body = std::move(*body);
    return out;
}

std::optional<int64_t> ReadSystemTime(const CXmlNode& body)
{
    const CXmlNode* utc = body.Find(kSchema, QStringLiteral("UTCDateTime"));
    if (!utc)
        return std::nullopt;
    const CXmlNode* date = utc->Child(kSchema, QStringLiteral("Date"));
    const CXmlNode* time = utc->Child(kSchema, QStringLiteral("Time"));
    if (!date || !time)
        return std::nullopt;
    // Missing fields arrive here as 0. A month or day of 0 makes the date invalid and gives
    // nullopt, while a missing Second simply counts as second 0.
    const QDateTime t(QDate(IntOf(date, QStringLiteral("Year")), IntOf(date, QStringLiteral("Month")),
                            IntOf(date, QStringLiteral("Day"))),
                      QTime(IntOf(time, QStringLiteral("Hour")), IntOf(time, QStringLiteral("Minute")),
                            IntOf(time, QStringLiteral("Second"))),
                      QTimeZone::utc());
    if (!t.isValid())
        return std::nullopt;
    return t.toSecsSinceEpoch();
}

// Reads both reply forms in one pass. Service entries are sorted by their Namespace, and those of
// other namespaces are passed over; if one namespace appears twice, the later entry stands.
Addresses ReadAddresses(const CXmlNode& body)
{
    Addresses out;
    for (const CXmlNode* s : body.FindAll(kDevice, QStringLiteral("Service"))) {
        const QString ns = s->ChildText(kDevice, QStringLiteral("Namespace"));
        const QString xaddr = s->ChildText(kDevice, QStringLiteral("XAddr"));
        if (ns == kDevice)
            out.device = xaddr;
        else if (ns == kMedia)
            out.media = xaddr;
        else if (ns == kPtz)
            out.ptz = xaddr;
        else if (ns == kEvents)
            out.events = xaddr;
    }
    if (const CXmlNode* caps = body.Find(kDevice, QStringLiteral("Capabilities"))) {
        // Fills only the fields still empty, so an address from a Service entry takes precedence
        // over one from Capabilities.
        auto fill = [&](QString& field, const QString& service) {
            if (field.isEmpty())
                field = XAddrOf(*caps, service);
        };
        fill(out.device, QStringLiteral("Device"));
        fill(out.media, QStringLiteral("Media"));
        fill(out.ptz, QStringLiteral("PTZ"));
        fill(out.events, QStringLiteral("Events"));
    }
    return out;
}

// Both outputs are written on each call, to 0 when the IO element or a count is missing, so no
// earlier value survives in them.
void ReadIoCounts(const CXmlNode& body, int& inputs, int& relays)
{
    const CXmlNode* io = body.Find(kSchema, QStringLiteral("IO"));
    inputs = io ? io->ChildText(kSchema, QStringLiteral("InputConnectors")).toInt() : 0;
    relays = io ? io->ChildText(kSchema, QStringLiteral("RelayOutputs")).toInt() : 0;
}

DeviceInformation ReadDeviceInformation(const CXmlNode& body)
{
    DeviceInformation out;
    const CXmlNode* r = body.Child(kDevice, QStringLiteral("GetDeviceInformationResponse"));
    if (!r)
        return out;
    out.manufacturer = r->ChildText(kDevice, QStringLiteral("Manufacturer"));
    out.model = r->ChildText(kDevice, QStringLiteral("Model"));
    out.firmware = r->ChildText(kDevice, QStringLiteral("FirmwareVersion"));
    out.serial = r->ChildText(kDevice, QStringLiteral("SerialNumber"));
    out.hardwareId = r->ChildText(kDevice, QStringLiteral("HardwareId"));
    return out;
}

// A source without a token attribute still takes a place in the list, so its length is the number
// of VideoSources elements found.
QStringList ReadVideoSources(const CXmlNode& body)
{
    QStringList out;
    for (const CXmlNode* s : body.FindAll(kMedia, QStringLiteral("VideoSources")))
        out << s->Attribute(QStringLiteral("token"));
    return out;
}

std::vector<Profile> ReadProfiles(const CXmlNode& body)
{
    std::vector<Profile> out;
    for (const CXmlNode* p : body.FindAll(kMedia, QStringLiteral("Profiles"))) {
        Profile profile;
        profile.token = p->Attribute(QStringLiteral("token"));
        // Each configuration is optional in a profile. A missing one leaves its fields at their
        // defaults, and the profile is listed all the same.
        if (const CXmlNode* src = p->Child(kSchema, QStringLiteral("VideoSourceConfiguration"))) {
            profile.sourceToken = src->ChildText(kSchema, QStringLiteral("SourceToken"));
            profile.sourceConfigToken = src->Attribute(QStringLiteral("token"));
        }
        if (const CXmlNode* enc = p->Child(kSchema, QStringLiteral("VideoEncoderConfiguration"))) {
            profile.encoding = enc->ChildText(kSchema, QStringLiteral("Encoding"));
            const CXmlNode* res = enc->Child(kSchema, QStringLiteral("Resolution"));
            // res may be null here; IntOf then gives 0, so a width or height of 0 means the
            // resolution is unknown.
            profile.width = IntOf(res, QStringLiteral("Width"));
            profile.height = IntOf(res, QStringLiteral("Height"));
        }
        if (const CXmlNode* audio = p->Child(kSchema, QStringLiteral("AudioEncoderConfiguration")))
            profile.audioEncoding = audio->ChildText(kSchema, QStringLiteral("Encoding"));
        // The mere presence of a PTZ configuration sets the flag; its content is not read.
        profile.ptz = p->Child(kSchema, QStringLiteral("PTZConfiguration")) != nullptr;
        out.push_back(std::move(profile));
    }
    return out;
}

QString ReadStreamUri(const CXmlNode& body)
{
    const CXmlNode* media = body.Find(kMedia, QStringLiteral("MediaUri"));
    return media ? media->ChildText(kSchema, QStringLiteral("Uri")) : QString();
}

std::vector<Preset> ReadPresets(const CXmlNode& body)
{
    std::vector<Preset> out;
    for (const CXmlNode* p : body.FindAll(kPtz, QStringLiteral("Preset")))
        out.push_back({p->Attribute(QStringLiteral("token")), p->ChildText(kSchema, QStringLiteral("Name"))});
    return out;
}

QString ReadPresetToken(const CXmlNode& body)
{
    const CXmlNode* t = body.Find(kPtz, QStringLiteral("PresetToken"));
    return t ? t->text : QString();
}

// A subscription without an address is useless, as later calls would have nowhere to go, so that
// case gives nullopt. A missing lifetime does not fail it and leaves lifeSeconds at 0.
std::optional<Subscription> ReadSubscription(const CXmlNode& body)
{
    const CXmlNode* ref = body.Find(kEvents, QStringLiteral("SubscriptionReference"));
    if (!ref)
        return std::nullopt;
    Subscription out;
    out.address = ref->ChildText(kAddressing, QStringLiteral("Address"));
    if (out.address.isEmpty())
        return std::nullopt;
    // WS-Addressing has the client send these elements back as header blocks, each marked
    // IsReferenceParameter. The marker uses the prefix wsa, so the envelope they are put in must
    // declare it.
    if (const CXmlNode* parameters = ref->Child(kAddressing, QStringLiteral("ReferenceParameters")))
        for (const CXmlNode& p : parameters->children)
            out.referenceParameters += p.Serialize(QStringLiteral("wsa:IsReferenceParameter=\"true\""));
    out.lifeSeconds = ReadLifeSeconds(body);
    return out;
}

int64_t ReadLifeSeconds(const CXmlNode& body, std::optional<int64_t> deviceNow)
{
    const CXmlNode* now = body.Find(kNotification, QStringLiteral("CurrentTime"));
    const CXmlNode* end = body.Find(kNotification, QStringLiteral("TerminationTime"));
    // deviceNow stands in only when the CurrentTime element is absent. If it is there but
    // unreadable, nowAt is empty and the result is 0.
    const std::optional<int64_t> nowAt = now ? ReadDateTime(now->text) : deviceNow;
    const std::optional<int64_t> endAt = end ? ReadDateTime(end->text) : std::nullopt;
    // With a CurrentTime of 12:00:00Z and a TerminationTime of 12:01:00Z this gives 60. An end at
    // or before now gives 0, so the result is never negative.
    return nowAt && endAt && *endAt > *nowAt ? *endAt - *nowAt : 0;
}

// Gives one entry for each notification that holds a Message. Topics other than the three known
// ones are kept as Kind::Other, so callers must check kind before they use active.
std::vector<Notification> ReadNotifications(const CXmlNode& body)
{
    std::vector<Notification> out;
    for (const CXmlNode* n : body.FindAll(kNotification, QStringLiteral("NotificationMessage"))) {
        Notification event;
        const QString topic = n->ChildText(kNotification, QStringLiteral("Topic"));
        // Drops the namespace prefix: "tns1:RuleEngine/CellMotionDetector/Motion" becomes
        // "RuleEngine/CellMotionDetector/Motion", and the comparison below looks only at its end.
        const QString path = topic.section(QLatin1Char(':'), -1);
        if (path.endsWith(QLatin1String("CellMotionDetector/Motion")) ||
            path.endsWith(QLatin1String("VideoSource/MotionAlarm")))
            event.kind = Notification::Kind::Motion;
        else if (path.endsWith(QLatin1String("Device/Trigger/DigitalInput")))
            event.kind = Notification::Kind::DigitalInput;
        const CXmlNode* message = n->Find(kSchema, QStringLiteral("Message"));
        if (!message)
            continue;
        if (const std::optional<int64_t> at = ReadDateTime(message->Attribute(QStringLiteral("UtcTime"))))
            event.utc = *at;
        for (const CXmlNode* item : message->FindAll(kSchema, QStringLiteral("SimpleItem"))) {
            const QString name = item->Attribute(QStringLiteral("Name"));
            // Lower case and trimming serve the boolean test alone. The source token is read again
            // from the attribute below, because tokens must keep their exact spelling to match a
            // profile's.
            const QString value = item->Attribute(QStringLiteral("Value")).trimmed().toLower();
            // If several state items appear, the last one decides; of the source items, the first
            // that is not empty is kept.
            if (name == QLatin1String("IsMotion") || name == QLatin1String("State") ||
                name == QLatin1String("LogicalState"))
                event.active = value == QLatin1String("true") || value == QLatin1String("1");
            else if (event.sourceToken.isEmpty() &&
                     (name == QLatin1String("VideoSourceConfigurationToken") ||
                      name == QLatin1String("VideoSourceToken") || name == QLatin1String("Source") ||
                      name == QLatin1String("InputToken")))
                event.sourceToken = item->Attribute(QStringLiteral("Value"));
        }
        out.push_back(std::move(event));
    }
    return out;
}

// Gives an empty list for bytes that are no SOAP envelope, so unrelated datagrams can be passed
// in. Matches without an endpoint or without an address are left out.
std::vector<ProbeMatch> ReadProbeMatches(const QByteArray& xml)
{
    std::vector<ProbeMatch> out;
    const Envelope envelope = ReadEnvelope(xml);
    if (!envelope.parsed)
        return out;
    for (const CXmlNode* m : envelope.body.FindAll(kDiscovery, QStringLiteral("ProbeMatch"))) {
        ProbeMatch match;
        if (const CXmlNode* ref = m->Child(kAddressing2004, QStringLiteral("EndpointReference")))
            match.endpoint = ref->ChildText(kAddressing2004, QStringLiteral("Address"));
        // XAddrs is a list separated by spaces. Without SkipEmptyParts a missing element would
        // split into one empty string, and the isEmpty test below would let the match through.
        match.xaddrs =
            m->ChildText(kDiscovery, QStringLiteral("XAddrs")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        match.scopes =
            m->ChildText(kDiscovery, QStringLiteral("Scopes")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!match.endpoint.isEmpty() && !match.xaddrs.isEmpty())
            out.push_back(std::move(match));
    }
    return out;
}

// Fractions of a second are dropped. An offset in the text is honoured: 17:03:13+02:00 gives the
// same seconds as 15:03:13Z.
std::optional<int64_t> ReadDateTime(const QString& text)
{
    QDateTime t = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(text.trimmed(), Qt::ISODate);
    if (!t.isValid())
        return std::nullopt;
    // Text without a zone is parsed as local time. Setting the zone keeps the clock reading and
    // declares it UTC, so the result does not depend on this machine's time zone.
    if (t.timeSpec() == Qt::LocalTime)
        t.setTimeZone(QTimeZone::utc());
    return t.toSecsSinceEpoch();
}

} // namespace onvifreply
