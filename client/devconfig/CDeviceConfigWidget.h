#pragma once

#include "devconfig/ConfigWindow.h"

#include <QHash>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <unordered_map>

class CConfigPageBase;
class CDeviceConfigPanel;
class cuartconfig;
class QStackedLayout;
class CDeviceTreeWidget;

// Function page 13: a device tree, the button panel and the configuration pages. The one gateway
// between the pages and the engine: it asks for records of the bound device and channel, checks every
// answer and hands good records to the pages, which take the device and channel they show from it.
class CDeviceConfigWidget : public QWidget, public IConfigWindow
{
    Q_OBJECT
public:
    explicit CDeviceConfigWidget(QWidget* parent = nullptr);
    ~CDeviceConfigWidget() override;

    CDeviceConfigPanel* panel() const { return _configPannel; }
    cuartconfig* uartPage() const { return _uartConfig; }
    // The page of a page id, null when the window has none.
    QWidget* page(int id) const { return m_pages.value(id, nullptr); }
    QWidget* currentPage() const;
    long boundDevice() const { return _lDeviceID; }
    int boundChannel() const { return _nChannel; }
    const DeviceConfigCommonInfo& bound() const override { return m_bound; }
    // The capability record stays the panel's.
    void setBound(const DeviceConfigCommonInfo& info) override;

signals:
    void updateConfig(int type, long device, int channel, char* config, int ok);
    void updateEncodeBitRateValue(int, char*, int);
    void updateQualifiedRate(int, char*);
    void notifySaveConfigResult(int type, int result);
    void notifyUpdateConfigResult(int type, int result);
    void getSeviceWifiDevices(char*);
    void updateCapturePic(QString path);
    void updateNetPMSClearPhoneInfoNum(int);
    void updateUserManagerResult(long, int, int, int);
    void updateUserManagerInfo(long, int, int, char*, int);
    void updateNetEmailTestResult(long, int, int);
    void deviceChanged(long device, int channel);
    void updateDigRemoteChannelConfig(long, int, int, char*, int);
    void updateDigRemoteChannelSearchDevice(long, int, int, char*, int, int);
    void updateDigitalChannelModifyDeviceIP(long, int, int, int);
    void updateDeviceExportConfig(long, int, int, char*, int);
    void updateDeviceImportConfigResult(long, int, int, int);
    void updateSaveOpertionStorageInfoResult(long, int, int, int);
    void bindDeviceChannel(long device, int channel);
    void updateDDNSStatus(long, int, int, char*, int);

public slots:
    void selectDevice(long device);
    void onFunctionSelected(int id);
    void onReturnMainPanel();
    void onBindDeviceChannel(long device, int channel);
    void onGetDeviceConfig(int type, char* config, int size);
    void onSaveDeviceConfig(int type, char* config, int size);
    void onDeviceConfigUpdate(long device, int channel, int type, const char* config, int size, int result);
    void onDeviceConfigSaved(long device, int channel, int type, int result);
    void ongetCodeStearmValue(char* config, int channels, int encodeType, int* rates);
    void ongetCodeStearmValueByFrameChanged(char* config, int channels, char* format, int encodeType,
                                            int* rates);
    void onSearchWifiDevices(char* buffer);
    void onClearPboneInfoNum(int type, char* config, int size);
    void onStartUpgrade(char* file, int size, int type);
    void onCatchPicture();
    void onCapturePictureByDeviceConfig(long device, int channel, int result, const QString& path);
    void onDeviceConfigGetEncodeBitRateValue(long device, int channel, int type, char* rates, int count);
    void onUpdateQualifiedRate(long device, int channel, int type, char* rates);
    void onUpdateCurrentConfigPage();
    void onGetCurrentDeviceID(long& device);
    void onUpdateDeviceDisconnectStatus(long device, int status);

protected:
    void showEvent(QShowEvent* event) override;

private:
    // A load the engine has not answered: it writes into a buffer of ours, and only an answer this
    // window accepts reaches the page's own buffer, and only while the page that asked still lives.
    struct PendingLoad
    {
        QPointer<QObject> asker;
        char* page;
        int size;
        std::unique_ptr<char[]> buffer;
        int type;
        long device;
        int channel;
    };

    void addPage(int id, QWidget* page);
    bool channelPageVisible() const;

    QStackedLayout* _stackedLayout;
    CDeviceTreeWidget* _treeWidget;
    CDeviceConfigPanel* _configPannel;
    cuartconfig* _uartConfig;
    QMap<int, QWidget*> m_pages;
    std::unordered_map<const char*, PendingLoad> m_pendingLoads;
    DeviceConfigCommonInfo m_bound{};
    long _lDeviceID = 0;
    int _nChannel = 0;
    // The device that went offline while bound, rebound once when it is back.
    long m_lostDevice = 0;
    int m_lostChannel = 0;
};
