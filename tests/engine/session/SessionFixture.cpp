/*
 * Logs a data centre device in through the connector and deletes that connector; only a positive
 * handle is stored and marks the device as logged in.
 */
#include "SessionFixture.h"

#include "sdkconnect/ISocketInterFace.h"

bool SessionFixture::Login(int32_t id)
{
    Olvar_DeviceInfo* d = CDataCenter::Instance()->GetDevcInfo(id);
    Olvar_DeviceInfo out;
    const int32_t handle = ISocketInterFace::CreateObject(0, DeviceVendor_Olv)->ConnectDevice(*d, &out);
    if (handle <= 0)
        return false;
    d->loginHandle = handle;
    CDataCenter::Instance()->SetDevStatus(uint32_t(id), Dev_Logined);
    return true;
}

void SessionFixture::DropConnector()
{
    ISocketInterFace::DeleteObject(0, DeviceVendor_Olv);
}
