/*
 * Runs one login to an ONVIF device over SOAP. Login comes first: it learns the clock offset for
 * later tokens, the service addresses and the video sources with their profiles, from which
 * StreamUrl, KeyFrame, Ptz and AttachAlarm work. Requests go through Call, which corrects a
 * changed clock; addresses named by the device go through Reachable, which moves unreachable ones
 * to the dialled host. Two threads may run beside the caller: WatchLoop polls the device to notice
 * its loss, and PullLoop keeps an event subscription alive and feeds the sink. Both sleep on m_cv
 * under m_mutex, so the destructor can wake and join them.
 */
#include "COnvifDevice.h"

#include "CLocalZone.h"
#include "CWireSocket.h"
#include "OnvifNames.h"
#include "TalpinClock.h"

#include <QDateTime>
#include <QLoggingCategory>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <chrono>

using onvifreply::Notification;
using onvifreply::Profile;
using Status = CSoapClient::Status;

namespace {

Q_LOGGING_CATEGORY(lcEvents, "korvi.talpin.events")

constexpr int kWatchMs = 3000;
// The longest the device is asked to hold a pull open, and so about how long a detach waits for an
// idle pull to return.
constexpr int kPullSeconds = 2;
// Asked for at subscribing and at renewal, and assumed when a reply grants no usable lifetime;
// renewal is then due after half of it, 30 s.
constexpr int kSubscriptionSeconds = 60;
// A failing subscription is tried again after a pause that doubles from the first to the last.
constexpr int64_t kFirstRetryMs = 1000;
constexpr int64_t kLastRetryMs = 60000;
constexpr int kRtspPort = 554;

// The WS-Addressing action has to agree with the body sent along with it, so each of these three
// belongs to one request.
const QString kPullAction =
    QStringLiteral("http://www.onvif.org/ver10/events/wsdl/PullPointSubscription/PullMessagesRequest");
const QString kRenewAction =
    QStringLiteral("http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/RenewRequest");
const QString kUnsubscribeAction =
    QStringLiteral("http://docs.oasis-open.org/wsn/bw-2/SubscriptionManager/UnsubscribeRequest");

// Talpin's PTZ operation codes.
enum PtzOp
{
    // The values 0 to 7 index the direction tables in Ptz, so those tables must change along with
    // them.
    kUp = 0,
    kDown = 1,
    kLeft = 2,
    kRight = 3,
    kLeftUp = 4,
    kLeftDown = 5,
    kRightUp = 6,
    kRightDown = 7,
    kZoomIn = 8,
    kZoomOut = 9,
    kSetPreset = 16,
    kRemovePreset = 17,
    kGotoPreset = 19,
};

// Tokens and addresses come from the device as plain text; a '&' or '<' in them would otherwise
// break the XML they are put into.
QString Esc(const QString& text)
{
    return text.toHtmlEscaped();
}

} // namespace

// m_soap is built from the members, not the parameters, which are already moved from; this relies
// on m_user and m_password being declared before it. A wait under 500 ms is raised to 500.
COnvifDevice::COnvifDevice(std::string host, uint16_t port, QString user, QString password, int waitMs,
                           const QString& servicePath)
    : m_host(std::move(host)), m_port(port), m_user(std::move(user)), m_password(std::move(password)),
      m_waitMs(std::max(waitMs, 500)), m_soap(m_user, m_password)
{
    // A path without a leading slash, the empty default included, gives way to the usual one.
    m_addresses.device =
        QStringLiteral("http://%1:%2%3")
            .arg(QString::fromStdString(m_host))
            .arg(m_port)
            .arg(servicePath.startsWith(QLatin1Char('/')) ? servicePath
                                                          : QStringLiteral("/onvif/device_service"));
}

// The threads use the members, so both are joined before any member goes: first the pull thread,
// which cancels its subscription on the way out, then the watch. A request in flight is waited
// for, not cut short.
COnvifDevice::~COnvifDevice()
{
    DetachAlarm();
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_cv.notify_all();
    if (m_watch.joinable())
        m_watch.join();
}

