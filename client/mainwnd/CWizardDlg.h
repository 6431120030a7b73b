#pragma once

#include "OlvarClientDefine.h"

#include <QList>

#include <QDialog>

class CWaitingWidget;
class QCheckBox;
class QRadioButton;
class QToolButton;

// The first-run wizard: add every device the LAN search found after a countdown, or add devices by
// hand; both end in the device manager page.
class CWizardDlg : public QDialog
{
    Q_OBJECT
public:
    enum wizardType
    {
        autoAdd = 0,
        manualAdd = 1
    };

    explicit CWizardDlg(QWidget* parent);
    ~CWizardDlg() override;

    void SetSwitchVisible(bool visible);

    QRadioButton* autoAddButton() const { return m_auto; }
    QRadioButton* manualAddButton() const { return m_manual; }
    QCheckBox* dontShowBox() const { return m_dontShow; }
    QToolButton* nextButton() const { return m_next; }
    QToolButton* cancelButton() const { return m_cancel; }
    CWaitingWidget* countdown() const { return _dlgWaiting; }
    QList<Olvar_LanDeviceInfo> proposed() const { return m_found; }

signals:
    void sig_action(int pageId);

public slots:
    void onNext();
    void onAddAllNearbyDevice();
    void onNextDontShowStateChanged(int state);
    void onSearchedDevice(const Olvar_LanDeviceInfo& device);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QRadioButton* m_auto;
    QRadioButton* m_manual;
    QCheckBox* m_dontShow;
    QToolButton* m_cancel;
    QToolButton* m_next;
    wizardType _type = autoAdd;
    CWaitingWidget* _dlgWaiting;
    // What the last LAN search found and is not added yet; it must exist before the start-up search
    // ends, so start-up builds the wizard right after the login.
    QList<Olvar_LanDeviceInfo> m_found;
};
