#pragma once

#include <QDialog>

class CCommandButton;
class CDialogTitle;
class CPTZButtons;
class CPointTourDialog;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QSlider;
class QToolButton;
class QVBoxLayout;

// The floating PTZ panel: direction pad, zoom, iris and focus, speed, presets and cruises. It knows no
// device or window: every action is one ptzContral(command, value); its owner decides the target.
class CPtzCtrlPanel : public QDialog
{
    Q_OBJECT
public:
    explicit CPtzCtrlPanel(QWidget* parent);

    // Enables the pad, the lens buttons and the speed; presets and cruises keep their state.
    void setEnabled(bool enabled);
    void setExtendWidget(QWidget* widget);

    CPTZButtons* directionPad() const { return m_btnDirections; }
    QList<CCommandButton*> lensButtons() const;
    QSlider* speedSlider() const { return m_sliderSpeed; }
    QLabel* speedLabel() const { return m_lbSpeedNum; }
    QComboBox* presetBox() const { return m_combPreset; }
    QComboBox* cruiseBox() const { return m_combCruise; }
    QToolButton* extendButton() const { return m_btnExtend; }
    // Go to, set and delete a preset; start, stop and edit a cruise.
    QList<QToolButton*> rowButtons() const { return m_rowButtons; }
    CPointTourDialog* cruiseDialog() const { return m_pCruiseDlg; }

signals:
    void ptzContral(int command, int value);
    void cruiseControl(int command, int cruise, int preset, int stayTime);

public slots:
    void onSpeedValueChange(int value);
    void onShowExtend(bool on);
    void onGotoBtnClicked();
    void onAddBtnClicked();
    void onDelBtnClicked();
    void onStartBtnClicked();
    void onStopBtnClicked();
    void onEditBtnClicked();

protected:
    bool event(QEvent* event) override;

private:
    void setupUi();
    CCommandButton* lensButton(int command, const QString& tip, const QString& icon, bool left);
    QHBoxLayout* row(const QString& caption, QComboBox* box, const char* const icons[3]);
    void moveExtendWidget();

    CDialogTitle* m_title;
    QVBoxLayout* m_vLayAll;
    QLabel* m_lbDevName;
    QHBoxLayout* m_hLayPTZBtn;
    CPTZButtons* m_btnDirections;
    QGridLayout* m_gridLayCamera;
    QLabel* m_lbzoom;
    QLabel* m_lbaperture;
    QLabel* m_lbfocuse;
    CCommandButton* m_btnZoomAdd;
    CCommandButton* m_btnZoomDel;
    CCommandButton* m_btnApeDel;
    CCommandButton* m_btnAptAdd;
    CCommandButton* m_btnFocDel;
    CCommandButton* m_btnFocAdd;
    QToolButton* m_btnExtend;
    QComboBox* m_combCruise;
    QComboBox* m_combPreset;
    QHBoxLayout* m_hLaySpeed;
    QLabel* m_lbSpeed;
    QLabel* m_lbSpeedNum;
    QSlider* m_sliderSpeed;
    QWidget* m_extendWidget = nullptr;
    CPointTourDialog* m_pCruiseDlg;
    QList<QToolButton*> m_rowButtons;
};
