#pragma once

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The alarm prompt sounds of the logged-in user: one WAV file per alarm kind with Browse and Listen,
// the loop flag and the stream of linked video, kept in the user's settings file.
class CAlarmPromptConfig : public QWidget
{
    Q_OBJECT

public:
    explicit CAlarmPromptConfig(QWidget* parent = nullptr);

public slots:
    void onOpenCameraMaskingFilePath();
    void onOpenMotionDetectFilePath();
    void onOpenVideoLossFilePath();
    void onOpenDiskFullFilePath();
    void onOpenDiskErrorFilePath();
    void onOpenExternalFilePath();
    void onListenSoundCameraMasking();
    void onListenSoundMotionDetect();
    void onListenSoundVideoLoss();
    void onListenSoundDiskFull();
    void onListenSoundDiskError();
    void onListenSoundExternal();
    void onApply();
    void onsettingDefault();

private:
    void browse(QLineEdit* field, const QString& filter);
    static void listen(const QLineEdit* field);

    QComboBox* _linkvideotypeComboBox = nullptr;
    QCheckBox* _openvideoCheckBox = nullptr;
    QCheckBox* _loopplayCheckBox = nullptr;
    QLineEdit* _CameraMaskingLineEdit = nullptr;
    QLineEdit* _MotionDetectLineEdit = nullptr;
    QLineEdit* _VideoLossLineEdit = nullptr;
    QLineEdit* _DiskFullLineEdit = nullptr;
    QLineEdit* _DiskErrorLineEdit = nullptr;
    QLineEdit* _ExternalLineEdit = nullptr;
};
