#pragma once

#include "CloudConnection.h"

// Where the cloud servers are, from the global config.ini. The account server is used until
// OlvCloudClient_Init names another; the update service is always taken from here.
class CCloudSettings
{
public:
    static constexpr const char* kServerAddressKey = "Cloud/ServerAddress";
    static constexpr const char* kServerPortKey = "Cloud/ServerPort";
    static constexpr const char* kUpdateAddressKey = "Cloud/UpdateAddress";
    static constexpr const char* kUpdatePortKey = "Cloud/UpdatePort";

    static constexpr const char* kDefaultServerAddress = "";
    static constexpr int kDefaultPort = 15010;
    static constexpr const char* kDefaultUpdateAddress = "127.0.0.1";

    static CCloudEndpoint AccountServer();
    static CCloudEndpoint UpdateServer();
};
