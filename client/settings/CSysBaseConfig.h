#pragma once

#include <QWidget>

class CGlobalLogic;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

// The client's general settings: language, log keeping, alarm rows, fluency, automatic capture,
// login and start-up behaviour, and the picture and download folders. Every show reloads the
// controls from where the values live; nothing is stored before Apply, except what Default stores.
class CSysBaseConfig : public QWidget
{
    Q_OBJECT

public:
    explicit CSysBaseConfig(QWidget* parent = nullptr);

signals:
    void sig_autoCapture(bool enable, int seconds);

public slots:
    void onApply();
    void onOpenFilePath();
    void onSettingDefault();
    void onShowWizard();
    void onOpenDownloadFilePath();
    void onCheckRememberPswStateChanged(int state);
    void onCheckAutoLoginStateChanged(int state);
    void onCheckAutoStartAppStateChanged(int state);
    void onAutoCaptureStateChanged(int state);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildForm();
    void loadControls();
    void storeFluency(int level);
    // Hands the field's folder to the engine; a refused folder is named beside the field, which goes
    // back to the folder in force. False when refused.
    bool applyFolder(QLineEdit* field, QLabel* refusal, int (CGlobalLogic::*set)(const QString&),
                     QString (CGlobalLogic::*get)());

    QComboBox* comboBoxLogRetentionTime = nullptr;
    QComboBox* comboBoxAlarmInfoNum = nullptr;
    QComboBox* comboBoxLanguage = nullptr;
    QComboBox* comboBoxFluencyLevel = nullptr;
    QCheckBox* checkBoxAutoCapture = nullptr;
    QLineEdit* lineEditAutoCapture = nullptr;
    QCheckBox* checkBoxAutoLogin = nullptr;
    QCheckBox* checkBoxRememberPassword = nullptr;
    QCheckBox* checkBoxAutoStartApp = nullptr;
    QCheckBox* checkBoxAutoSelectStream = nullptr;
    QCheckBox* checkBoxResumeLastPreviewStatus = nullptr;
    QCheckBox* checkBoxAutoSyncSystemTime = nullptr;
    QCheckBox* checkBoxShowWizard = nullptr;
    QToolButton* toolButtonShowWizard = nullptr;
    QLineEdit* lineEditPicturePath = nullptr;
    QToolButton* toolButtonBrowse = nullptr;
    QLabel* labelPicturePathRefused = nullptr;
    QLineEdit* lineEditDownloadPath = nullptr;
    QToolButton* toolButtonDownloadBrowse = nullptr;
    QLabel* labelDownloadPathRefused = nullptr;
    // The language the panel showed when loaded, which stands for a stored language it does not offer.
    QString m_loadedLanguage;
    QToolButton* toolButtonApply = nullptr;
    QToolButton* toolButtonDefault = nullptr;
};
