#pragma once

#include "CProcessBase.h"

// A module slot whose operations are not served in this build: every request is answered with -1,
// as any module answers a code it does not serve, so no sender waits for nothing.
class CIdleMdl : public CProcessBase
{
public:
    static constexpr int kNotServed = -1;

    explicit CIdleMdl(CProcessBase* receiver);
    ~CIdleMdl() override;

protected:
    int DealWithOneRequest(Logic_Msg& msg) override;
};
