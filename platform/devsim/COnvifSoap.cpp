/*
 * Answers ONVIF SOAP requests for the simulated device. Handle parses the envelope, finds the
 * subscription addressed, checks the login and passes the operation to Dispatch, which picks a
 * method by namespace and name. These methods read the device's configuration and state and build
 * the reply as XML text, wrapped by Envelope or Fault. Presets, subscriptions, time zone and
 * counters are shared between connection threads under m_mutex. Alarms enter through PushAlarm,
 * are queued for each subscription and leave through Pull, which waits on m_eventsCv.
 */
#include "COnvifSoap.h"

#include "CHttpReader.h"
#include "COnvifCrypto.h"
#include "COnvifXml.h"
#include "CSimDevice.h"
#include "CSimVendor.h"

#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

using onvifxml::Child;
using onvifxml::Escape;
using onvifxml::Find;
using onvifxml::IsoTime;
using onvifxml::TextOf;

namespace {

// Also the namespace of replies to requests whose envelope can't be read, and to any envelope that
// isn't in the SOAP 1.1 namespace.
constexpr const char* kSoap12 = "http://www.w3.org/2003/05/soap-envelope";
constexpr const char* kSoap11 = "http://schemas.xmlsoap.org/soap/envelope/";
constexpr const char* kDevice = "http://www.onvif.org/ver10/device/wsdl";
constexpr const char* kMedia = "http://www.onvif.org/ver10/media/wsdl";
constexpr const char* kPtz = "http://www.onvif.org/ver20/ptz/wsdl";
constexpr const char* kEvents = "http://www.onvif.org/ver10/events/wsdl";
constexpr const char* kNotification = "http://docs.oasis-open.org/wsn/b-2";
constexpr const char* kSecurity =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd";
constexpr const char* kUtility =
    "http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-utility-1.0.xsd";

// Dispatch goes by the operation's namespace and not by the path. Handle looks at paths only to
// refuse this one when the configuration names another, and to learn which subscription a request
// is for.
constexpr const char* kDevicePath = "/onvif/device_service";
constexpr const char* kMediaPath = "/onvif/media_service";
constexpr const char* kPtzPath = "/onvif/ptz_service";
constexpr const char* kEventsPath = "/onvif/event_service";
// The subscription's number follows the last slash, as in /onvif/pullpoint/7: Subscribe appends it
// and Handle reads it back.
constexpr const char* kPullPointPath = "/onvif/pullpoint/";
// Where pull points named by a reference parameter live, all at one address.
constexpr const char* kSubscriptionPath = "/onvif/subscription";
constexpr const char* kAddressing = "http://www.w3.org/2005/08/addressing";
// Qualifies the SubscriptionId element that Subscribe writes and ReferencedSubscription looks up
// in later requests, so both must use the same text.
constexpr const char* kReferenceNs = "urn:devsim:events";

// How far a token's Created may lie from the device's clock.
constexpr int64_t kClockSkewSeconds = 300;
// The longest life granted when the configuration's maxLifeSeconds is not above zero.
constexpr int64_t kMaxSubscriptionSeconds = 3600;
// Longer PullMessages timeouts are cut to this, which limits how long one request keeps its
// connection's thread waiting.
constexpr int64_t kMaxPullSeconds = 60;
// Counted per subscription. PushAlarm drops the oldest event to make room, so a client that stops
// pulling holds a bounded amount of memory.
constexpr std::size_t kMaxQueuedEvents = 256;
// Counted per channel, as each channel has its own list.
constexpr std::size_t kMaxPresets = 256;
constexpr std::size_t kMaxSubscriptions = 64;
// ContinuousMove velocities (-1..1) as the simulator's move speeds.
constexpr double kSpeedSteps = 8.0;

// Operations any client may call before it knows the account, as ONVIF devices allow.
constexpr const char* kOpen[] = {"GetSystemDateAndTime", "GetServices", "GetCapabilities"};

// Reads the six fields and takes them as UTC; what follows the seconds is not looked at. With
// fewer than six fields it returns false and leaves out untouched.
bool ParseIsoTime(const std::string& text, int64_t& out)
{
    std::tm tm{};
    int year = 0, month = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &year, &month, &tm.tm_mday, &tm.tm_hour,
                    &tm.tm_min, &tm.tm_sec) != 6)
        return false;
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    out = static_cast<int64_t>(timegm(&tm));
    return true;
}

// An xs:duration of days, hours, minutes and seconds ("PT60S"); -1 when it is none.
int64_t ParseDuration(const std::string& text)
{
    if (text.empty() || text[0] != 'P')
        return -1;
    // Digits gather in number until a unit letter adds them to total: PT1H30M gives 1 * 3600 + 30
    // * 60 = 5400, and P1DT1M gives 86400 + 60 = 86460.
    int64_t total = 0;
    int64_t number = 0;
    bool digits = false;
    bool time = false;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c >= '0' && c <= '9') {
            number = number * 10 + (c - '0');
            digits = true;
            // Stops long digit runs before number can overflow. At this limit even a count of
            // days, 100000000 * 86400, fits easily in 64 bits.
            if (number > 100000000)
                return -1;
            continue;
        }
        // A fraction is dropped with all its digits, so PT1.5S counts as 1 second.
        if (c == '.') {
            while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
                ++i;
            continue;
        }
        if (c == 'T') {
            time = true;
            continue;
        }
        if (!digits)
            return -1;
        // Before the T only days are taken. P1M would be a month, which has no fixed length, and
        // gives -1, while PT1M is 60 seconds.
        const int64_t unit = c == 'D'   ? 86400
                             : !time    ? -1
                             : c == 'H' ? 3600
                             : c == 'M' ? 60
                             : c == 'S' ? 1
                                        : -1;
        if (unit < 0)
            return -1;
        total += number * unit;
        number = 0;
        digits = false;
    }
    // Digits left over without a unit, as in PT60, make the whole text invalid.
    return digits ? -1 : total;
}

// Escapes the value but not the name, so it suits plain text only. Nested elements passed as the
// value would come out as escaped text; callers join those by hand.
std::string Tag(const char* name, const std::string& value)
{
    return std::string("<") + name + ">" + Escape(value) + "</" + name + ">";
}

std::string Resolution(int width, int height)
{
    return "<tt:Resolution>" + Tag("tt:Width", std::to_string(width)) +
           Tag("tt:Height", std::to_string(height)) + "</tt:Resolution>";
}

// Splits t with gmtime_r, so it never applies the host's own zone. For local time the caller adds
// the offset to t first. The tm fields count years from 1900 and months from 0, hence the two
// corrections.
std::string DateTime(const char* element, int64_t t)
{
    const std::time_t tt = static_cast<std::time_t>(t);
    std::tm tm{};
    gmtime_r(&tt, &tm);
    return std::string("<tt:") + element + "><tt:Time>" + Tag("tt:Hour", std::to_string(tm.tm_hour)) +
           Tag("tt:Minute", std::to_string(tm.tm_min)) + Tag("tt:Second", std::to_string(tm.tm_sec)) +
           "</tt:Time><tt:Date>" + Tag("tt:Year", std::to_string(tm.tm_year + 1900)) +
           Tag("tt:Month", std::to_string(tm.tm_mon + 1)) + Tag("tt:Day", std::to_string(tm.tm_mday)) +
           "</tt:Date></tt:" + element + ">";
}