// Faults and unreadable replies fall together as kDataError: the device was reached, but its
// answer is of no use.
int32_t COnvifDevice::ErrorOf(Status st)
{
    switch (st) {
    case Status::Ok:
        return 0;
    case Status::Down:
        return kConnectError;
    case Status::Timeout:
        return kTimeout;
    case Status::Refused:
        return kAuthError;
    case Status::NotFound:
        return kNotFound;
    default:
        return kDataError;
    }
}

// A waitMs of 0 means the login's own wait. Only a refused call that carried a token is tried
// again, and only once, so one call costs three requests at most.
CSoapClient::Result COnvifDevice::Call(const QString& url, const QString& body, bool withToken, int waitMs,
                                       const QString& headers)
{
    const int wait = waitMs > 0 ? waitMs : m_waitMs;
    CSoapClient::Result r = m_soap.Call(url, body, wait, withToken, headers);
    if (r.status != Status::Refused || !withToken)
        return r;
    // The device's clock may have been set since login: stamp the token in its new time and ask again.
    const CSoapClient::Result clock =
        m_soap.Call(m_addresses.device, QStringLiteral("<tds:GetSystemDateAndTime/>"), m_waitMs, false);
    const std::optional<int64_t> device =
        clock.status == Status::Ok ? onvifreply::ReadSystemTime(clock.reply.body) : std::nullopt;
    // An unchanged offset means the clock was not the cause, so the refusal stands. With an offset
    // of 0 and a device now an hour ahead, 3600 differs from 0 and the call is sent again under
    // the new stamp.
    if (!device || *device - QDateTime::currentSecsSinceEpoch() == m_soap.ClockOffset())
        return r;
    m_soap.SetClockOffset(*device - QDateTime::currentSecsSinceEpoch());
    return m_soap.Call(url, body, wait, withToken, headers);
}

// Keeps the address when its host is the dialled one or takes a TCP connection, else swaps in the
// dialled host and leaves port and path alone. An address without a host becomes the device
// service's.
QString COnvifDevice::Reachable(const QString& xaddr, int64_t deadlineMs, int defaultPort)
{
    QUrl url(xaddr);
    if (!url.isValid() || url.host().isEmpty())
        return m_addresses.device;
    if (url.host().toStdString() == m_host)
        return xaddr;
    const QString key = QStringLiteral("%1:%2").arg(url.host()).arg(url.port(defaultPort));
    bool answered = false;
    {
        // The lock is held through the connect, so two threads asking for the same host:port make
        // one probe, and the second reads its result.
        std::lock_guard lock(m_probeMutex);
        auto it = m_probed.find(key);
        if (it == m_probed.end()) {
            // A probe gets half the login's wait or what is left until the deadline, whichever is
            // less. With nothing left no connection is tried, and the host:port is noted as not
            // answering.
            const int64_t left = std::min<int64_t>(deadlineMs - talpin::NowMs(), m_waitMs / 2);
            int fd = left > 0 ? CWireSocket::ConnectTcp(url.host().toStdString(),
                                                        static_cast<uint16_t>(url.port(defaultPort)),
                                                        static_cast<int>(left))
                              : -1;
            if (fd >= 0)
                CWireSocket::Close(fd);
            it = m_probed.emplace(key, fd >= 0).first;
        }
        answered = it->second;
    }
    if (answered)
        return xaddr;
    url.setHost(QString::fromStdString(m_host));
    return url.toString();
}

