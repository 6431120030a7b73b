#pragma once

#include "OlvCloudClient.h"

#include <string_view>
#include <vector>

// Readers of the server's replies. A reply is its 16-byte head, then a text that ends at the first
// zero byte. Output records are written only when the whole reply has been read and fits them.

// A common reply: 1 when accepted, the mapped refusal, or -6 when it is no reply the library knows.
int paserRecvBuf(const std::vector<char>& reply);
// A device list into `info` (room for OlvCloudClient_MaxDevices records): the count, a refusal or -1.
int TransToInfo_By_UserName(char* info, const std::vector<char>& reply);
// An update answer: 0, or -1 when the answer is malformed or a text does not fit its field.
int Trans_TestUpdate(Movari* movarir, PicUpdate* PicUpdaters, int PicUpdateCount,
                     const std::vector<char>& reply);
// The state text of one device: 1 online, 0 offline, -1 when it holds no state.
int ReadDeviceState(const std::vector<char>& reply);
// The state list: each requested serial named in it gets its state character in pResult; 0 or -1.
int ReadDevicesState(const std::vector<char>& reply, const char* const* pDevID, int nCount, char* pResult);
// Splits the state list's first entry: its length, or 0 when no entry is left.
std::size_t GetFirstDevState(std::string_view entry, std::string_view& serial, char& state);