// The offset east of UTC of a POSIX zone such as "CST-8" or "EST5EDT", ignoring its summer rule.
int64_t ZoneOffsetSeconds(const std::string& zone)
{
    // A zone name quoted in angle brackets may itself hold digits and signs, so it is skipped as
    // far as the closing bracket. Without one the index moves to the end, where the scan finds no
    // number and the offset is 0.
    std::size_t i = 0;
    if (i < zone.size() && zone[i] == '<') {
        i = zone.find('>');
        i = i == std::string::npos ? zone.size() : i + 1;
    } else {
        while (i < zone.size() && std::isalpha(static_cast<unsigned char>(zone[i])))
            ++i;
    }
    int hours = 0, minutes = 0;
    char sign = '+';
    if (i < zone.size() && (zone[i] == '+' || zone[i] == '-'))
        sign = zone[i++];
    if (std::sscanf(zone.c_str() + i, "%d:%d", &hours, &minutes) < 1)
        return 0;
    // POSIX writes the hours to be added to local time to reach UTC, so the sign is turned round.
    // CST-8 gives west = -28800 and returns 28800; EST5EDT gives west = 18000 and returns -18000.
    const int64_t west = (hours * 3600 + minutes * 60) * (sign == '-' ? -1 : 1);
    return -west;
}

// Reads a leading integer and ignores what follows it, so "12abc" gives 12. The fallback is for
// text that doesn't start with a number.
int Number(const std::string& text, int fallback)
{
    int n = 0;
    return std::sscanf(text.c_str(), "%d", &n) == 1 ? n : fallback;
}

// A missing element, an unreadable attribute, NaN and infinity all count as no movement. The
// finite check has to stand before the clamp, because std::clamp lets NaN through.
double Velocity(const TiXmlElement* e, const char* attribute)
{
    double v = 0;
    if (!e || e->QueryDoubleAttribute(attribute, &v) != TIXML_SUCCESS || !std::isfinite(v))
        return 0;
    return std::clamp(v, -1.0, 1.0);
}

} // namespace

COnvifSoap::COnvifSoap(CSimDevice& device) : m_device(device), m_digest("devsim") {}

// Checks go in a fixed order: path, envelope, operation, login, and only then Dispatch. Each early
// return still carries a full reply body. The Call points into doc and request, so nothing may
// keep it once this method returns.
COnvifSoap::Reply COnvifSoap::Handle(const HttpRequest& request, const std::function<bool()>& stopped)
{
    Reply reply;
    // Firmware that serves its device service elsewhere has nothing at the usual path.
    if (request.target == kDevicePath && m_device.Config().onvifDevicePath != kDevicePath) {
        reply.status = 404;
        reply.headers.emplace_back("Content-Type", "text/html");
        reply.body = "<html><body>404 Not Found</body></html>";
        return reply;
    }
    reply.headers.emplace_back("Content-Type", "application/soap+xml; charset=utf-8");
    TiXmlDocument doc;
    doc.Parse(request.body.c_str());
    const TiXmlElement* envelope = doc.RootElement();
    // The subscription number -1 stands for none, and op stays null until the body has been found.
    // Fault needs only the namespace from it, so it can already be used below.
    Call c{&request, nullptr, kSoap12, {}, -1};
    if (doc.Error() || !envelope || onvifxml::LocalName(envelope) != "Envelope") {
        reply.body = Fault(c, reply, 400, "Sender", "ter:WellFormed", "not a SOAP envelope");
        return reply;
    }
    // Replies speak the SOAP version the client used, so this is settled before the next fault can
    // be written.
    c.soapNs = onvifxml::NamespaceOf(envelope) == kSoap11 ? kSoap11 : kSoap12;
    const TiXmlElement* body = Child(envelope, c.soapNs.c_str(), "Body");
    c.op = body ? body->FirstChildElement() : nullptr;
    if (!c.op) {
        reply.body = Fault(c, reply, 400, "Sender", "ter:InvalidArgVal", "no operation");
        return reply;
    }
    const std::string name = onvifxml::LocalName(c.op);
    {
        // Counted ahead of the login check, so Requests also reports calls that were refused.
        std::lock_guard lock(m_mutex);
        ++m_requests[name];
    }
    // Only the kind of address that the configuration makes Subscribe hand out is accepted. A
    // request using the other kind keeps -1.
    if (request.target.rfind(kPullPointPath, 0) == 0 && !m_device.Config().onvifEvents.byReference)
        c.subscription = Number(request.target.substr(std::string(kPullPointPath).size()), -1);
    else if (request.target == kSubscriptionPath && m_device.Config().onvifEvents.byReference)
        c.subscription = ReferencedSubscription(envelope, name);
    const bool open = std::find(std::begin(kOpen), std::end(kOpen), name) != std::end(kOpen);
    // With HTTP digest the header is checked for open operations too, so their user is known if
    // the client sent one. With a UsernameToken the open operations skip Authenticate and the user
    // stays empty.
    if (m_device.Config().onvifHttpDigest) {
        c.user = m_digest.Check(request.Header("Authorization"), request.method, m_device.Config().accounts);
        if (c.user.empty() && !open) {
            // The status is set here together with the challenge, and Fault leaves a status other
            // than 200 as it is.
            reply.status = 401;
            reply.headers.emplace_back("WWW-Authenticate", m_digest.Challenge());
            reply.body = Fault(c, reply, 401, "Sender", "ter:NotAuthorized", "Sender not authorized");
            return reply;
        }
    } else if (!open && !Authenticate(envelope, c.user)) {
        reply.body = Fault(c, reply, 400, "Sender", "ter:NotAuthorized", "Sender not authorized");
        return reply;
    }
    reply.body = Dispatch(c, reply, stopped);
    return reply;
}

