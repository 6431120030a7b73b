#pragma once

// IPv6 address texts as the device pages type them: full, or with one "::" for a run of zero groups.

// 1 and the 16 address bytes, each group high byte first; 0 for a text that is no such address.
int ipv6_to_u(const char* text, unsigned char address[16]);
// The address as 32 lower-case hexadecimal digits and a zero into output (at least 33 bytes); null
// for a text that is no address, with output left alone.
char* GetIPv6String(char* output, const char* text);
// The number of equal leading bits of two digit texts from GetIPv6String.
int GetMaxSubnetPrefix(const char* a, const char* b);
