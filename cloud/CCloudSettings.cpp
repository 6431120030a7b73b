/*
 * Both servers are read through one helper that builds its settings object on each call and keeps
 * nothing in between. Each address has its own default, while both ports fall back to
 * kDefaultPort.
 */
#include "CCloudSettings.h"

#include "CIniSettings.h"
#include "CKorviPaths.h"

namespace {

CCloudEndpoint Read(const char* addressKey, const char* defaultAddress, const char* portKey)
{
    const CIniSettings settings(CKorviPaths::DataRoot() + "/config.ini");
    CCloudEndpoint endpoint;
    endpoint.address = settings.value(addressKey, defaultAddress).toString().toStdString();
    endpoint.port = settings.value(portKey, CCloudSettings::kDefaultPort).toInt();
    return endpoint;
}

} // namespace

CCloudEndpoint CCloudSettings::AccountServer()
{
    return Read(kServerAddressKey, kDefaultServerAddress, kServerPortKey);
}

CCloudEndpoint CCloudSettings::UpdateServer()
{
    return Read(kUpdateAddressKey, kDefaultUpdateAddress, kUpdatePortKey);
}
