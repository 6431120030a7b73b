/*
 * Declares the live cell as a CVideoWidget with title bar controls. Outside code steers it through
 * the overridden base methods, and the operator's clicks run the public slots, which answer with
 * signals, partly declared here and partly inherited.
 */
#pragma once

#include "CVideoWidget.h"

class QComboBox;
class QLabel;
class QToolButton;

// A live cell: fisheye mode and proportion selectors, record, snapshot, audio, PTZ, colour and close.
class CMonitorWidget : public CVideoWidget
{
    Q_OBJECT
public:
    CMonitorWidget(QWidget* parent, int nWndIndex, int nSysVersion);

    void OnActive(bool bActive, bool bNotify) override;
    void SetFishEyeEnable(bool bEnable, int nMode) override;

    // These pointers stay owned by the title bar through Qt's parent tree, so callers must not
    // delete them.
    QToolButton* recordButton() const { return m_btnRecord; }
    QToolButton* audioButton() const { return m_btnAudio; }
    QToolButton* snapButton() const { return m_btnSnap; }
    QToolButton* ptzButton() const { return m_btnPtz; }
    QToolButton* colorButton() const { return m_btnColor; }
    QToolButton* stopButton() const { return m_btnStop; }
    QComboBox* fishModeBox() const { return m_cmbFishMode; }
    QComboBox* proportionBox() const { return m_cmbProportion; }

signals:
    void sig_onPtzClicked();
    void sig_onSetRender(int, bool);

public slots:
    void slot_onAudioClick();
    void slot_onRecordClick();
    void slot_onStopClick();
    void slot_onCaptureClick();
    void onPtzClick();
    void onColorClick();
    void onShowPtzWidget(bool bShow);
    void slot_setBtnCheck(Btn_Type_EX type, bool bCheck) override;
    void slot_resetWnd() override;

protected:
    void showEvent(QShowEvent* event) override;
    // Left empty on purpose of the override: hiding the cell or moving the mouse in and out runs
    // no base class handling.
    void hideEvent(QHideEvent*) override {}
    void enterEvent(QEnterEvent*) override {}
    void leaveEvent(QEvent*) override {}

private:
    // Creates a button, appends it to the title bar layout and returns it, so the order of calls
    // is the order on screen.
    QToolButton* addButton(const QString& tip, bool bCheckable, const QString& off, const QString& on,
                           QIcon::Mode onMode, QIcon::State onState);
    void clickButton(Btn_Type_EX type);

    // Set once in the constructor, which creates each of them.
    QToolButton* m_btnAudio;
    QToolButton* m_btnStop;
    QToolButton* m_btnRecord;
    QToolButton* m_btnSnap;
    QToolButton* m_btnPtz;
    QToolButton* m_btnColor;
    QComboBox* m_cmbProportion;
    QComboBox* m_cmbFishMode;
    QLabel* m_labelStereoMatch;
};
