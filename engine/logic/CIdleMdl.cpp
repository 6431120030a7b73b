/*
 * Refuses each request with kNotServed; destruction joins the thread first.
 */
#include "CIdleMdl.h"

CIdleMdl::CIdleMdl(CProcessBase* receiver) : CProcessBase(receiver, false) {}

CIdleMdl::~CIdleMdl()
{
    StopAndJoin();
}

int CIdleMdl::DealWithOneRequest(Logic_Msg&)
{
    return kNotServed;
}