// Each step needs the one before: the clock for the tokens, the capabilities for the service
// addresses, the sources for sorting the profiles. The first step that fails ends the login with
// its error.
int32_t COnvifDevice::Login()
{
    // The clock first, without credentials: every later token is stamped in the device's time.
    CSoapClient::Result r = Call(m_addresses.device, QStringLiteral("<tds:GetSystemDateAndTime/>"), false);
    // A refused clock request still shows that the device is there, so the login goes on and
    // leaves the verdict on the account to the later calls.
    if (r.status != Status::Ok && r.status != Status::Refused)
        return r.status == Status::Fault || r.status == Status::Garbled ? kDataError : ErrorOf(r.status);
    if (const std::optional<int64_t> device = onvifreply::ReadSystemTime(r.reply.body))
        m_soap.SetClockOffset(*device - QDateTime::currentSecsSinceEpoch());

    r = Call(m_addresses.device,
             QStringLiteral("<tds:GetCapabilities><tds:Category>All</tds:Category></tds:GetCapabilities>"));
    // A device that faults GetCapabilities is asked for its service list instead; the input and
    // relay counts then stay as they were, 0 on a first login.
    if (r.status == Status::Ok)
        onvifreply::ReadIoCounts(r.reply.body, m_inputs, m_relays);
    else if (r.status == Status::Fault)
        r = Call(m_addresses.device,
                 QStringLiteral("<tds:GetServices><tds:IncludeCapability>false</tds:IncludeCapability>"
                                "</tds:GetServices>"));
    if (r.status != Status::Ok)
        return ErrorOf(r.status);
    // Services on an address that does not answer cost the login its own time at most, however many.
    const int64_t probesUntil = talpin::NowMs() + m_waitMs;
    const onvifreply::Addresses found = onvifreply::ReadAddresses(r.reply.body);
    // Media falls back to the device service's address. PTZ and events stay empty when not named,
    // which is how Ptz and AttachAlarm know that they are not supported.
    m_addresses.media = Reachable(found.media.isEmpty() ? m_addresses.device : found.media, probesUntil);
    m_addresses.ptz = found.ptz.isEmpty() ? QString() : Reachable(found.ptz, probesUntil);
    m_addresses.events = found.events.isEmpty() ? QString() : Reachable(found.events, probesUntil);

    // The password check proper: a device may answer the capabilities to anyone.
    r = Call(m_addresses.device, QStringLiteral("<tds:GetDeviceInformation/>"));
    if (r.status != Status::Ok)
        return ErrorOf(r.status);
    m_info = onvifreply::ReadDeviceInformation(r.reply.body);

    r = Call(m_addresses.media, QStringLiteral("<trt:GetVideoSources/>"));
    if (r.status != Status::Ok)
        return ErrorOf(r.status);
    m_sources = onvifreply::ReadVideoSources(r.reply.body);
    r = Call(m_addresses.media, QStringLiteral("<trt:GetProfiles/>"));
    if (r.status != Status::Ok)
        return ErrorOf(r.status);
    // One list per source, in the order of m_sources, so a channel number indexes both. A source
    // without usable profiles keeps an empty list and does not shift the channels after it.
    m_profiles.assign(static_cast<std::size_t>(m_sources.size()), {});
    for (Profile& p : onvifreply::ReadProfiles(r.reply.body)) {
        // A profile of an unknown source or with another encoding, such as JPEG, is left out and
        // so never counts as a stream.
        const auto index = m_sources.indexOf(p.sourceToken);
        if (index >= 0 && (p.encoding == QLatin1String("H264") || p.encoding == QLatin1String("H265")))
            m_profiles[static_cast<std::size_t>(index)].push_back(std::move(p));
    }
    for (auto& list : m_profiles)
        std::stable_sort(list.begin(), list.end(), [](const Profile& a, const Profile& b) {
            // By picture area: 1920x1080 (2073600) comes before 640x360 (230400). The stable sort
            // leaves profiles of equal size in the device's order.
            return a.width * a.height > b.width * b.height;
        });
    return 0;
}

// To be called once per object, as a running thread cannot be assigned over. The callback is
// stored before the thread starts, so the thread reads it without a lock. It runs on that thread
// and must not destroy this object, whose destructor joins it.
void COnvifDevice::Watch(std::function<void()> onLost)
{
    m_onLost = std::move(onLost);
    m_watch = std::thread(&COnvifDevice::WatchLoop, this);
}

// The exchange lets only the first caller through, so onLost runs once even when the watch and
// another thread report the loss together.
void COnvifDevice::Lost()
{
    if (!m_lost.exchange(true) && m_onLost)
        m_onLost();
}

// True after the full pause, false as soon as the object is being destroyed; a stop set before the
// wait began is seen at once.
bool COnvifDevice::Sleep(int ms)
{
    std::unique_lock lock(m_mutex);
    return !m_cv.wait_for(lock, std::chrono::milliseconds(ms), [this] { return m_stop; });
}

