#pragma once

#include "devconfig/CConfigPage.h"
#include "devconfig/network/CEntryPage.h"

class QToolButton;

// Dynamic DNS: one settings entry per service type the device lists, and the brand service's apply,
// which registers or removes the device's domain name, with its connection status.
class CNetDDNSConfig : public CConfigPage<DeviceConfig_NetDDNS, CEntryPage>
{
    Q_OBJECT
public:
    explicit CNetDDNSConfig(QWidget* parent);

    // The operator's words for a brand service answer.
    static QString applyMessage(int result);
    // A brand domain name: 3 to 16 lower-case letters and digits.
    static bool isValidDomain(const QString& domain);

public slots:
    void onBtnApply();
    void onUpdateConfigByType(long device, int channel, int type, char* data, int result);

protected:
    QList<Item> items() const override;
    void prepare() override;
    void loaded() override;

private:
    int32_t _lDeviceID = 0;
    int32_t _nChannelNo = 0;
    // The domain as it was after the last apply result.
    QString _strLocalName;
    QLineEdit* lineEditDomain;
    QToolButton* toolButtonApply;
    QLabel* labelDDNSStatusText;
    QList<QWidget*> m_brandWidgets;
};