// Checks a WS-Security UsernameToken against the configured accounts by computing the digest again
// with each matching account's password. The user is written only on success, so on false it keeps
// its earlier value.
bool COnvifSoap::Authenticate(const TiXmlElement* envelope, std::string& user) const
{
    const TiXmlElement* header = Child(envelope, nullptr, "Header");
    const TiXmlElement* token = Child(Child(header, kSecurity, "Security"), kSecurity, "UsernameToken");
    const TiXmlElement* password = Child(token, kSecurity, "Password");
    const TiXmlElement* created = Child(token, kUtility, "Created");
    // Some clients put Created in the same namespace as the rest of the token, so that is tried
    // second.
    if (!created)
        created = Child(token, kSecurity, "Created");
    const char* type = password ? password->Attribute("Type") : nullptr;
    const std::string typeText = type ? type : "";
    int64_t createdAt = 0;
    // The type must end in #PasswordDigest, 15 characters, so passwords sent as plain text are
    // refused. The length is tested first because size() - 15 would wrap on a shorter text.
    // Created may differ from the device's clock by up to 300 seconds either way; 301 is refused.
    if (!token || !password || typeText.size() < 15 ||
        typeText.compare(typeText.size() - 15, 15, "#PasswordDigest") != 0 ||
        !ParseIsoTime(onvifxml::Text(created), createdAt) ||
        std::llabs(createdAt - m_device.Now()) > kClockSkewSeconds)
        return false;
    const std::string name = onvifxml::Text(Child(token, kSecurity, "Username"));
    const std::vector<uint8_t> nonce =
        onvifcrypto::FromBase64(onvifxml::Text(Child(token, kSecurity, "Nonce")));
    // Accounts in any state but Normal are passed over, so they fail just as an unknown name does.
    for (const DevsimAccount& a : m_device.Config().accounts) {
        if (a.user != name || a.state != DevsimAccount::Normal)
            continue;
        // The digest covers Created exactly as the client wrote it. Formatting the parsed time
        // again could change its characters, and the result would no longer match.
        if (onvifcrypto::SameText(onvifcrypto::PasswordDigest(nonce, onvifxml::Text(created), a.password),
                                  onvifxml::Text(password))) {
            user = name;
            return true;
        }
    }
    return false;
}

// Operations that can't fail fill out and are wrapped at the end. Those that may answer with a
// fault, or set the status, return their complete envelope themselves, so it isn't wrapped twice.
// A new operation must follow one of the two ways.
std::string COnvifSoap::Dispatch(Call& c, Reply& reply, const std::function<bool()>& stopped)
{
    const std::string ns = onvifxml::NamespaceOf(c.op);
    const std::string name = onvifxml::LocalName(c.op);
    std::string out;
    if (ns == kDevice) {
        if (name == "GetSystemDateAndTime")
            out = DateAndTime();
        else if (name == "SetSystemDateAndTime")
            return SetDateAndTime(c, reply);
        else if (name == "GetDeviceInformation")
            out = DeviceInformation(c);
        else if (name == "GetCapabilities")
            out = Capabilities();
        else if (name == "GetServices")
            out = Services();
        else if (name == "GetNetworkInterfaces")
            out = NetworkInterfaces();
        else if (name == "SystemReboot") {
            // Only marks the reply. COnvifServer::ServeHttp carries out the reboot around sending
            // it, so that the client can still get its answer.
            reply.reboot = true;
            out = "<tds:SystemRebootResponse><tds:Message>Rebooting</tds:Message></tds:SystemRebootResponse>";
        }
    } else if (ns == kMedia) {
        if (name == "GetVideoSources")
            out = VideoSources();
        else if (name == "GetProfiles")
            out = Profiles();
        else if (name == "GetProfile")
            return OneProfile(c, reply);
        else if (name == "GetStreamUri")
            return StreamUri(c, reply);
        else if (name == "SetSynchronizationPoint")
            return SyncPoint(c, reply);
    } else if (ns == kPtz) {
        if (name == "ContinuousMove" || name == "Stop")
            return Move(c, reply, name == "Stop");
        if (name == "GetPresets" || name == "SetPreset" || name == "GotoPreset" || name == "RemovePreset")
            return PresetCall(c, reply);
    } else if (ns == kEvents) {
        // The configuration can refuse this operation even for a user who has passed the login
        // check, with the same fault as a failed login.
        if (name == "CreatePullPointSubscription" && m_device.Config().onvifEvents.subscribeRefused)
            return Fault(c, reply, 400, "Sender", "ter:NotAuthorized", "Sender not authorized");
        if (name == "CreatePullPointSubscription")
            out = Subscribe(c);
        else if (name == "PullMessages")
            return Pull(c, reply, stopped);
    } else if (ns == kNotification) {
        if (name == "Renew")
            return Renew(c, reply);
        if (name == "Unsubscribe")
            return Unsubscribe(c, reply);
    }
    // Reached with nothing in out by an unknown namespace as well as by an unknown name in a known
    // one.
    if (out.empty())
        return Fault(c, reply, 400, "Receiver", "ter:ActionNotSupported", "Optional Action Not Implemented");
    return Envelope(c.soapNs, out);
}

// Declares the prefixes once at the root, so the fragments built elsewhere may use these without
// declaring them; any other prefix has to bring its own declaration, as Subscribe's dvs does. The
// body is inserted as it is, so its text must already be escaped.
std::string COnvifSoap::Envelope(const std::string& soapNs, const std::string& body) const
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<s:Envelope xmlns:s=\"") + soapNs +
           "\" xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\""
           " xmlns:trt=\"http://www.onvif.org/ver10/media/wsdl\""
           " xmlns:tptz=\"http://www.onvif.org/ver20/ptz/wsdl\""
           " xmlns:tev=\"http://www.onvif.org/ver10/events/wsdl\""
           " xmlns:wsnt=\"http://docs.oasis-open.org/wsn/b-2\""
           " xmlns:wsa5=\"http://www.w3.org/2005/08/addressing\""
           " xmlns:tt=\"http://www.onvif.org/ver10/schema\""
           " xmlns:tns1=\"http://www.onvif.org/ver10/topics\""
           " xmlns:ter=\"http://www.onvif.org/ver10/error\"><s:Body>" +
           body + "</s:Body></s:Envelope>\n";
}

std::string COnvifSoap::Fault(const Call& c, Reply& reply, int status, const char* code, const char* subcode,
                              const std::string& reason) const
{
    // Keeps a status the caller has already chosen, such as Handle's 401.
    if (reply.status == 200)
        reply.status = status;
    // SOAP 1.1 has other names for the codes and no subcode: a code starting with S, as in Sender,
    // becomes Client, any other becomes Server, and subcode is left out.
    if (c.soapNs == kSoap11)
        return Envelope(c.soapNs, std::string("<s:Fault><faultcode>s:") +
                                      (code[0] == 'S' ? "Client" : "Server") + "</faultcode>" +
                                      Tag("faultstring", reason) + "</s:Fault>");
    return Envelope(c.soapNs, std::string("<s:Fault><s:Code><s:Value>s:") + code +
                                  "</s:Value><s:Subcode><s:Value>" + subcode +
                                  "</s:Value></s:Subcode></s:Code><s:Reason><s:Text xml:lang=\"en\">" +
                                  Escape(reason) + "</s:Text></s:Reason></s:Fault>");
}

// Uses the configured host name when there is one, otherwise the device's address.
// ReferencedSubscription compares a request's To header with this same text, so the form given out
// and the form expected stay equal.
std::string COnvifSoap::ServiceAddress(const char* path) const
{
    const std::string& named = m_device.Config().onvifServiceHost;
    return "http://" + (named.empty() ? m_device.Address() : named) + ":" + std::to_string(m_device.Port()) +
           path;
}