void COnvifDevice::WatchLoop()
{
    while (Sleep(kWatchMs) && !m_lost) {
        const CSoapClient::Result r =
            Call(m_addresses.device, QStringLiteral("<tds:GetSystemDateAndTime/>"), false);
        // Only silence counts as loss; a fault or a refusal is still an answer. The first loss
        // sets m_lost, which ends the loop for good.
        if (r.status == Status::Down || r.status == Status::Timeout)
            Lost();
    }
}

int COnvifDevice::Streams() const
{
    std::size_t most = 0;
    for (const auto& list : m_profiles)
        most = std::max(most, list.size());
    return static_cast<int>(most);
}

// The pointer leads into m_profiles and holds until the next Login fills it anew. A source with
// one profile gives it for streams 0 and 1, and null for 2.
const Profile* COnvifDevice::ProfileOf(int channel, int stream) const
{
    if (channel < 0 || channel >= static_cast<int>(m_profiles.size()) || stream < 0)
        return nullptr;
    const auto& list = m_profiles[static_cast<std::size_t>(channel)];
    // A source with a single profile serves it as its sub stream too.
    if (stream == 1 && list.size() == 1)
        return &list.front();
    return stream < static_cast<int>(list.size()) ? &list[static_cast<std::size_t>(stream)] : nullptr;
}

// The account is set in its decoded form and the URL written fully encoded, so a '@' in a password
// becomes %40 and does not end the user part early.
std::string COnvifDevice::WithCredentials(const QString& uri, const QString& user, const QString& password)
{
    QUrl url(uri, QUrl::TolerantMode);
    if (url.userName().isEmpty() && !user.isEmpty()) {
        url.setUserName(user);
        url.setPassword(password);
    }
    return url.toString(QUrl::FullyEncoded).toStdString();
}

std::string COnvifDevice::StreamUrl(int channel, int stream, int32_t& error)
{
    const Profile* p = ProfileOf(channel, stream);
    if (!p) {
        error = kParamError;
        return {};
    }
    const CSoapClient::Result r =
        Call(m_addresses.media,
             QStringLiteral("<trt:GetStreamUri><trt:StreamSetup><tt:Stream>RTP-Unicast</tt:Stream>"
                            "<tt:Transport><tt:Protocol>RTSP</tt:Protocol></tt:Transport></trt:StreamSetup>"
                            "<trt:ProfileToken>%1</trt:ProfileToken></trt:GetStreamUri>")
                 .arg(Esc(p->token)));
    error = ErrorOf(r.status);
    const QString uri = r.status == Status::Ok ? onvifreply::ReadStreamUri(r.reply.body) : QString();
    // A good reply without a URI counts as bad data, so an empty result always comes with an
    // error.
    if (error == 0 && uri.isEmpty())
        error = kDataError;
    if (error != 0)
        return {};
    // A camera behind NAT names its private address; its port and path hold on the dialled one.
    const QUrl parsed(uri, QUrl::TolerantMode);
    return WithCredentials(parsed.isValid() && !parsed.host().isEmpty()
                               ? Reachable(uri, talpin::NowMs() + m_waitMs / 2, kRtspPort)
                               : uri,
                           m_user, m_password);
}

// Asks the device for a synchronization point, on which its encoder sends a key frame. An unknown
// stream is false without a request.
bool COnvifDevice::KeyFrame(int channel, int stream)
{
    const Profile* p = ProfileOf(channel, stream);
    return p && Call(m_addresses.media, QStringLiteral("<trt:SetSynchronizationPoint><trt:ProfileToken>%1"
                                                       "</trt:ProfileToken></trt:SetSynchronizationPoint>")
                                            .arg(Esc(p->token)))
                        .status == Status::Ok;
}

QString COnvifDevice::PresetToken(int channel, int number)
{
    std::lock_guard lock(m_presetMutex);
    auto it = m_presets.find({channel, number});
    return it == m_presets.end() ? QString() : it->second;
}

