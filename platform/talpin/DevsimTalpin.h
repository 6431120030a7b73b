/*
 * Declares a second set of the client calls in Talpin.h, one for each exported function, with the
 * same parameters, records and callback types. The namespace gives them C++ linkage, so they sit
 * beside the extern "C" functions without a clash. A signature changed in one header has to change
 * in the other if the two sets are to stay alike.
 */
#pragma once

#include "Talpin.h"

// Talpin over devsim's own protocol, which devsim's ONVIF devices speak until they speak ONVIF; each
// call answers as the exported call of the same name.
namespace devsimtalpin {

int32_t Init();
int32_t CleanUp();
int32_t SetDisconnectCB(fOnvifDisconnect cb, void* pUser);
int32_t SetAlarmCB(fOnvifAlarm cb, void* pUser);
int32_t SetConnectParam(int32_t nWaitMs, int32_t nTryTimes);
int32_t Login(const char* sAddress, uint16_t wPort, const char* sUser, const char* sPassword,
              int32_t nReserved1, int32_t nReserved2, int32_t nReserved3, int32_t* error);
int32_t Logout(int32_t lLoginID);
// From here to GetDevConfig 0 is success and failure is below 0, while Login and StartRealPlay use
// 0 for failure, so a plain truth test means the opposite.
int32_t QueryDevInfo(int32_t lLoginID, int32_t nType, int32_t nChannel, void* pBuf, int32_t nSize,
                     int32_t* pReturned);
int32_t GetDevAbility(int32_t lLoginID, int32_t nAbility, int32_t nChannel, void* pBuf, int32_t nSize,
                      int32_t* pReturned);
int32_t GetDevConfig(int32_t lLoginID, int32_t nConfig, int32_t nChannel, void* pBuf, int32_t nSize,
                     int32_t* pReturned);
int32_t StartRealPlay(int32_t lLoginID, EZ_SDK_REALPLAY_REQ req, fOnvifRealData cb, void* pUser);
int32_t StopRealPlay(int32_t lRealHandle);
int32_t ForceIFrame(int32_t lLoginID, int32_t nChannel, int32_t nStream);
int32_t PTZ_Control(int32_t lLoginID, int32_t nChannel, EZ_SDK_PTZ_OPT opt, int32_t bStop);
int32_t SearchDevice(EZ_SDK_SEARCH_DEVICE* pList, int32_t nCapacity, int32_t* pFound, int32_t nWaitMs);
int32_t DevProc(int32_t lLoginID, int32_t nProc, void* pData, int32_t nSize);
int32_t AttachAlarm(int32_t lLoginID);
int32_t DetachAlarm(int32_t lLoginID);

} // namespace devsimtalpin