std::string COnvifSoap::DateAndTime() const
{
    const int64_t now = m_device.Now();
    // Read once, so the zone text and the local time worked out from it agree even if another
    // client changes the zone meanwhile.
    const std::string zone = TimeZone();
    return "<tds:GetSystemDateAndTimeResponse><tds:SystemDateAndTime>"
           "<tt:DateTimeType>Manual</tt:DateTimeType>" +
           Tag("tt:DaylightSavings", DaylightSavings() ? "true" : "false") + "<tt:TimeZone>" +
           Tag("tt:TZ", zone) + "</tt:TimeZone>" + DateTime("UTCDateTime", now) +
           DateTime("LocalDateTime", now + ZoneOffsetSeconds(zone)) +
           "</tds:SystemDateAndTime></tds:GetSystemDateAndTimeResponse>";
}

// Everything is validated before the clock or the zone is touched, so a refused request changes
// nothing. With type NTP the clock is left alone and only the zone and the summer time flag are
// stored.
std::string COnvifSoap::SetDateAndTime(const Call& c, Reply& reply)
{
    const std::string type = TextOf(c.op, "DateTimeType");
    const std::string zone = TextOf(Find(c.op, "TimeZone"), "TZ");
    const TiXmlElement* utc = Find(c.op, "UTCDateTime");
    std::tm tm{};
    if (type == "Manual") {
        const TiXmlElement* date = Find(utc, "Date");
        const TiXmlElement* time = Find(utc, "Time");
        // The fallbacks fall outside the ranges checked below, so a missing or unreadable field
        // ends in the fault. Hours, minutes and seconds need -1 for this, because 0 is a valid
        // value for them.
        tm.tm_year = Number(TextOf(date, "Year"), 0) - 1900;
        tm.tm_mon = Number(TextOf(date, "Month"), 0) - 1;
        tm.tm_mday = Number(TextOf(date, "Day"), 0);
        tm.tm_hour = Number(TextOf(time, "Hour"), -1);
        tm.tm_min = Number(TextOf(time, "Minute"), -1);
        tm.tm_sec = Number(TextOf(time, "Second"), -1);
        // Years count from 1900, so 70 to 1100 allows 1970 to 3000. Second 60 is let through for a
        // leap second.
        if (!date || !time || tm.tm_year < 70 || tm.tm_year > 1100 || tm.tm_mon < 0 || tm.tm_mon > 11 ||
            tm.tm_mday < 1 || tm.tm_mday > 31 || tm.tm_hour < 0 || tm.tm_hour > 23 || tm.tm_min < 0 ||
            tm.tm_min > 59 || tm.tm_sec < 0 || tm.tm_sec > 60)
            return Fault(c, reply, 400, "Sender", "ter:InvalidDateTime", "the date and time are not valid");
    } else if (type != "NTP") {
        return Fault(c, reply, 400, "Sender", "ter:InvalidArgVal", "unknown date and time type");
    }
    if (zone.size() > 64)
        return Fault(c, reply, 400, "Sender", "ter:InvalidTimeZone", "the time zone is not valid");
    if (type == "Manual")
        m_device.SetNow(static_cast<int64_t>(timegm(&tm)));
    {
        std::lock_guard lock(m_mutex);
        // A request without a zone keeps the old one, while the summer time flag is always
        // replaced.
        if (!zone.empty())
            m_timeZone = zone;
        m_daylightSavings = TextOf(c.op, "DaylightSavings") == "true";
    }
    m_device.AddLog(5, c.user, zone);
    return Envelope(c.soapNs, "<tds:SetSystemDateAndTimeResponse/>");
}

std::string COnvifSoap::DeviceInformation(const Call& c)
{
    const DevsimDeviceConfig& d = m_device.Config();
    // What a client checks a login with: counted as one, as the private protocol's logins are.
    m_device.NoteLogin();
    m_device.AddLog(1, c.user, "");
    return "<tds:GetDeviceInformationResponse>" + Tag("tds:Manufacturer", "devsim") +
           Tag("tds:Model", d.name) + Tag("tds:FirmwareVersion", d.softVersion) +
           Tag("tds:SerialNumber", d.serial) + Tag("tds:HardwareId", d.hardVersion) +
           "</tds:GetDeviceInformationResponse>";
}

// Gives the device service's path from the configuration, so a client learns here where it really
// is. GetCapabilities is one of the open operations, so this works before login.
std::string COnvifSoap::Capabilities() const
{
    const DevsimDeviceConfig& d = m_device.Config();
    return "<tds:GetCapabilitiesResponse><tds:Capabilities>"
           "<tt:Device>" +
           Tag("tt:XAddr", ServiceAddress(m_device.Config().onvifDevicePath.c_str())) +
           "<tt:System><tt:DiscoveryResolve>false</tt:DiscoveryResolve><tt:DiscoveryBye>false</"
           "tt:DiscoveryBye>"
           "<tt:RemoteDiscovery>false</tt:RemoteDiscovery><tt:SystemBackup>false</tt:SystemBackup>"
           "<tt:SystemLogging>false</tt:SystemLogging><tt:FirmwareUpgrade>false</tt:FirmwareUpgrade>"
           "<tt:SupportedVersions><tt:Major>2</tt:Major><tt:Minor>40</tt:Minor></tt:SupportedVersions>"
           "</tt:System><tt:IO>" +
           Tag("tt:InputConnectors", std::to_string(d.alarmIn)) +
           Tag("tt:RelayOutputs", std::to_string(d.alarmOut)) +
           "</tt:IO></tt:Device>"
           "<tt:Events>" +
           Tag("tt:XAddr", ServiceAddress(kEventsPath)) +
           "<tt:WSSubscriptionPolicySupport>false</tt:WSSubscriptionPolicySupport>"
           "<tt:WSPullPointSupport>true</tt:WSPullPointSupport>"
           "<tt:WSPausableSubscriptionManagerInterfaceSupport>false</tt:"
           "WSPausableSubscriptionManagerInterfaceSupport></tt:Events>"
           "<tt:Media>" +
           Tag("tt:XAddr", ServiceAddress(kMediaPath)) +
           "<tt:StreamingCapabilities><tt:RTPMulticast>false</tt:RTPMulticast><tt:RTP_TCP>true</tt:RTP_TCP>"
           "<tt:RTP_RTSP_TCP>true</tt:RTP_RTSP_TCP></tt:StreamingCapabilities></tt:Media>"
           "<tt:PTZ>" +
           Tag("tt:XAddr", ServiceAddress(kPtzPath)) +
           "</tt:PTZ></tds:Capabilities></tds:GetCapabilitiesResponse>";
}