// arg1 is the speed for moves and zoom, but the preset number for the preset operations, which
// ignore stop. Moves use the channel's largest profile, and a result of 0 stands for any failed
// call, a timeout included.
int32_t COnvifDevice::Ptz(int channel, int32_t op, int32_t arg1, bool stop)
{
    const Profile* p = ProfileOf(channel, 0);
    if (!p || m_addresses.ptz.isEmpty())
        return kNotSupported;
    const QString token = Esc(p->token);
    // Speed 4 becomes 0.5, and 8 or more becomes 1.0; 0 is raised to 0.1, as a velocity of zero
    // would not move the camera.
    const double v = std::clamp(arg1 / 8.0, 0.1, 1.0);
    double x = 0;
    double y = 0;
    double z = 0;
    switch (op) {
    case kUp:
    case kDown:
    case kLeft:
    case kRight:
    case kLeftUp:
    case kLeftDown:
    case kRightUp:
    case kRightDown: {
        // Indexed by the operation code, with right and up positive: kLeftUp is 4, so x is -1 and
        // y is 1, and at speed 4 the camera gets -0.5 and 0.5.
        static const int kX[] = {0, 0, -1, 1, -1, -1, 1, 1};
        static const int kY[] = {1, -1, 0, 0, 1, -1, 1, -1};
        x = kX[op] * v;
        y = kY[op] * v;
        break;
    }
    case kZoomIn:
    case kZoomOut:
        z = op == kZoomIn ? v : -v;
        break;
    case kSetPreset: {
        // The known token makes the device overwrite that preset instead of adding another.
        // PresetToken gives back a copy, so m_presetMutex is not held during the request.
        const QString known = PresetToken(channel, arg1);
        const QString body =
            QStringLiteral("<tptz:SetPreset><tptz:ProfileToken>%1</tptz:ProfileToken>"
                           "<tptz:PresetName>%2</tptz:PresetName>%3</tptz:SetPreset>")
                .arg(token)
                .arg(arg1)
                .arg(known.isEmpty()
                         ? QString()
                         : QStringLiteral("<tptz:PresetToken>%1</tptz:PresetToken>").arg(Esc(known)));
        const CSoapClient::Result r = Call(m_addresses.ptz, body);
        const QString given = r.status == Status::Ok ? onvifreply::ReadPresetToken(r.reply.body) : QString();
        if (r.status != Status::Ok)
            return 0;
        std::lock_guard lock(m_presetMutex);
        // A reply without a token keeps the known one. If there was none either, the empty entry
        // reads as unknown, and a later goto looks the preset up by its name, the number sent
        // above.
        m_presets[{channel, arg1}] = given.isEmpty() ? known : given;
        return 1;
    }
    case kGotoPreset:
    case kRemovePreset: {
        QString preset = PresetToken(channel, arg1);
        if (preset.isEmpty()) {
            // A preset set before this login: the device's list names it by the number given as its name.
            const CSoapClient::Result r = Call(
                m_addresses.ptz,
                QStringLiteral("<tptz:GetPresets><tptz:ProfileToken>%1</tptz:ProfileToken></tptz:GetPresets>")
                    .arg(token));
            if (r.status == Status::Ok)
                for (const onvifreply::Preset& known : onvifreply::ReadPresets(r.reply.body))
                    if (known.name == QString::number(arg1))
                        preset = known.token;
        }
        if (preset.isEmpty())
            return 0;
        const QString verb =
            op == kGotoPreset ? QStringLiteral("GotoPreset") : QStringLiteral("RemovePreset");
        const bool ok =
            Call(m_addresses.ptz, QStringLiteral("<tptz:%1><tptz:ProfileToken>%2</tptz:ProfileToken>"
                                                 "<tptz:PresetToken>%3</tptz:PresetToken></tptz:%1>")
                                      .arg(verb, token, Esc(preset)))
                .status == Status::Ok;
        if (ok && op == kRemovePreset) {
            std::lock_guard lock(m_presetMutex);
            m_presets.erase({channel, arg1});
        }
        return ok ? 1 : 0;
    }
    default:
        return kNotSupported;
    }
    // A stop halts pan, tilt and zoom together, whichever move was named.
    const bool zoom = op == kZoomIn || op == kZoomOut;
    QString body;
    if (stop)
        body = QStringLiteral("<tptz:Stop><tptz:ProfileToken>%1</tptz:ProfileToken><tptz:PanTilt>true"
                              "</tptz:PanTilt><tptz:Zoom>true</tptz:Zoom></tptz:Stop>")
                   .arg(token);
    else
        body =
            QStringLiteral("<tptz:ContinuousMove><tptz:ProfileToken>%1</tptz:ProfileToken><tptz:Velocity>%2"
                           "</tptz:Velocity></tptz:ContinuousMove>")
                .arg(token, zoom ? QStringLiteral("<tt:Zoom x=\"%1\"/>").arg(z)
                                 : QStringLiteral("<tt:PanTilt x=\"%1\" y=\"%2\"/>").arg(x).arg(y));
    return Call(m_addresses.ptz, body).status == Status::Ok ? 1 : 0;
}

