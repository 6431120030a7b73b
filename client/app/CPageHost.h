#pragma once

#include "kit/IPageHost.h"

// The page manager's answers to what the pages ask of it.
class CPageHost final : public IPageHost
{
public:
    QWidget* page(int id) override;
    void askRestart() override;
    CSearchDeviceThread* searchThread() override;
    void startSearch(int timeout, int searchType) override;
};
