#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/alarm/CDetectPage.h"

class CAreaSelect;
class QToolButton;

// Motion detection of the bound channel, with its detection region drawn over a picture of it.
class CVDMotionDetect : public CConfigPage<DeviceConfig_AlarmMotionDetect, CDetectPage>
{
    Q_OBJECT
public:
    explicit CVDMotionDetect(QWidget* parent);

    CAreaSelect* areaSelect() const { return _areaSelectDlg; }

signals:
    void catchPicture();

public slots:
    void onEnableCheckStatusChanged(int state) override;
    void onBtnRegionSetting();
    void onUpdateCapturePic(const QString& path);

protected:
    Parts parts() override;
    void loadMore() override;
    void saveMore() override;

private:
    bool gridOffered() const;

    CAreaSelect* _areaSelectDlg;
    QToolButton* toolButtonRegionSetting;
    // The region goes back as loaded unless the operator confirmed a drawing since.
    bool m_regionDrawn = false;
};
