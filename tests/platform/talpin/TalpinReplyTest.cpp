// Replies as real cameras send them, read by Talpin's reader offline.

#include "CLocalZone.h"
#include "COnvifDevice.h"
#include "COnvifDiscovery.h"
#include "COnvifReply.h"
#include "CSoapClient.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace onvifreply;

namespace {

constexpr int64_t kAt170313 = 1797699793; // 2026-12-19 17:03:13 UTC

// TALPIN_REPLIES is a string literal joined to the path at compile time. A file that does not open
// is reported by EXPECT, as ASSERT cannot be used in a function returning a value, and the caller
// then gets no bytes to parse.
QByteArray Fixture(const char* name)
{
    QFile f(QStringLiteral(TALPIN_REPLIES "/%1").arg(QLatin1String(name)));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    return f.readAll();
}

struct ReplyCase
{
    const char* file;
    std::function<void(const Envelope&)> check;
};

// A failing ASSERT in one of these lambdas leaves that lambda alone, so the files after it are
// still checked.
const ReplyCase kReplies[] = {
    {"time-soap12.xml",
     [](const Envelope& e) {
         EXPECT_FALSE(e.fault);
         EXPECT_EQ(ReadSystemTime(e.body), kAt170313) << "UTC, not the device's local time";
     }},
    {"time-soap11-own-prefixes.xml", [](const Envelope& e) { EXPECT_EQ(ReadSystemTime(e.body), kAt170313); }},
    {"time-wrong-namespace.xml",
     [](const Envelope& e) {
         // The envelope itself parses, so the missing time comes from the time elements and not
         // from a broken document.
         EXPECT_TRUE(e.parsed);
         EXPECT_FALSE(ReadSystemTime(e.body)) << "elements are matched by namespace, not by prefix";
     }},
    {"fault-soap12-not-authorized.xml",
     [](const Envelope& e) {
         EXPECT_TRUE(e.fault);
         // notAuthorized is set beside fault, not in place of it, which lets a caller tell a
         // refused account from other faults such as the unknown method below.
         EXPECT_TRUE(e.notAuthorized);
         EXPECT_EQ(e.faultText, QStringLiteral("Sender not Authorized"));
     }},
    {"fault-soap11-failed-authentication.xml",
     [](const Envelope& e) {
         EXPECT_TRUE(e.fault);
         EXPECT_TRUE(e.notAuthorized);
     }},
    {"fault-soap11-action-not-supported.xml",
     [](const Envelope& e) {
         EXPECT_TRUE(e.fault);
         EXPECT_FALSE(e.notAuthorized) << "an unknown method is no refused login";
         EXPECT_EQ(e.faultText, QStringLiteral("Method 'GetServices' not implemented"));
     }},
    {"capabilities-private-xaddr.xml",
     [](const Envelope& e) {
         const Addresses a = ReadAddresses(e.body);
         // Addresses are returned as the device names them, private host included: port 8080 stays
         // in the media address, and no default port is added to the events one.
         EXPECT_EQ(a.media, QStringLiteral("http://192.168.1.64:8080/onvif/Media"));
         EXPECT_EQ(a.events, QStringLiteral("http://192.168.1.64/onvif/Events"));
         EXPECT_TRUE(a.ptz.isEmpty());
         int inputs = 0;
         int relays = 0;
         ReadIoCounts(e.body, inputs, relays);
         EXPECT_EQ(inputs, 4);
         EXPECT_EQ(relays, 2);
     }},
    {"services.xml",
     [](const Envelope& e) {
         const Addresses a = ReadAddresses(e.body);
         EXPECT_EQ(a.device, QStringLiteral("http://10.0.0.5/onvif/device_service"));
         EXPECT_EQ(a.media, QStringLiteral("http://10.0.0.5/onvif/media_service"));
         EXPECT_EQ(a.ptz, QStringLiteral("http://10.0.0.5/onvif/ptz_service"));
         EXPECT_EQ(a.events, QStringLiteral("http://10.0.0.5/onvif/event_service"));
     }},
    {"device-information.xml",
     [](const Envelope& e) {
         const DeviceInformation d = ReadDeviceInformation(e.body);
         EXPECT_EQ(d.serial, QStringLiteral("DS-2CD2000-0001"));
         EXPECT_EQ(d.model, QStringLiteral("IPC-2000"));
         EXPECT_EQ(d.firmware, QStringLiteral("V5.5.0 build 180301"));
     }},
    {"video-sources.xml",
     [](const Envelope& e) {
         // The extra parentheses keep the comma of the initializer list from splitting the macro's
         // arguments.
         EXPECT_EQ(ReadVideoSources(e.body), (QStringList{QStringLiteral("VS_1"), QStringLiteral("VS_2")}));
     }},
    {"profiles-two-sources.xml",
     [](const Envelope& e) {
         const std::vector<Profile> p = ReadProfiles(e.body);
         ASSERT_EQ(p.size(), 3u);
         EXPECT_EQ(p[1].token, QStringLiteral("Main_1"));
         EXPECT_EQ(p[1].sourceToken, QStringLiteral("VS_1"));
         EXPECT_EQ(p[1].sourceConfigToken, QStringLiteral("VSC_1"));
         EXPECT_EQ(p[1].encoding, QStringLiteral("H265"));
         EXPECT_EQ(p[1].width, 2560);
         EXPECT_EQ(p[1].height, 1440);
         EXPECT_EQ(p[1].audioEncoding, QStringLiteral("G711"));
         EXPECT_TRUE(p[1].ptz);
         EXPECT_FALSE(p[0].ptz);
         EXPECT_EQ(p[2].sourceToken, QStringLiteral("VS_2"));
     }},
    {"stream-uri-bare-ampersand.xml",
     [](const Envelope& e) {
         // XML allows '&' only at the start of a reference, so the URI's query makes the reply
         // malformed as sent. The separators must still come back as plain '&'.
         ASSERT_TRUE(e.parsed) << "a bare '&' is repaired";
         EXPECT_EQ(
             ReadStreamUri(e.body),
             QStringLiteral(
                 "rtsp://192.168.1.108:554/cam/realmonitor?channel=1&subtype=0&unicast=true&proto=Onvif"));
     }},
    {"presets.xml",
     [](const Envelope& e) {
         const std::vector<Preset> p = ReadPresets(e.body);
         ASSERT_EQ(p.size(), 2u);
         EXPECT_EQ(p[0].token, QStringLiteral("Preset_1"));
         EXPECT_EQ(p[0].name, QStringLiteral("1"));
         // Tokens are text, not numbers: read as a number, this one would lose its leading zeros
         // and no longer name the preset.
         EXPECT_EQ(p[1].token, QStringLiteral("00007"));
     }},
    {"set-preset.xml",
     [](const Envelope& e) { EXPECT_EQ(ReadPresetToken(e.body), QStringLiteral("Preset_12")); }},
    {"pull-point-subscription.xml",
     [](const Envelope& e) {
         const std::optional<Subscription> s = ReadSubscription(e.body);
         ASSERT_TRUE(s);
         EXPECT_EQ(s->address,
                   QStringLiteral("http://192.168.1.64/onvif/Events/PullSubManager_20261219T170313Z_0"));
         EXPECT_EQ(s->lifeSeconds, 60) << "the device's own clock, whatever ours says";
     }},
    {"subscription-reference-parameters.xml",
     [](const Envelope& e) {
         const std::optional<Subscription> s = ReadSubscription(e.body);
         ASSERT_TRUE(s);
         EXPECT_EQ(s->address, QStringLiteral("http://192.168.1.64/onvif/Subscription"));
         EXPECT_EQ(s->lifeSeconds, 10);
         // Echoed as a header block of its own: the element in its namespace, marked as a parameter.
         const QByteArray echoed = "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\" "
                                   "xmlns:wsa=\"http://www.w3.org/2005/08/addressing\"><s:Header>" +
                                   s->referenceParameters.toUtf8() + "</s:Header><s:Body/></s:Envelope>";
         // The wrapper declares only the prefixes s and wsa, so the echoed parameters must bring
         // their own namespace declaration for SubscriptionId to be found under its namespace.
         const std::optional<CXmlNode> root = CXmlNode::Parse(echoed);
         ASSERT_TRUE(root) << echoed.constData();
         const CXmlNode* id = root->Find(QStringLiteral("http://www.example.com/camera/event"),
                                         QStringLiteral("SubscriptionId"));
         ASSERT_TRUE(id) << echoed.constData();
         EXPECT_EQ(id->text, QStringLiteral("17"));
         EXPECT_EQ(id->Attribute(QStringLiteral("IsReferenceParameter")), QStringLiteral("true"));
     }},
    {"pull-messages.xml",
     [](const Envelope& e) {
         const std::vector<Notification> n = ReadNotifications(e.body);
         ASSERT_EQ(n.size(), 4u);
         EXPECT_EQ(n[0].kind, Notification::Kind::Motion);
         EXPECT_TRUE(n[0].active);
         // VSC_2 looks like a source configuration token and VS_1 below like a source token, as in
         // the profiles above, so code matching sourceToken to a channel has to expect either
         // kind.
         EXPECT_EQ(n[0].sourceToken, QStringLiteral("VSC_2"));
         EXPECT_EQ(n[0].utc, kAt170313 + 5);
         EXPECT_EQ(n[1].kind, Notification::Kind::Motion);
         EXPECT_FALSE(n[1].active);
         EXPECT_EQ(n[1].sourceToken, QStringLiteral("VS_1"));
         EXPECT_EQ(n[1].utc, kAt170313 + 6) << "fractions of a second";
         EXPECT_EQ(n[2].kind, Notification::Kind::DigitalInput);
         EXPECT_TRUE(n[2].active);
         // A notification of an unknown kind stays in the list as Other, which is why the count
         // above is 4 and not 3.
         EXPECT_EQ(n[3].kind, Notification::Kind::Other);
     }},
};

TEST(TalpinReplies, EachRecordedReplyReadsAsTheDeviceMeantIt)
{
    for (const ReplyCase& c : kReplies) {
        SCOPED_TRACE(c.file);
        const Envelope e = ReadEnvelope(Fixture(c.file));
        // Unlike an ASSERT inside a check, this one ends the whole test, so the files after an
        // unparsed one are not read.
        ASSERT_TRUE(e.parsed);
        c.check(e);
    }
}

// Being well-formed XML is not enough: the HTML page and the last envelope are well formed yet
// refused for what their elements are, while the empty and the cut-off texts already fail as XML.
TEST(TalpinReplies, BrokenOrForeignDocumentsAreNoEnvelope)
{
    EXPECT_FALSE(ReadEnvelope("<html><body>404</body></html>").parsed);
    EXPECT_FALSE(ReadEnvelope("").parsed);
    EXPECT_FALSE(
        ReadEnvelope("<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>").parsed);
    EXPECT_FALSE(ReadEnvelope("<Envelope><Body/></Envelope>").parsed) << "no SOAP namespace";
}

// A SOAP 1.2 envelope whose body holds `depth` nested elements, each with `siblings` empty ones beside
// it, and `tail` after the innermost.
QByteArray Nested(int depth, int siblings = 0, const QByteArray& tail = {})
{
    QByteArray xml = "<s:Envelope xmlns:s=\"http://www.w3.org/2003/05/soap-envelope\"><s:Body>";
    // Each level takes 7 bytes ("<a>" and "</a>") and each sibling 4; the 128 covers the
    // envelope's own tags. 300,000 levels thus come to the 2.1 MB named in the cases below.
    xml.reserve(depth * 7 + siblings * 4 + tail.size() + 128);
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    // The siblings are written once, inside the innermost <a>, so the document holds depth +
    // siblings + 2 elements.
    for (int i = 0; i < siblings; ++i)
        xml += "<b/>";
    xml += tail;
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    return xml + "</s:Body></s:Envelope>";
}

TEST(TalpinReplies, AReplyPastTheReadersBoundsIsRefusedWithoutHarm)
{
    // The envelope and its body are two levels of the document.
    constexpr int kInside = CXmlNode::kMaxDepth - 2;
    // The cases sit on both sides of each bound. With depth 1 the envelope, the body and <a> make
    // three elements, so kMaxElements - 3 siblings reach the limit exactly and one more passes it.
    // The text of kMaxBytes fills the length limit by itself, and the tags around it exceed it.
    // The '&' case makes sure that repairing a text does not lift the depth bound.
    const struct
    {
        const char* name;
        QByteArray xml;
        bool parsed;
    } cases[] = {
        {"as deep as the reader takes", Nested(kInside), true},
        {"one level deeper", Nested(kInside + 1), false},
        {"300,000 levels (2.1 MB)", Nested(300000), false},
        {"300,000 levels and a bare '&' to repair", Nested(300000, 0, "a&b"), false},
        {"as many elements as the reader takes", Nested(1, CXmlNode::kMaxElements - 3), true},
        {"one element more", Nested(1, CXmlNode::kMaxElements - 2), false},
        {"longer than the reader takes", Nested(1, 0, QByteArray(CXmlNode::kMaxBytes, 'x')), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Envelope e = ReadEnvelope(c.xml);
        EXPECT_EQ(e.parsed, c.parsed);
        EXPECT_FALSE(e.fault);
        // ReadProbeMatches takes the raw bytes and not an Envelope, so it has to withstand the
        // same documents on its own. Even the accepted ones hold no probe match, hence 0
        // throughout.
        EXPECT_EQ(ReadProbeMatches(c.xml).size(), 0u);
        if (c.parsed) {
            EXPECT_TRUE(e.body.Find(QString(), QStringLiteral("a")));
        }
    }
}

TEST(TalpinReplies, ProbeMatchesAreOnePerEndpointOnTheAddressThatAnswered)
{
    const QByteArray reply = Fixture("probe-matches.xml");
    // Each pair is a reply and the address it came from. The host expected below equals that
    // address.
    const auto found = COnvifDiscovery::Collect(
        {{reply, QStringLiteral("192.168.1.64")}, {reply, QStringLiteral("192.168.1.64")}});
    ASSERT_EQ(found.size(), 1u) << "a device answering twice is one device";
    EXPECT_EQ(found[0].endpoint, QStringLiteral("urn:uuid:4a1f-cam"));
    EXPECT_EQ(found[0].host, QStringLiteral("192.168.1.64")) << "not the link-local XAddr listed first";
    EXPECT_EQ(found[0].port, 8000);
    EXPECT_EQ(found[0].name, QStringLiteral("Front Door"));
    EXPECT_EQ(found[0].hardware, QStringLiteral("IPC-2000"));
}

TEST(TalpinSecurity, TokenAndHttpDigestsAreTheStandardOnes)
{
    // Base64(SHA-1(nonce + created + password)), worked out independently of this code.
    EXPECT_EQ(CSoapClient::PasswordDigest("0123456789abcdef", "2026-12-19T17:03:13Z", "secret"),
              QByteArray("lXYUyckuKuCdB7QtdGZHc6Tg+wU="));
    // RFC 2617's worked example.
    const QByteArray answer = CSoapClient::DigestAnswer(
        "Digest realm=\"testrealm@host.com\", qop=\"auth,auth-int\", "
        "nonce=\"dcd98b7102dd2f0e8b11d0f600bfb0c093\", opaque=\"5ccc069c403ebaf9f0171e9517f40e41\"",
        "Mufasa", "Circle Of Life", "GET", "/dir/index.html", "0a4f113b", 1);
    // The server offers both auth and auth-int; this response is the one for auth. Choosing
    // auth-int would bring the body's hash into the digest and change it.
    EXPECT_TRUE(answer.contains("response=\"6629fae49393a05397450978507c4ef1\"")) << answer.constData();
    // The count 1 passed last is written as eight digits. It is hashed in this form too, so the
    // header and the digest must use the same text.
    EXPECT_TRUE(answer.contains("nc=00000001"));
    EXPECT_TRUE(answer.contains("opaque=\"5ccc069c403ebaf9f0171e9517f40e41\""));
}

TEST(TalpinSecurity, TheTokenIsStampedInTheDevicesTimeAndTheAccountIsEscaped)
{
    // Unescaped, the '<' and '&' in this name would break the envelope, so parsing it and reading
    // the name back unchanged tests the escaping from both ends.
    CSoapClient soap(QStringLiteral("a<b&c"), QStringLiteral("pw"));
    soap.SetClockOffset(3600);
    const Envelope e = ReadEnvelope(soap.Envelope(QStringLiteral("<tds:GetDeviceInformation/>"), true));
    ASSERT_TRUE(e.parsed);
    const std::optional<CXmlNode> root = CXmlNode::Parse(soap.Envelope(QString(), true));
    ASSERT_TRUE(root);
    const CXmlNode* user = root->Find(QStringLiteral("http://docs.oasis-open.org/wss/2004/01/"
                                                     "oasis-200401-wss-wssecurity-secext-1.0.xsd"),
                                      QStringLiteral("Username"));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->text, QStringLiteral("a<b&c"));
    const CXmlNode* created = root->Find(QStringLiteral("http://docs.oasis-open.org/wss/2004/01/"
                                                        "oasis-200401-wss-wssecurity-utility-1.0.xsd"),
                                         QStringLiteral("Created"));
    ASSERT_TRUE(created);
    const std::optional<int64_t> at = ReadDateTime(created->text);
    ASSERT_TRUE(at);
    // An offset of 3600 means a device one hour ahead of the PC. The 5 s of tolerance allow for
    // the time between stamping the token and reading the clock here.
    EXPECT_NEAR(static_cast<double>(*at - QDateTime::currentSecsSinceEpoch()), 3600.0, 5.0);
}

// The argument is in minutes west of UTC, the sign POSIX zones use as well: -480 is eight hours
// east and gives UTC-8, 300 is five hours west and gives UTC5. Minutes are written only when the
// hours leave a rest, so -330 becomes UTC-5:30.
TEST(TalpinTime, ThePcsZoneBecomesAPosixZone)
{
    EXPECT_EQ(COnvifDevice::PosixZone(-480), QStringLiteral("UTC-8"));
    EXPECT_EQ(COnvifDevice::PosixZone(0), QStringLiteral("UTC0"));
    EXPECT_EQ(COnvifDevice::PosixZone(300), QStringLiteral("UTC5"));
    EXPECT_EQ(COnvifDevice::PosixZone(-330), QStringLiteral("UTC-5:30"));
}

// A TZif file of the version given, its body (the transition data is not read) and its footer line.
QByteArray ZoneFile(char version, const QByteArray& footer)
{
    // The magic, the version and 15 reserved bytes open the file as the TZif format has it; the
    // footer stands between two newlines at the very end.
    return QByteArray("TZif") + version + QByteArray(15, '\0') + QByteArray(40, '\1') + "\n" + footer + "\n";
}

TEST(TalpinTime, TheZoneFilesFooterIsThePosixZoneWithItsRule)
{
    // A footer counts only in a file with the magic and a version of 2 or later. The last case
    // ends in a line that would pass for a zone but lacks the magic. A control character refuses
    // the footer, and so do 65 letters in a row. Names in angle brackets, such as <+04>, are valid
    // POSIX names.
    const struct
    {
        QByteArray file;
        const char* footer;
        bool daylightSaving;
    } cases[] = {
        {ZoneFile('2', "CET-1CEST,M3.5.0,M10.5.0/3"), "CET-1CEST,M3.5.0,M10.5.0/3", true},
        {ZoneFile('3', "EST5EDT,M3.2.0,M11.1.0"), "EST5EDT,M3.2.0,M11.1.0", true},
        {ZoneFile('2', "CST-8"), "CST-8", false},
        {ZoneFile('2', "<+04>-4"), "<+04>-4", false},
        {ZoneFile('2', "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0"), "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", true},
        // Version 1 has no footer; an empty one says the zone has no rule for the present.
        {ZoneFile('\0', "CET-1CEST"), "", false},
        {ZoneFile('2', ""), "", false},
        {ZoneFile('2', "CET\x01-1"), "", false},
        {ZoneFile('2', QByteArray(65, 'A')), "", false},
        {"TZif2", "", false},
        {"not a zone file\nCET-1\n", "", false},
    };
    for (const auto& c : cases) {
        const QString footer = CLocalZone::FooterOf(c.file);
        EXPECT_EQ(footer, QString::fromLatin1(c.footer)) << c.file.toStdString();
        EXPECT_EQ(!footer.isEmpty() && CLocalZone::HasDaylightSaving(footer), c.daylightSaving) << c.footer;
    }
}

TEST(TalpinTime, ThePcsZoneIsFoundAsTzNamesIt)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString berlin = dir.filePath(QStringLiteral("Europe/Berlin"));
    // QFile does not create missing directories, so Europe has to exist before the file is opened.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Europe")));
    QFile file(berlin);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(ZoneFile('2', "CET-1CEST,M3.5.0,M10.5.0/3"));
    file.close();
    // Kept apart from the value because qgetenv returns an empty array both for an unset variable
    // and for an empty one.
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    const QByteArray tz = qgetenv("TZ");
    qputenv("TZDIR", dir.path().toLocal8Bit());
    // TZ may hold a zone name, the same with a leading colon, a file's full path or a POSIX zone
    // itself. The -480 passed below gives UTC-8, unlike the other zones here, so a fallback cannot
    // be mistaken for a zone that was found.
    const struct
    {
        QByteArray tz;
        const char* zone;
    } cases[] = {
        {"Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3"},
        {":Europe/Berlin", "CET-1CEST,M3.5.0,M10.5.0/3"},
        {berlin.toLocal8Bit(), "CET-1CEST,M3.5.0,M10.5.0/3"},
        {"EST5EDT,M3.2.0,M11.1.0", "EST5EDT,M3.2.0,M11.1.0"},
        // A zone file that is not there: the offset the PC reports.
        {"Europe/Nowhere", "UTC-8"},
    };
    for (const auto& c : cases) {
        qputenv("TZ", c.tz);
        // An ASSERT here would return early and leave TZ and TZDIR changed for the tests that run
        // later in this process.
        EXPECT_EQ(CLocalZone::Posix(-480), QString::fromLatin1(c.zone)) << c.tz.toStdString();
    }
    qunsetenv("TZDIR");
    if (hadTz)
        qputenv("TZ", tz);
    else
        qunsetenv("TZ");
}

TEST(TalpinStreams, TheAccountGoesIntoAStreamUriThatHasNone)
{
    // An '@' in the password would end the account part too early, so it becomes %40, and the
    // space becomes %20. The ':' in the password can stay, since the first one already separates
    // the name.
    EXPECT_EQ(COnvifDevice::WithCredentials(QStringLiteral("rtsp://10.0.0.5:554/live?a=1&b=2"),
                                            QStringLiteral("ad min"), QStringLiteral("p@ss:w")),
              "rtsp://ad%20min:p%40ss:w@10.0.0.5:554/live?a=1&b=2");
    // An account already in the URI wins over the one passed in.
    EXPECT_EQ(COnvifDevice::WithCredentials(QStringLiteral("rtsp://viewer:x@10.0.0.5/live"),
                                            QStringLiteral("admin"), QStringLiteral("pw")),
              "rtsp://viewer:x@10.0.0.5/live");
}

} // namespace