std::string COnvifSoap::Services() const
{
    // Pairs each namespace Dispatch knows by itself with its path. The notification namespace is
    // not listed, as Renew and Unsubscribe go to the address Subscribe returns.
    const struct
    {
        const char* ns;
        const char* path;
        int major;
        int minor;
    } services[] = {{kDevice, m_device.Config().onvifDevicePath.c_str(), 2, 40},
                    {kMedia, kMediaPath, 2, 40},
                    {kPtz, kPtzPath, 2, 40},
                    {kEvents, kEventsPath, 2, 40}};
    std::string out = "<tds:GetServicesResponse>";
    for (const auto& s : services)
        out += std::string("<tds:Service>") + Tag("tds:Namespace", s.ns) +
               Tag("tds:XAddr", ServiceAddress(s.path)) + "<tds:Version>" +
               Tag("tt:Major", std::to_string(s.major)) + Tag("tt:Minor", std::to_string(s.minor)) +
               "</tds:Version></tds:Service>";
    return out + "</tds:GetServicesResponse>";
}

std::string COnvifSoap::NetworkInterfaces() const
{
    const DevsimDeviceConfig& d = m_device.Config();
    return "<tds:GetNetworkInterfacesResponse><tds:NetworkInterfaces token=\"eth0\">"
           "<tt:Enabled>true</tt:Enabled><tt:Info><tt:Name>eth0</tt:Name>" +
           Tag("tt:HwAddress", d.mac) +
           "<tt:MTU>1500</tt:MTU></tt:Info><tt:IPv4><tt:Enabled>true</tt:Enabled><tt:Config><tt:Manual>" +
           Tag("tt:Address", m_device.Address()) +
           "<tt:PrefixLength>8</tt:PrefixLength></tt:Manual><tt:DHCP>false</tt:DHCP></tt:Config></tt:IPv4>"
           "</tds:NetworkInterfaces></tds:GetNetworkInterfacesResponse>";
}

std::string COnvifSoap::VideoSources() const
{
    // The tokens count channels from 0, and Profile refers to the same VideoSource_ names in its
    // SourceToken.
    std::string out = "<trt:GetVideoSourcesResponse>";
    const auto& channels = m_device.Config().channels;
    for (std::size_t i = 0; i < channels.size(); ++i)
        out += "<trt:VideoSources token=\"VideoSource_" + std::to_string(i) + "\">" +
               Tag("tt:Framerate", std::to_string(channels[i].fps)) +
               Resolution(channels[i].mainWidth, channels[i].mainHeight) + "</trt:VideoSources>";
    return out + "</trt:GetVideoSourcesResponse>";
}

std::string COnvifSoap::Profiles() const
{
    // Lists the profiles channel by channel: two channels with onvifProfiles = 2 give Profile_0_0,
    // Profile_0_1, Profile_1_0 and Profile_1_1. ProfileOf accepts exactly this set.
    std::string out = "<trt:GetProfilesResponse>";
    for (std::size_t i = 0; i < m_device.Config().channels.size(); ++i)
        for (int stream = 0; stream < m_device.Config().onvifProfiles; ++stream)
            out += Profile("trt:Profiles", static_cast<int>(i), stream);
    return out + "</trt:GetProfilesResponse>";
}

std::string COnvifSoap::OneProfile(const Call& c, Reply& reply) const
{
    int channel = 0, stream = 0;
    if (!ProfileOf(c.op, channel, stream))
        return Fault(c, reply, 400, "Sender", "ter:NoProfile", "no such profile");
    return Envelope(c.soapNs, "<trt:GetProfileResponse>" + Profile("trt:Profile", channel, stream) +
                                  "</trt:GetProfileResponse>");
}

// Indexes the channel list without a check, so callers pass numbers from the list itself or ones
// ProfileOf has accepted. The element name is a parameter because the list and the single reply
// name it differently. Both streams of a channel share one video source and one PTZ configuration,
// hence the use count of 2 there and the main stream's size in Bounds.
std::string COnvifSoap::Profile(const char* element, int channel, int stream) const
{
    const DevsimChannel& ch = m_device.Config().channels[static_cast<std::size_t>(channel)];
    const std::string n = std::to_string(channel);
    const std::string token = "Profile_" + n + "_" + std::to_string(stream);
    const int w = stream == 0 ? ch.mainWidth : ch.subWidth;
    const int h = stream == 0 ? ch.mainHeight : ch.subHeight;
    // May be 0 for a stream that CLiveSource encodes as the test pattern. The limit reported below
    // is then 512, so clients don't see a rate of zero.
    const int kbps = stream == 0 ? ch.mainKbps : ch.subKbps;
    const char* encoding = ch.h265 ? "H265" : "H264";
    return std::string("<") + element + " token=\"" + token + "\" fixed=\"true\">" +
           Tag("tt:Name", (stream == 0 ? "MainStream_" : "SubStream_") + n) +
           "<tt:VideoSourceConfiguration token=\"VideoSourceConfig_" + n + "\">" +
           Tag("tt:Name", "VideoSourceConfig_" + n) + "<tt:UseCount>2</tt:UseCount>" +
           Tag("tt:SourceToken", "VideoSource_" + n) + "<tt:Bounds x=\"0\" y=\"0\" width=\"" +
           std::to_string(ch.mainWidth) + "\" height=\"" + std::to_string(ch.mainHeight) +
           "\"/></tt:VideoSourceConfiguration>"
           "<tt:VideoEncoderConfiguration token=\"VideoEncoder_" +
           n + "_" + std::to_string(stream) + "\">" + Tag("tt:Name", token) + "<tt:UseCount>1</tt:UseCount>" +
           Tag("tt:Encoding", encoding) + Resolution(w, h) + "<tt:Quality>4</tt:Quality><tt:RateControl>" +
           Tag("tt:FrameRateLimit", std::to_string(ch.fps)) + "<tt:EncodingInterval>1</tt:EncodingInterval>" +
           Tag("tt:BitrateLimit", std::to_string(kbps > 0 ? kbps : 512)) + "</tt:RateControl>" +
           (ch.h265 ? std::string()
                    : "<tt:H264>" + Tag("tt:GovLength", std::to_string(ch.fps)) +
                          "<tt:H264Profile>Main</tt:H264Profile></tt:H264>") +
           "<tt:SessionTimeout>PT60S</tt:SessionTimeout></tt:VideoEncoderConfiguration>"
           "<tt:PTZConfiguration token=\"PTZConfig_" +
           n + "\">" + Tag("tt:Name", "PTZConfig_" + n) + "<tt:UseCount>2</tt:UseCount>" +
           Tag("tt:NodeToken", "PTZNode_" + n) +
           "<tt:DefaultContinuousPanTiltVelocitySpace>http://www.onvif.org/ver10/tptz/PanTiltSpaces/"
           "VelocityGenericSpace</tt:DefaultContinuousPanTiltVelocitySpace>"
           "<tt:DefaultContinuousZoomVelocitySpace>http://www.onvif.org/ver10/tptz/ZoomSpaces/"
           "VelocityGenericSpace</tt:DefaultContinuousZoomVelocitySpace>"
           "<tt:DefaultPTZTimeout>PT5S</tt:DefaultPTZTimeout></tt:PTZConfiguration></" +
           element + ">";
}

