#pragma once

#include <cstdint>
#include <string>

// A login to a simulated device through the own-device library, kept apart from the configuration
// library's header: both libraries name their device list record alike.
int32_t DornaLinkLogin(const std::string& address, uint16_t port);
void DornaLinkLogout(int32_t login);
int32_t DornaLinkGet(int32_t login, int32_t command, int32_t channel, char* buf, int32_t size,
                     int32_t* returned);
int32_t DornaLinkSet(int32_t login, int32_t command, int32_t channel, char* buf, int32_t size);
