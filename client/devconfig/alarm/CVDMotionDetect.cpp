/*
 * Adds a detection region to the shared detection page. The button only emits catchPicture(); the
 * drawing dialog opens when a picture path comes back through onUpdateCapturePic(). An accepted
 * dialog sets m_regionDrawn, and saveMore() copies the region into the record only then.
 */
#include "devconfig/alarm/CVDMotionDetect.h"

#include "devconfig/alarm/CAreaSelect.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

#include <cstring>

CVDMotionDetect::CVDMotionDetect(QWidget* parent)
    : CConfigPage(parent, QStringLiteral("CVDMotionDetect"), true, true),
      _areaSelectDlg(new CAreaSelect(this))
{
    _areaSelectDlg->hide();
    m_grid->addWidget(new QLabel(tr("Region"), this), 1, 3);
    toolButtonRegionSetting = new QToolButton(this);
    toolButtonRegionSetting->setText(tr("Setting"));
    toolButtonRegionSetting->setMinimumSize(80, 25);
    toolButtonRegionSetting->setEnabled(false);
    m_grid->addWidget(toolButtonRegionSetting, 1, 4);
    connect(toolButtonRegionSetting, &QToolButton::clicked, this, &CVDMotionDetect::onBtnRegionSetting);
    toolButtonRegionSetting->setObjectName(QStringLiteral("NormalControlButton"));
}

CDetectPage::Parts CVDMotionDetect::parts()
{
    Olvar_MotionConfig& m = record().pMotionConfigs.stMonionConfig;
    return {&m.bEnable, &m.iLevel, &m.hEvent, OffersOf(record())};
}

bool CVDMotionDetect::gridOffered() const
{
    // A grid needs at least one row and one column, otherwise there is nothing to draw on and the
    // button stays disabled.
    return record().stMotionDetectFun.iGridRow >= 1 && record().stMotionDetectFun.iGridColumn >= 1;
}

void CVDMotionDetect::onEnableCheckStatusChanged(int state)
{
    CDetectPage::onEnableCheckStatusChanged(state);
    toolButtonRegionSetting->setEnabled(state == Qt::Checked && gridOffered());
}

void CVDMotionDetect::loadMore()
{
    const Olvar_MotionConfig& m = record().pMotionConfigs.stMonionConfig;
    if (record().pMotionConfigs.bShowLevelRegion != 0)
        _areaSelectDlg->setAreaSelectInfo(record().stMotionDetectFun.iGridRow,
                                          record().stMotionDetectFun.iGridColumn, m.mRegion);
    else
        _areaSelectDlg->setAreaSelectInfo(0, 0, m.mRegion);
    // A fresh record cancels any earlier drawing, which would otherwise overwrite the region just
    // loaded.
    m_regionDrawn = false;
}

void CVDMotionDetect::saveMore()
{
    if (m_regionDrawn)
        _areaSelectDlg->getAreaSelectInfo(record().pMotionConfigs.stMonionConfig.mRegion);
}

void CVDMotionDetect::onBtnRegionSetting()
{
    emit catchPicture();
}

void CVDMotionDetect::onUpdateCapturePic(const QString& path)
{
    // exec() runs its own event loop, so another picture can arrive while the dialog is open; it
    // is dropped.
    if (!isVisible() || _areaSelectDlg->isVisible())
        return;
    _areaSelectDlg->setBackImg(path);
    if (_areaSelectDlg->exec() == QDialog::Accepted)
        m_regionDrawn = true;
}
