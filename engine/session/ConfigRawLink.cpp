/*
 * Passes raw configuration reads and writes on to the connector of the device's vendor. Each call
 * looks the device up by id, requires a positive login handle and hands the caller's buffer over
 * as it came. Problems found before the connector is reached return early.
 */
#include "ConfigRawLink.h"

#include "global/DeviceFields.h"
#include "sdkconnect/ISocketInterFace.h"
#include "store/CDataCenter.h"

namespace {

constexpr int32_t kDiskManagerCommand = 29;

} // namespace

int32_t ConfigRawGet(int32_t lDevID, int32_t nCommand, int32_t nChannel, char* pBuf, uint32_t nSize,
                     int32_t* pReturned)
{
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(lDevID);
    if (!dev || dev->loginHandle <= 0)
        return 0;
    ISocketInterFace* conn = ISocketInterFace::CreateObject(0, dev->vendorType);
    // A read for this vendor stops here with 0, while a write goes on to the connector.
    if (!conn || dev->vendorType == DeviceVendor_YuShi)
        return 0;
    uint32_t returned = 0;
    const int r = conn->GetDevConfig(dev->loginHandle, dev->ID, nCommand, nChannel, pBuf, nSize, returned, 1);
    // The early returns above leave *pReturned untouched, so a caller must preset it or test the
    // result first.
    if (pReturned)
        *pReturned = int32_t(returned);
    return r;
}

int32_t ConfigRawSet(int32_t lDevID, int32_t nCommand, int32_t nChannel, char* pBuf, uint32_t nSize)
{
    const std::optional<Olvar_DeviceInfo> dev = CDataCenter::Instance()->FindDevcInfo(lDevID);
    if (!dev)
        return -2;
    if (dev->loginHandle < 1)
        return -3;
    ISocketInterFace* conn = ISocketInterFace::CreateObject(0, dev->vendorType);
    if (!conn)
        return 0;
    // Disk management is a command of the own devices' library only.
    if (nCommand == kDiskManagerCommand && !IsOwnVendor(dev->vendorType))
        return OLVAR_CLIENT_ERROR_NOT_SUPPORT;
    return conn->SetDevConfig(dev->loginHandle, dev->ID, nCommand, nChannel, pBuf, nSize, 1);
}