// -330 gives m = 330, hence 5 hours and 30 minutes: "UTC-5:30"; 300 gives "UTC5". The sign is
// written apart from the hours, so it survives when they are 0, as in "UTC-0:30".
QString COnvifDevice::PosixZone(int32_t zoneMinutes)
{
    // POSIX counts west of Greenwich as positive, as the PC's UTC minus local time does.
    const int32_t m = std::abs(zoneMinutes);
    QString zone =
        QStringLiteral("UTC%1%2").arg(zoneMinutes < 0 ? QStringLiteral("-") : QString()).arg(m / 60);
    if (m % 60)
        zone += QStringLiteral(":%1").arg(m % 60, 2, 10, QLatin1Char('0'));
    return zone;
}

int32_t COnvifDevice::SetTime(int64_t utc, int32_t zoneMinutes)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(utc, QTimeZone::utc());
    // The zone with its rule, so the camera's local time follows the next change as the PC's does.
    const QString zone = CLocalZone::Posix(zoneMinutes);
    // All eight values go in by one arg call, which replaces them in a single pass, so a percent
    // sign in a value is not taken for a placeholder.
    const QString body =
        QStringLiteral("<tds:SetSystemDateAndTime><tds:DateTimeType>Manual</tds:DateTimeType>"
                       "<tds:DaylightSavings>%8</tds:DaylightSavings><tds:TimeZone><tt:TZ>%1</tt:TZ>"
                       "</tds:TimeZone><tds:UTCDateTime><tt:Date><tt:Year>%2</tt:Year><tt:Month>%3</tt:Month>"
                       "<tt:Day>%4</tt:Day></tt:Date><tt:Time><tt:Hour>%5</tt:Hour><tt:Minute>%6</tt:Minute>"
                       "<tt:Second>%7</tt:Second></tt:Time></tds:UTCDateTime></tds:SetSystemDateAndTime>")
            .arg(zone.toHtmlEscaped(), QString::number(t.date().year()), QString::number(t.date().month()),
                 QString::number(t.date().day()), QString::number(t.time().hour()),
                 QString::number(t.time().minute()), QString::number(t.time().second()),
                 CLocalZone::HasDaylightSaving(zone) ? QStringLiteral("true") : QStringLiteral("false"));
    const int32_t error = ErrorOf(Call(m_addresses.device, body).status);
    // The device now runs on the time just set, so the tokens must follow; with the old offset the
    // next call could be refused and need Call's second try.
    if (error == 0)
        m_soap.SetClockOffset(utc - QDateTime::currentSecsSinceEpoch());
    return error;
}

int32_t COnvifDevice::Reboot()
{
    return ErrorOf(Call(m_addresses.device, QStringLiteral("<tds:SystemReboot/>")).status);
}

// Events may name a profile, a source configuration or the video source itself, so all three are
// tried in that order. A token that matches nothing counts as channel 0.
int COnvifDevice::ChannelOf(const QString& token) const
{
    for (int i = 0; i < static_cast<int>(m_profiles.size()); ++i)
        for (const Profile& p : m_profiles[static_cast<std::size_t>(i)])
            if (p.token == token || p.sourceConfigToken == token)
                return i;
    const auto index = m_sources.indexOf(token);
    return index >= 0 ? static_cast<int>(index) : 0;
}

