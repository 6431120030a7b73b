/*
 * Builds the tabs each time the section is shown, from the alarm functions the bound device
 * reports. Pages are created on first need and then reused, and the tab widget is rebuilt only
 * when the wanted list differs from the present one. Picture requests from the motion page and the
 * paths that answer them are relayed through this class's signals.
 */
#include "devconfig/alarm/CVideoDetectConfig.h"

#include "devconfig/ConfigWindow.h"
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
    const tagOlvar_SystemFunction* function = BoundOf(this).deviceFunction;
    const auto offered = [function](int index) {
        // With no function table nothing is offered, and the section shows no tabs.
        return function != nullptr && function->vAlarmFunction[index] != 0;
    };
    QList<QPair<QWidget*, QString>> tabs;
    if (offered(AlarmFucntion_MotionDetect)) {
        if (_vdMotionDetect == nullptr) {
            _vdMotionDetect = new CVDMotionDetect(this);
            // Connected only when the page is created, so showing the section again does not
            // double the signals.
            connect(_vdMotionDetect, &CVDMotionDetect::catchPicture, this, &CVideoDetectConfig::catchPicture);
            connect(this, &CVideoDetectConfig::updateCapturePic, _vdMotionDetect,
                    &CVDMotionDetect::onUpdateCapturePic);
        }
        tabs.append({_vdMotionDetect, tr("Motion Detect")});
    }
    if (offered(AlarmFucntion_BlindDetect)) {
        if (_vdBlindDetect == nullptr)
            _vdBlindDetect = new CVDBlindDetect(this);
        tabs.append({_vdBlindDetect, tr("Camera Masking")});
    }
    if (offered(AlarmFucntion_VideoLossDetect)) {
        if (_vdVideoLossDetect == nullptr)
            _vdVideoLossDetect = new CVDVideoLoss(this);
        tabs.append({_vdVideoLossDetect, tr("Video Loss")});
    }
    // Count, pages and order must all match for the tabs to be left alone.
    bool same = tabs.size() == _configTabView->count();
    for (int i = 0; same && i < tabs.size(); ++i)
        same = _configTabView->widget(i) == tabs[i].first;
    if (!same) {
        // Each tab shown while the list is rebuilt would load its record once more, and a late answer
        // would overwrite what the operator typed after the first one.
        _configTabView->hide();
        while (_configTabView->count() > 0)
            _configTabView->removeTab(0);
        for (const auto& [page, title] : tabs)
            _configTabView->addTab(page, title);
        _configTabView->show();
    }
    _configTabView->setCurrentIndex(0);
}
