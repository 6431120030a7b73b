#pragma once

#include "kit/CLoadingOverlay.h"

#include <QWidget>

class QLabel;
class QProgressBar;

// Base of the device configuration pages: disabled, the page shows the waiting overlay; a firmware
// upgrade shows its status and progress on the same overlay.
class CLoadingWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CLoadingWidget(QWidget* parent = nullptr);

    void UpdateDeviceUpgradeProgress(long lDevID, long, int, int progress, int state, int);

signals:
    void showLoading();
    void hideLoading();
    void showUpgrading();
    void hideUpgrading();

public slots:
    void onShowUpgrading();
    void onHideUpgrading();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showUpgradeStep(const QString& status, int minimum, int maximum, int progress);
    void finishUpgrade(const QString& result, long lDevID);

    CLoadingOverlay m_overlay;
    QWidget* _widgetFront;
    QLabel* m_labelUpgradeStatus;
    QProgressBar* m_progressBarUpgrade;
};
