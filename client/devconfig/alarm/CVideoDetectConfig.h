#pragma once

#include "devconfig/CConfigTabs.h"

class CVDBlindDetect;
class CVDMotionDetect;
class CVDVideoLoss;

// The video detection section: motion, camera masking and video loss as tabs, the ones the device
// offers.
class CVideoDetectConfig : public CConfigTabs
{
    Q_OBJECT
public:
    explicit CVideoDetectConfig(QWidget* parent);

    CVDMotionDetect* motionPage() const { return _vdMotionDetect; }

signals:
    void catchPicture();
    void updateCapturePic(QString path);

protected:
    void showEvent(QShowEvent* event) override;

private:
    CVDMotionDetect* _vdMotionDetect = nullptr;
    CVDBlindDetect* _vdBlindDetect = nullptr;
    CVDVideoLoss* _vdVideoLossDetect = nullptr;
};