// Turns a token made by Profile back into its numbers. The outputs may already be overwritten when
// it returns false, so callers use them only on true.
bool COnvifSoap::ProfileOf(const TiXmlElement* op, int& channel, int& stream) const
{
    const std::string token = TextOf(op, "ProfileToken");
    char rest = 0;
    // The extra %c catches trailing text: Profile_0_1 fills two fields and passes, while
    // Profile_0_1x fills three and is refused.
    return std::sscanf(token.c_str(), "Profile_%d_%d%c", &channel, &stream, &rest) == 2 && channel >= 0 &&
           channel < static_cast<int>(m_device.Config().channels.size()) && stream >= 0 &&
           stream < m_device.Config().onvifProfiles;
}

std::string COnvifSoap::StreamUri(const Call& c, Reply& reply) const
{
    int channel = 0, stream = 0;
    if (!ProfileOf(c.op, channel, stream))
        return Fault(c, reply, 400, "Sender", "ter:NoProfile", "no such profile");
    // A request that names no protocol is accepted. Any named one other than RTSP or TCP is
    // refused, as with UDP.
    const std::string protocol = TextOf(Find(c.op, "Transport"), "Protocol");
    if (!protocol.empty() && protocol != "RTSP" && protocol != "TCP")
        return Fault(c, reply, 400, "Sender", "ter:InvalidStreamSetup", "only RTSP over TCP is served");
    // The port is the same as for SOAP, since COnvifServer tells RTSP from HTTP by the first line.
    // The path carries the channel and the stream.
    const std::string uri = "rtsp://" + m_device.Address() + ":" + std::to_string(m_device.Port()) +
                            "/live/" + std::to_string(channel) + "/" + std::to_string(stream);
    return Envelope(c.soapNs, "<trt:GetStreamUriResponse><trt:MediaUri>" + Tag("tt:Uri", uri) +
                                  "<tt:InvalidAfterConnect>false</tt:InvalidAfterConnect>"
                                  "<tt:InvalidAfterReboot>false</tt:InvalidAfterReboot>"
                                  "<tt:Timeout>PT0S</tt:Timeout></trt:MediaUri></trt:GetStreamUriResponse>");
}

std::string COnvifSoap::SyncPoint(const Call& c, Reply& reply)
{
    int channel = 0, stream = 0;
    if (!ProfileOf(c.op, channel, stream))
        return Fault(c, reply, 400, "Sender", "ter:NoProfile", "no such profile");
    {
        // Counts per channel and stream, for KeyFrameRequests to report. The lock is released
        // before the device is called.
        std::lock_guard lock(m_mutex);
        ++m_keyFrameRequests[{channel, stream}];
    }
    m_device.NoteKeyFrameRequest();
    return Envelope(c.soapNs, "<trt:SetSynchronizationPointResponse/>");
}

// Only the channel part of the profile matters, so moving through the main or the sub stream's
// profile drives the same camera.
std::string COnvifSoap::Move(const Call& c, Reply& reply, bool stop)
{
    int channel = 0, stream = 0;
    if (!ProfileOf(c.op, channel, stream))
        return Fault(c, reply, 400, "Sender", "ter:NoProfile", "no such profile");
    const auto basic = static_cast<int>(devsim::PtzKind::Basic);
    if (stop) {
        const DevsimPtzState s = m_device.PtzState(channel);
        // Stopping repeats the last command with a final argument of 1, where a move passes 0. A
        // negative last command is replaced by 0.
        m_device.Ptz(basic, channel, s.lastCommand < 0 ? 0 : s.lastCommand, 0, 0, 0, 1);
        return Envelope(c.soapNs, "<tptz:StopResponse/>");
    }
    const TiXmlElement* velocity = Find(c.op, "Velocity");
    const double x = Velocity(Find(velocity, "PanTilt"), "x");
    const double y = Velocity(Find(velocity, "PanTilt"), "y");
    const double zoom = Velocity(Find(velocity, "Zoom"), "x");
    // The simulator's moves: 0 up, 1 down, 2 left, 3 right, 8 zoom out, 9 zoom in; the strongest
    // axis wins.
    int command = 0;
    // Equal strengths go to pan before tilt and tilt before zoom. With x = -0.5 and y = 0.5 the
    // first test holds, giving command 2 at speed 0.5. If all three are zero the request is a
    // fault and not a stop.
    double speed = 0;
    if (std::fabs(x) >= std::fabs(y) && std::fabs(x) >= std::fabs(zoom) && x != 0)
        command = x < 0 ? 2 : 3, speed = std::fabs(x);
    else if (std::fabs(y) >= std::fabs(zoom) && y != 0)
        command = y > 0 ? 0 : 1, speed = std::fabs(y);
    else if (zoom != 0)
        command = zoom < 0 ? 8 : 9, speed = std::fabs(zoom);
    else
        return Fault(c, reply, 400, "Sender", "ter:InvalidVelocity", "no velocity");
    // Scales 0 to 1 into whole steps: 0.5 gives 4 and 1.0 gives 8. A speed of 0.05 gives 0.4,
    // which rounds to 0 and is raised to 1, so a slow move still moves.
    m_device.Ptz(basic, channel, command, std::max(1, static_cast<int>(std::lround(speed * kSpeedSteps))), 0,
                 0, 0);
    return Envelope(c.soapNs, "<tptz:ContinuousMoveResponse/>");
}

// Handles the four preset operations together, since they share the profile check, the lock and
// the search for the token. What is left after the first three is GotoPreset, so a new operation
// needs its own branch before that point.
std::string COnvifSoap::PresetCall(const Call& c, Reply& reply)
{
    int channel = 0, stream = 0;
    if (!ProfileOf(c.op, channel, stream))
        return Fault(c, reply, 400, "Sender", "ter:NoProfile", "no such profile");
    const std::string name = onvifxml::LocalName(c.op);
    const std::string token = TextOf(c.op, "PresetToken");
    // Read first: the device's state has a lock of its own, never taken under this one.
    const DevsimPtzState here = m_device.PtzState(channel);
    // A unique_lock, because GotoPreset must let go of it before it calls the device.
    std::unique_lock lock(m_mutex);
    // Creates an empty list the first time a channel is used. The reference and found are valid
    // only while the lock is held.
    std::vector<Preset>& presets = m_presets[channel];
    auto found =
        std::find_if(presets.begin(), presets.end(), [&](const Preset& p) { return p.token == token; });
    if (name == "GetPresets") {
        std::string out = "<tptz:GetPresetsResponse>";
        for (const Preset& p : presets)
            out +=
                "<tptz:Preset token=\"" + Escape(p.token) + "\">" + Tag("tt:Name", p.name) + "</tptz:Preset>";
        return Envelope(c.soapNs, out + "</tptz:GetPresetsResponse>");
    }
    if (name == "SetPreset") {
        // A token means overwriting that preset, so it has to exist. Without a token a new preset
        // is added.
        if (!token.empty() && found == presets.end())
            return Fault(c, reply, 400, "Sender", "ter:NoToken", "no such preset");
        // Applies only to additions, so an existing preset can still be overwritten when the list
        // is full.
        if (found == presets.end() && presets.size() >= kMaxPresets)
            return Fault(c, reply, 400, "Receiver", "ter:TooManyPresets", "the preset list is full");
        if (found == presets.end()) {
            // The counter is shared by all channels and never goes back here, so the token of a
            // removed preset is not given out again. Adding may move the list's storage, so found
            // is set anew afterwards.
            presets.push_back({"Preset_" + std::to_string(m_nextPreset++), {}, 0, 0, 0});
            found = presets.end() - 1;
        }
        const std::string given = TextOf(c.op, "PresetName");
        found->name = given.empty() ? found->token : given;
        found->pan = here.pan;
        found->tilt = here.tilt;
        found->zoom = here.zoom;
        return Envelope(c.soapNs, "<tptz:SetPresetResponse>" + Tag("tptz:PresetToken", found->token) +
                                      "</tptz:SetPresetResponse>");
    }
    if (found == presets.end())
        return Fault(c, reply, 400, "Sender", "ter:NoToken", "no such preset");
    if (name == "RemovePreset") {
        presets.erase(found);
        return Envelope(c.soapNs, "<tptz:RemovePresetResponse/>");
    }
    // A copy, because another connection may remove the preset as soon as the lock is released.
    const Preset target = *found;
    lock.unlock();
    m_device.Ptz(static_cast<int>(devsim::PtzKind::Position), channel, 0, target.pan, target.tilt,
                 target.zoom, 1);
    return Envelope(c.soapNs, "<tptz:GotoPresetResponse/>");
}

