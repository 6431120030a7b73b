#pragma once

#include "devconfig/CConfigPage.h"

#include <memory>

class CCQR_Encode;
class QLabel;
class QToolButton;
struct tagOlvar_DimenCode;

// A device's versions, counts, run time and NAT state; for a device added by its UUID the firmware
// and TUTK versions and the UUID with its QR Code instead. Never saves.
class CSystemVersion : public CConfigPage<DeviceConfig_SystemVersion>
{
    Q_OBJECT
public:
    explicit CSystemVersion(QWidget* parent);
    ~CSystemVersion() override;

    int setAllControl(int loginType);
    bool GetSn(const char* text);
    // "V1.2.3.4" of a TUTK version word.
    static QString tutkVersionText(int version);
    // The QR Code picture of the last GetSn, N by N pixels.
    QImage snImage() const;

signals:
    void returnToMainPanel();

public slots:
    void onUpdateConfig(int type, long device, int channel, char* config, int ok) override;
    void onEnableAllControl(bool enable);

private:
    QLabel* value(const char* name) const;
    void showQrCode(const char* id, std::size_t capacity);

    std::unique_ptr<CCQR_Encode> m_QR_Encode;
    std::unique_ptr<tagOlvar_DimenCode> _snQrCode;
    std::unique_ptr<unsigned char[]> _szSnQrCodeImage;
    QLabel* labelSnQRCode;
    QToolButton* toolButtonOK;
    QList<QWidget*> m_uuidRows;
    QList<QWidget*> m_normalRows;
};
