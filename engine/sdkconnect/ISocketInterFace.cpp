/*
 * Picks the connector singleton for a vendor type and keeps the table that routes live data from a
 * handle to its receiver. Connectors add and remove entries, while RealDataCallBack looks one up
 * for each block. One mutex guards the table but is not held while a receiver runs.
 */
#include "ISocketInterFace.h"

#include "CDHConnect.h"
#include "CHKConnect.h"
#include "COlvConnect.h"
#include "COnvifConnect.h"

// The default for connectors that do not override it: the download is refused with -1.
int32_t ISocketInterFace::DownloadByTime(int32_t, int32_t, int64_t, int64_t, char*, const char*,
                                         fPlayPosCallBack, void*, intptr_t)
{
    return -1;
}

bool ISocketInterFace::Fast(int32_t, int32_t, int32_t)
{
    return false;
}

bool ISocketInterFace::Slow(int32_t, int32_t, int32_t)
{
    return false;
}

bool ISocketInterFace::SearchDevice_V2(Olvar_LanDeviceInfo*, int32_t, int32_t*, int32_t, int32_t)
{
    return false;
}

ISocketInterFace* ISocketInterFace::CreateObject(int32_t, int32_t nVendorType)
{
    // Only the vendor type decides; the device type is unused. Three vendor values share one
    // connector, so deleting it for one of them affects the other two.
    switch (nVendorType) {
    case DeviceVendor_Olv:
    case DeviceVendor_Yadrel:
    case DeviceVendor_Yadrel_Harlo:
        return COlvConnect::Instance();
    case DeviceVendor_Onvif:
        return COnvifConnect::Instance();
    case DeviceVendor_HK:
        return CHKConnect::Instance();
    case DeviceVendor_DH:
        return CDHConnect::Instance();
    default:
        return nullptr;
    }
}

void ISocketInterFace::DeleteObject(int32_t, int32_t nVendorType)
{
    switch (nVendorType) {
    case DeviceVendor_Olv:
    case DeviceVendor_Yadrel:
    case DeviceVendor_Yadrel_Harlo:
        COlvConnect::UnInstace();
        break;
    case DeviceVendor_Onvif:
        COnvifConnect::UnInstace();
        break;
    case DeviceVendor_HK:
        CHKConnect::UnInstace();
        break;
    case DeviceVendor_DH:
        CDHConnect::UnInstace();
        break;
    default:
        break;
    }
}

int ISocketInterFace::AddRealFuncByHandle(int32_t lHandle, const __Real_Func& oFunc)
{
    std::lock_guard lock(m_realFunMutex);
    // A handle that is already present gets its receiver replaced.
    m_realFuncMap[lHandle] = oFunc;
    return 0;
}

int ISocketInterFace::FindRealFuncByHandle(int32_t lHandle, __Real_Func& oFunc)
{
    std::lock_guard lock(m_realFunMutex);
    auto it = m_realFuncMap.find(lHandle);
    if (it == m_realFuncMap.end())
        return -1;
    oFunc = it->second;
    return 0;
}

int ISocketInterFace::DelRealFuncByHandle(int32_t lHandle)
{
    std::lock_guard lock(m_realFunMutex);
    return m_realFuncMap.erase(lHandle) ? 0 : -1;
}

void ISocketInterFace::RealDataCallBack(int32_t lHandle, uint32_t dwDataType, char* pBuffer,
                                        uint32_t dwBufSize)
{
    __Real_Func f;
    // Works on a copy, so the receiver may add or delete handles without deadlock. A user value of
    // 0 counts as unregistered and the block is dropped.
    if (FindRealFuncByHandle(lHandle, f) == 0 && f.func && f.dwUserParm)
        f.func(lHandle, dwDataType, pBuffer, dwBufSize, f.dwUserParm);
}