// An end given as a time of day is in the device's clock, hence the offset. A grant of 60 s puts
// the renewal 30 s from now, which leaves the other half for a slow reply.
int64_t COnvifDevice::RenewAtMs(const CXmlNode& reply) const
{
    const int64_t granted =
        onvifreply::ReadLifeSeconds(reply, QDateTime::currentSecsSinceEpoch() + m_soap.ClockOffset());
    const int64_t life = granted > 0 ? granted : kSubscriptionSeconds;
    return talpin::NowMs() + life * 1000 / 2;
}

void COnvifDevice::NoteRefusal(const QString& why)
{
    if (!m_refusalNoted.exchange(true))
        qCWarning(lcEvents).noquote() << "the ONVIF device" << QString::fromStdString(m_host)
                                      << "refuses this account its events:" << why;
}

// The point is filled only on success. Otherwise its address stays empty, which PullLoop takes as
// not subscribed.
COnvifDevice::Subscribed COnvifDevice::Subscribe(PullPoint& point)
{
    const CSoapClient::Result r =
        Call(m_addresses.events,
             QStringLiteral("<tev:CreatePullPointSubscription><tev:InitialTerminationTime>PT%1S"
                            "</tev:InitialTerminationTime></tev:CreatePullPointSubscription>")
                 .arg(kSubscriptionSeconds));
    if (r.status == Status::Refused) {
        NoteRefusal(r.reply.faultText);
        return Subscribed::Refused;
    }
    const std::optional<onvifreply::Subscription> s =
        r.status == Status::Ok ? onvifreply::ReadSubscription(r.reply.body) : std::nullopt;
    if (!s)
        return Subscribed::Failed;
    point.address = Reachable(s->address, talpin::NowMs() + m_waitMs / 2);
    point.to = s->address;
    point.referenceParameters = s->referenceParameters;
    point.renewAtMs = RenewAtMs(r.reply.body);
    return Subscribed::Ok;
}

// The reference parameters go in unescaped because they are markup that the device expects back in
// the header; the address is text and is escaped.
CSoapClient::Result COnvifDevice::CallPullPoint(const PullPoint& point, const QString& action,
                                                const QString& body, int waitMs)
{
    return Call(point.address, body, true, waitMs,
                QStringLiteral("<wsa:To>%1</wsa:To><wsa:Action>%2</wsa:Action>%3")
                    .arg(Esc(point.to), action, point.referenceParameters));
}

// On failure the renewal time is left as it was, and PullLoop then drops the subscription and
// makes a new one.
bool COnvifDevice::Renew(PullPoint& point)
{
    const CSoapClient::Result r = CallPullPoint(
        point, kRenewAction,
        QStringLiteral("<wsnt:Renew><wsnt:TerminationTime>PT%1S</wsnt:TerminationTime></wsnt:Renew>")
            .arg(kSubscriptionSeconds));
    if (r.status != Status::Ok)
        return false;
    point.renewAtMs = RenewAtMs(r.reply.body);
    return true;
}

// The outcome does not matter to the callers: a subscription that could not be cancelled ends by
// itself when its lifetime runs out.
void COnvifDevice::Unsubscribe(const PullPoint& point)
{
    CallPullPoint(point, kUnsubscribeAction, QStringLiteral("<wsnt:Unsubscribe/>"));
}

// A wait of 0 or less only tests the flags, which PullLoop uses to check for a stop between
// requests.
bool COnvifDevice::WaitAttached(int64_t ms)
{
    std::unique_lock lock(m_mutex);
    return !m_cv.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(ms, 0)),
                          [this] { return m_alarmStop || m_stop; });
}