// Finds the subscription for firmware that gives all of them one address and tells them apart by a
// header. Returns -1 when the headers don't fit or hold no number, and the operation then answers
// that there is no such subscription.
int COnvifSoap::ReferencedSubscription(const TiXmlElement* envelope, const std::string& operation) const
{
    const std::string action =
        operation == "PullMessages"
            ? "http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest"
            : "http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/" + operation + "Request";
    const TiXmlElement* header = Child(envelope, nullptr, "Header");
    // Both headers must match to the letter: To must be the address Subscribe gave out, and Action
    // the one for this operation, which ends in RenewRequest for Renew.
    if (onvifxml::Text(Child(header, kAddressing, "To")) != ServiceAddress(kSubscriptionPath) ||
        onvifxml::Text(Child(header, kAddressing, "Action")) != action)
        return -1;
    return Number(onvifxml::Text(Child(header, kReferenceNs, "SubscriptionId")), -1);
}

// Keeps an end time between one second and the longest life from now. With maxLifeSeconds = 0, a
// request for 7200 seconds gets 3600, and a time already past gets 1 second. The upper bound is
// never below the lower, as std::clamp requires.
int64_t COnvifSoap::GrantedUntil(int64_t now, int64_t until) const
{
    const int longest = m_device.Config().onvifEvents.maxLifeSeconds;
    return std::clamp(until, now + 1, now + (longest > 0 ? longest : kMaxSubscriptionSeconds));
}

std::string COnvifSoap::Subscribe(const Call& c)
{
    const int64_t now = m_device.Now();
    const std::string asked = TextOf(c.op, "InitialTerminationTime");
    // The life granted when the client asks for none or for something unreadable. A duration
    // starts with P and a date with a digit, so trying one after the other can't confuse them.
    int64_t until = now + 60;
    const int64_t duration = ParseDuration(asked);
    int64_t absolute = 0;
    if (duration >= 0)
        until = now + duration;
    else if (ParseIsoTime(asked, absolute))
        until = absolute;
    until = GrantedUntil(now, until);
    int id = 0;
    {
        std::lock_guard lock(m_mutex);
        // A client that never unsubscribes loses its oldest subscription first.
        for (auto it = m_subscriptions.begin(); it != m_subscriptions.end();)
            it = it->second.termination < now ? m_subscriptions.erase(it) : std::next(it);
        // Runs after the expired ones are gone, so a live subscription is given up only when 64
        // live ones remain.
        if (m_subscriptions.size() >= kMaxSubscriptions)
            m_subscriptions.erase(m_subscriptions.begin());
        id = m_nextSubscription++;
        m_subscriptions[id] = Subscription{{}, until};
    }
    // The two forms match the two ways Handle finds the subscription again: a shared address with
    // the number as a reference parameter, or an address that ends in the number.
    const std::string reference =
        m_device.Config().onvifEvents.byReference
            ? Tag("wsa5:Address", ServiceAddress(kSubscriptionPath)) + "<wsa5:ReferenceParameters>" +
                  "<dvs:SubscriptionId xmlns:dvs=\"" + kReferenceNs + "\">" + std::to_string(id) +
                  "</dvs:SubscriptionId></wsa5:ReferenceParameters>"
            : Tag("wsa5:Address", ServiceAddress(kPullPointPath) + std::to_string(id));
    return "<tev:CreatePullPointSubscriptionResponse><tev:SubscriptionReference>" + reference +
           "</tev:SubscriptionReference>" + Tag("wsnt:CurrentTime", IsoTime(now)) +
           Tag("wsnt:TerminationTime", IsoTime(until)) + "</tev:CreatePullPointSubscriptionResponse>";
}

// Holds the request open until an event arrives, the timeout passes or the server stops, then
// returns what it has taken. Running out of time is a normal answer without messages, not a fault.
// Events taken leave the queue for good, even if the reply doesn't reach the client.
std::string COnvifSoap::Pull(const Call& c, Reply& reply, const std::function<bool()>& stopped)
{
    const DevsimOnvifEvents& firmware = m_device.Config().onvifEvents;
    if (firmware.pullRefused)
        return Fault(c, reply, 400, "Sender", "ter:NotAuthorized", "Sender not authorized");
    // Text that is no duration gives -1, which the clamp turns into 0, so the call answers at
    // once. PT2M is 120 seconds and is cut to 60.
    const int64_t timeout =
        firmware.pullAtOnce ? 0
                            : std::clamp<int64_t>(ParseDuration(TextOf(c.op, "Timeout")), 0, kMaxPullSeconds);
    const int limit = std::clamp(Number(TextOf(c.op, "MessageLimit"), 1), 1, 1000);
    // The wait is measured on the steady clock, so setting the device's time during a pull doesn't
    // stretch or shorten it. The subscription's end is judged by the device's clock instead.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(timeout);
    std::unique_lock lock(m_mutex);
    std::vector<Event> taken;
    int64_t termination = 0;
    for (;;) {
        // Looked up again on each turn, because the wait below releases the lock and the
        // subscription may be removed meanwhile.
        auto it = m_subscriptions.find(c.subscription);
        if (it == m_subscriptions.end() || it->second.termination < m_device.Now()) {
            if (it != m_subscriptions.end())
                m_subscriptions.erase(it);
            lock.unlock();
            return Fault(c, reply, 400, "Sender", "ter:InvalidArgVal", "no such subscription");
        }
        termination = it->second.termination;
        auto& queue = it->second.events;
        // Events beyond the limit stay queued for the next pull, in the order they came.
        while (!queue.empty() && static_cast<int>(taken.size()) < limit) {
            taken.push_back(queue.front());
            queue.pop_front();
        }
        if (!taken.empty() || std::chrono::steady_clock::now() >= until || stopped())
            break;
        // Only PushAlarm signals the condition, so a stop or an expiry is noticed by waking every
        // 100 ms. Without that bound a quiet device would hold the thread until the timeout.
        m_eventsCv.wait_for(lock, std::chrono::milliseconds(100));
    }
    lock.unlock();
    std::string out = "<tev:PullMessagesResponse>" + Tag("tev:CurrentTime", IsoTime(m_device.Now())) +
                      Tag("tev:TerminationTime", IsoTime(termination));
    for (const Event& e : taken)
        out += "<wsnt:NotificationMessage><wsnt:Topic "
               "Dialect=\"http://www.onvif.org/ver10/tev/topicExpression/ConcreteSet\">" +
               e.topic + "</wsnt:Topic><wsnt:Message><tt:Message UtcTime=\"" + IsoTime(e.time) +
               "\" PropertyOperation=\"Changed\"><tt:Source>" + e.source + "</tt:Source><tt:Data>" + e.data +
               "</tt:Data></tt:Message></wsnt:Message></wsnt:NotificationMessage>";
    return Envelope(c.soapNs, out + "</tev:PullMessagesResponse>");
}

