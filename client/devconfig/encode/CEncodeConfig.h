#pragma once

#include <QWidget>

class CEncodeMediaConfig;
class CEncodeSnapShotConfig;
class QTabWidget;

// The encode section: the "Media" tab with Apply, OK and Cancel, relaying the bit-rate queries of its
// page to the configuration window and the answers back. It also keeps the snapshot encode page, hidden.
class CEncodeConfig : public QWidget
{
    Q_OBJECT
public:
    explicit CEncodeConfig(QWidget* parent);

    CEncodeMediaConfig* mediaPage() const { return mediaConfig; }
    CEncodeSnapShotConfig* snapshotPage() const { return snapshotConfig; }

signals:
    void getConfig(int type, char* config, int size);
    void saveConfig(int type, char* config, int size);
    void returnToMainPanel();
    void updateEncodeBitRateValue(int stream, char* values, int select);
    void updateQualifiedRate(int stream, char* values);
    void getCodeStearmValue(char* config, int channel, int stream, int* values);
    void getCodeStreamValueByFrameChanged(char* config, int channel, char* format, int stream, int* values);

public slots:
    void onApply();
    void onOk();
    void onConcel();
    void tabCurrentChanged(int index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTabWidget* _configTabView;
    CEncodeMediaConfig* mediaConfig;
    CEncodeSnapShotConfig* snapshotConfig;
};