bool COnvifDevice::AttachAlarm(EventSink sink)
{
    if (m_addresses.events.isEmpty())
        return false;
    std::lock_guard lock(m_alarmMutex);
    // A second attach keeps the running thread and its first sink.
    if (m_pull.joinable())
        return true;
    // A subscription refused now is asked for again in the background, so events come once it is granted.
    PullPoint point;
    const bool subscribed = Subscribe(point) == Subscribed::Ok;
    {
        // Cleared before the thread starts, or the flag left by an earlier detach would end
        // PullLoop at its first wait.
        std::lock_guard state(m_mutex);
        m_alarmStop = false;
    }
    m_sink = std::move(sink);
    m_pull = std::thread(&COnvifDevice::PullLoop, this, std::move(point));
    return subscribed;
}

// m_alarmMutex stays held through the join, so no attach can start a second thread meanwhile;
// PullLoop never takes it. The sink runs on the joined thread and so must not call this. False
// means nothing was attached.
bool COnvifDevice::DetachAlarm()
{
    std::lock_guard lock(m_alarmMutex);
    {
        std::lock_guard state(m_mutex);
        m_alarmStop = true;
    }
    m_cv.notify_all();
    if (!m_pull.joinable())
        return false;
    m_pull.join();
    return true;
}

void COnvifDevice::PullLoop(PullPoint point)
{
    // No failure is answered at once: cameras have only a few pull points, and firmware that faults every
    // call would otherwise be asked hundreds of times a second.
    int64_t retryMs = 0;
    // The pauses run 1, 2, 4, 8, 16, 32 and then 60 s. False means alarms were detached during the
    // pause and the loop must end.
    const auto failed = [&] {
        retryMs = retryMs == 0 ? kFirstRetryMs : std::min(retryMs * 2, kLastRetryMs);
        return WaitAttached(retryMs);
    };
    // Cancelled before it is forgotten, so the device gets its pull point back; the emptied
    // address then sends the loop to Subscribe.
    const auto dropped = [&] {
        Unsubscribe(point);
        point = PullPoint{};
        return failed();
    };
    // The attempt in AttachAlarm has just failed, so the first pause comes before the next one.
    if (point.address.isEmpty() && !failed())
        return;
    while (WaitAttached(0)) {
        if (point.address.isEmpty()) {
            if (Subscribe(point) != Subscribed::Ok && !failed())
                break;
            continue;
        }
        if (talpin::NowMs() >= point.renewAtMs) {
            if (!Renew(point) && !dropped())
                break;
            continue;
        }
        // The pull never holds past the renewal.
        const int64_t seconds =
            std::clamp<int64_t>((point.renewAtMs - talpin::NowMs()) / 1000, 1, kPullSeconds);
        // A pull of 2 s answered after 300 ms is followed by a wait of 1700 ms; one that took its
        // full time is followed by the next at once.
        const int64_t started = talpin::NowMs();
        // The device may hold the reply for the whole Timeout, so that time is added to the usual
        // wait; otherwise a quiet camera could look like a timeout.
        const CSoapClient::Result r = CallPullPoint(
            point, kPullAction,
            QStringLiteral("<tev:PullMessages><tev:Timeout>PT%1S</tev:Timeout><tev:MessageLimit>16"
                           "</tev:MessageLimit></tev:PullMessages>")
                .arg(seconds),
            m_waitMs + static_cast<int>(seconds) * 1000);
        if (r.status != Status::Ok) {
            if (r.status == Status::Refused)
                NoteRefusal(r.reply.faultText);
            if (!dropped())
                break;
            continue;
        }
        // Only a good pull ends the back-off, not a good subscription, so a device that grants
        // subscriptions but fails their pulls is still asked ever more slowly.
        retryMs = 0;
        for (const Notification& n : onvifreply::ReadNotifications(r.reply.body))
            if (n.kind != Notification::Kind::Other && m_sink)
                m_sink(n, ChannelOf(n.sourceToken));
        // Firmware that answers at once, whatever the Timeout, is asked no faster than that; what happens
        // meanwhile waits in the device's queue for the next pull.
        if (!WaitAttached(started + seconds * 1000 - talpin::NowMs()))
            break;
    }
    // Reached on a detach with a live subscription; after a drop the address is empty and nothing
    // is left to cancel.
    if (!point.address.isEmpty())
        Unsubscribe(point);
}