// The new end counts from now and not from the old end, so renewing can also shorten a
// subscription. The request is read as in Subscribe, with 60 seconds as the fallback and the same
// limits.
std::string COnvifSoap::Renew(const Call& c, Reply& reply)
{
    const int64_t now = m_device.Now();
    const std::string asked = TextOf(c.op, "TerminationTime");
    int64_t until = now + 60;
    int64_t absolute = 0;
    if (ParseDuration(asked) >= 0)
        until = now + ParseDuration(asked);
    else if (ParseIsoTime(asked, absolute))
        until = absolute;
    until = GrantedUntil(now, until);
    {
        std::lock_guard lock(m_mutex);
        auto it = m_subscriptions.find(c.subscription);
        // An expired subscription can't be brought back, even if it is still in the list. It is
        // left there for Pull or Subscribe to remove.
        if (it == m_subscriptions.end() || it->second.termination < now)
            return Fault(c, reply, 400, "Sender", "ter:InvalidArgVal", "no such subscription");
        it->second.termination = until;
    }
    return Envelope(c.soapNs, "<wsnt:RenewResponse>" + Tag("wsnt:TerminationTime", IsoTime(until)) +
                                  Tag("wsnt:CurrentTime", IsoTime(now)) + "</wsnt:RenewResponse>");
}

std::string COnvifSoap::Unsubscribe(const Call& c, Reply& reply)
{
    {
        std::lock_guard lock(m_mutex);
        // Erasing tells in one step whether the subscription was there. One that has expired but
        // is not yet removed still counts as found.
        if (m_subscriptions.erase(c.subscription) == 0)
            return Fault(c, reply, 400, "Sender", "ter:InvalidArgVal", "no such subscription");
    }
    return Envelope(c.soapNs, "<wsnt:UnsubscribeResponse/>");
}

// Turns a device alarm into an ONVIF event and queues a copy for each live subscription. Returns
// how many got it, so 0 means either that nobody listens or that the event is of a kind not passed
// on.
int COnvifSoap::PushAlarm(int channel, int event, int status)
{
    // The time is fixed here, so each subscriber sees the same moment however late it pulls.
    Event e{{}, {}, {}, m_device.Now()};
    const std::string n = std::to_string(channel);
    if (event == CSimDevice::kMotionEvent) {
        e.topic = "tns1:RuleEngine/CellMotionDetector/Motion";
        // These fragments go into Pull's reply without escaping, so they must be finished XML. The
        // source token has the same form as the one in Profile, so a client can match the event to
        // a channel.
        e.source = "<tt:SimpleItem Name=\"VideoSourceConfigurationToken\" Value=\"VideoSourceConfig_" + n +
                   "\"/><tt:SimpleItem Name=\"VideoAnalyticsConfigurationToken\" Value=\"Analytics_" + n +
                   "\"/><tt:SimpleItem Name=\"Rule\" Value=\"MotionRule_" + n + "\"/>";
        // Status 0 means motion here, while for the inputs below any status other than 0 means
        // true.
        e.data = std::string("<tt:SimpleItem Name=\"IsMotion\" Value=\"") + (status == 0 ? "true" : "false") +
                 "\"/>";
    } else if (event >= CSimDevice::kFirstInputEvent && event <= CSimDevice::kLastInputEvent) {
        e.topic = "tns1:Device/Trigger/DigitalInput";
        e.source = "<tt:SimpleItem Name=\"InputToken\" Value=\"DigitalInput_" + n + "\"/>";
        e.data = std::string("<tt:SimpleItem Name=\"LogicalState\" Value=\"") +
                 (status != 0 ? "true" : "false") + "\"/>";
    } else {
        return 0;
    }
    int reached = 0;
    {
        std::lock_guard lock(m_mutex);
        for (auto& [id, s] : m_subscriptions) {
            if (s.termination < e.time)
                continue;
            // Drops the oldest event and not the new one, so a slow client still learns the latest
            // state.
            if (s.events.size() >= kMaxQueuedEvents)
                s.events.pop_front();
            s.events.push_back(e);
            ++reached;
        }
    }
    // Wakes all waiting pulls, since each serves its own subscription and one signal might reach
    // the wrong one. The lock is already free, so they can go on at once.
    m_eventsCv.notify_all();
    return reached;
}

// COnvifServer::Stop calls this after joining its threads, so none of its pulls is waiting then.
// Presets, time zone and counters are kept.
void COnvifSoap::DropSubscriptions()
{
    std::lock_guard lock(m_mutex);
    m_subscriptions.clear();
}

// Returns a copy, so the caller can use it without the lock. A channel without a list gives an
// empty one and isn't added to the map.
std::vector<COnvifSoap::Preset> COnvifSoap::Presets(int channel) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_presets.find(channel);
    return it == m_presets.end() ? std::vector<Preset>{} : it->second;
}

std::string COnvifSoap::TimeZone() const
{
    std::lock_guard lock(m_mutex);
    return m_timeZone;
}

bool COnvifSoap::DaylightSavings() const
{
    std::lock_guard lock(m_mutex);
    return m_daylightSavings;
}

// Keyed by the operation's local name alone, so operations of the same name in different
// namespaces share one count. A name never asked for gives 0.
unsigned COnvifSoap::Requests(const std::string& operation) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_requests.find(operation);
    return it == m_requests.end() ? 0 : it->second;
}

unsigned COnvifSoap::KeyFrameRequests(int channel, int stream) const
{
    std::lock_guard lock(m_mutex);
    auto it = m_keyFrameRequests.find({channel, stream});
    return it == m_keyFrameRequests.end() ? 0 : it->second;
}
