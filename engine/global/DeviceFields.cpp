/*
 * Checks device fields by range or syntax alone, without shared state or name lookups.
 * IsDeviceAddressFor adds the login type's rule on empty text to IsDeviceAddress, which splits
 * names into labels for IsLabel and AllDigits.
 */
#include "DeviceFields.h"

#include "OlvarClientDefine.h"

#include <QList>

#include <arpa/inet.h>

#include <algorithm>

namespace {

// The longest label DNS allows.
constexpr qsizetype kMaxLabel = 63;
// Bit n stands for the vendor whose enum value is n.
constexpr int kOfferedVendorBits = (1 << DeviceVendor_Olv) | (1 << DeviceVendor_Onvif) |
                                   (1 << DeviceVendor_HK) | (1 << DeviceVendor_DH) |
                                   (1 << DeviceVendor_YuShi);

bool IsLabel(const QByteArray& label)
{
    if (label.isEmpty() || label.size() > kMaxLabel || label.startsWith('-') || label.endsWith('-'))
        return false;
    return std::all_of(label.cbegin(), label.cend(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    });
}

bool AllDigits(const QByteArray& label)
{
    return std::all_of(label.cbegin(), label.cend(), [](char c) { return c >= '0' && c <= '9'; });
}

} // namespace

bool IsDevicePort(qlonglong nPort)
{
    return nPort >= kMinDevicePort && nPort <= kMaxDevicePort;
}

bool IsDeviceVendor(qlonglong nVendor)
{
    return nVendor >= DeviceVendor_Olv && nVendor <= DeviceVendor_Yadrel_Harlo;
}

int OfferedVendorBits()
{
    return kOfferedVendorBits;
}

bool IsOfferedVendor(qlonglong nVendor)
{
    // Checked first so that an arbitrary number never becomes the shift count below.
    if (!IsDeviceVendor(nVendor))
        return false;
    // These two vendors are looked up under the bit of DeviceVendor_Olv.
    const bool own = nVendor == DeviceVendor_Yadrel || nVendor == DeviceVendor_Yadrel_Harlo;
    return (kOfferedVendorBits >> (own ? qlonglong(DeviceVendor_Olv) : nVendor)) & 1;
}

bool IsOwnVendor(qlonglong nVendor)
{
    return nVendor == DeviceVendor_Olv || nVendor == DeviceVendor_Yadrel ||
           nVendor == DeviceVendor_Yadrel_Harlo;
}

bool IsDeviceChannelCount(qlonglong nCount)
{
    return nCount >= 0 && nCount <= kMaxDeviceChannels;
}

bool IsDeviceAddress(const QByteArray& strText)
{
    // inet_pton stops at a NUL and would ignore the text behind it.
    if (strText.contains('\0'))
        return false;
    // A colon always means IPv6, so a host name with a port appended is refused.
    if (strText.contains(':')) {
        in6_addr v6{};
        return inet_pton(AF_INET6, strText.constData(), &v6) == 1;
    }
    // Empty text, a trailing dot or a double dot yields an empty label, which IsLabel refuses.
    const QList<QByteArray> labels = strText.split('.');
    if (!std::all_of(labels.cbegin(), labels.cend(), IsLabel))
        return false;
    // A name whose labels are all numbers is meant as an IPv4 address and must be a valid one.
    if (std::all_of(labels.cbegin(), labels.cend(), AllDigits)) {
        // So 1.2.3 is refused, while 1.2.cam passes as a name.
        in_addr v4{};
        return inet_pton(AF_INET, strText.constData(), &v4) == 1;
    }
    return true;
}

bool IsDeviceAddressFor(int nLoginType, const QByteArray& strText)
{
    // Only the address and IPv6 login types require text; for the others it may be empty but is
    // checked when present.
    const bool byAddress = nLoginType == DeviceLoginType_Addr || nLoginType == DeviceLoginType_IPV6;
    return IsDeviceAddress(strText) || (!byAddress && strText.isEmpty());
}
