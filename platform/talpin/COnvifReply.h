#pragma once

#include "CXmlNode.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

// What Talpin reads from a device's SOAP replies and discovery matches, kept apart from the transport so
// that recorded replies can be read offline.
namespace onvifreply {

struct Envelope
{
    bool parsed = false;
    bool fault = false;
    // The device refused the credentials (ter:NotAuthorized or a WS-Security failure).
    bool notAuthorized = false;
    QString faultText;
    CXmlNode body;
};

struct Addresses
{
    QString device;
    QString media;
    QString ptz;
    QString events;
};

struct DeviceInformation
{
    QString manufacturer;
    QString model;
    QString firmware;
    QString serial;
    QString hardwareId;
};

struct Profile
{
    QString token;
    QString sourceToken;
    // The token of its video source configuration, which motion events name.
    QString sourceConfigToken;
    QString encoding;
    int width = 0;
    int height = 0;
    QString audioEncoding;
    bool ptz = false;
};

struct Preset
{
    QString token;
    QString name;
};

struct Subscription
{
    QString address;
    // The reference parameters, as the SOAP header blocks that name the subscription in later calls.
    QString referenceParameters;
    // Seconds the device gives the subscription from now; 0 when it named no time.
    int64_t lifeSeconds = 0;
};

struct Notification
{
    enum class Kind
    {
        Other,
        Motion,
        DigitalInput,
    };
    Kind kind = Kind::Other;
    QString sourceToken;
    bool active = false;
    // Seconds since 1970 (UTC) of the event, 0 when the device named none.
    int64_t utc = 0;
};

struct ProbeMatch
{
    QString endpoint;
    QStringList xaddrs;
    QStringList scopes;
};

Envelope ReadEnvelope(const QByteArray& xml);
// UTC seconds since 1970 of a GetSystemDateAndTime reply.
std::optional<int64_t> ReadSystemTime(const CXmlNode& body);
// The service addresses of a GetServices or a GetCapabilities reply.
Addresses ReadAddresses(const CXmlNode& body);
// Inputs and relay outputs a GetCapabilities reply counts.
void ReadIoCounts(const CXmlNode& body, int& inputs, int& relays);
DeviceInformation ReadDeviceInformation(const CXmlNode& body);
QStringList ReadVideoSources(const CXmlNode& body);
std::vector<Profile> ReadProfiles(const CXmlNode& body);
QString ReadStreamUri(const CXmlNode& body);
std::vector<Preset> ReadPresets(const CXmlNode& body);
QString ReadPresetToken(const CXmlNode& body);
std::optional<Subscription> ReadSubscription(const CXmlNode& body);
// Seconds from the reply's CurrentTime (else deviceNow, UTC seconds) to its TerminationTime, as a
// CreatePullPointSubscription or Renew reply grants them; 0 when it names neither.
int64_t ReadLifeSeconds(const CXmlNode& body, std::optional<int64_t> deviceNow = std::nullopt);
std::vector<Notification> ReadNotifications(const CXmlNode& body);
std::vector<ProbeMatch> ReadProbeMatches(const QByteArray& xml);
// An xs:dateTime such as 2026-12-19T17:03:13Z or with fractions; nullopt when it is none.
std::optional<int64_t> ReadDateTime(const QString& text);

} // namespace onvifreply
