#include "devconfig/alarm/CVideoDetectConfig.h"

#include "devconfig/alarm/CVDBlindDetect.h"
#include "devconfig/alarm/CVDMotionDetect.h"
#include "devconfig/alarm/CVDVideoLoss.h"

#include <OlvarClient.h>

#include <QShowEvent>
#include <QTabWidget>

CVideoDetectConfig::CVideoDetectConfig(QWidget* parent)
    : CConfigTabs(parent, QStringLiteral("CVideoDetectConfig"))
{}

void CVideoDetectConfig::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (event->type() != QEvent::Show)
        return;
    while (_configTabView->count() > 0)
        _configTabView->removeTab(0);
    const tagOlvar_SystemFunction* function = CConfigPageBase::_commonInfo.deviceFunction;
    const auto offered = [function](int index) {
        return function != nullptr && function->vAlarmFunction[index] != 0;
    };
    if (offered(AlarmFucntion_MotionDetect)) {
        if (_vdMotionDetect == nullptr) {
            _vdMotionDetect = new CVDMotionDetect(this);
            connect(_vdMotionDetect, &CVDMotionDetect::catchPicture, this, &CVideoDetectConfig::catchPicture);
            connect(this, &CVideoDetectConfig::updateCapturePic, _vdMotionDetect,
                    &CVDMotionDetect::onUpdateCapturePic);
        }
        _configTabView->addTab(_vdMotionDetect, tr("Motion Detect"));
    }
    if (offered(AlarmFucntion_BlindDetect)) {
        if (_vdBlindDetect == nullptr)
            _vdBlindDetect = new CVDBlindDetect(this);
        _configTabView->addTab(_vdBlindDetect, tr("Camera Masking"));
    }
    if (offered(AlarmFucntion_VideoLossDetect)) {
        if (_vdVideoLossDetect == nullptr)
            _vdVideoLossDetect = new CVDVideoLoss(this);
        _configTabView->addTab(_vdVideoLossDetect, tr("Video Loss"));
    }
    _configTabView->setCurrentIndex(0);
}
