#pragma once

#include "OlvarClientRecords.h"

#include <QWidget>

// One tile of the record plan's channel grid, or a spacer that keeps a grid row packed to the left.
class CHevloDeviceSetItem : public QWidget
{
    Q_OBJECT
public:
    enum Kind
    {
        Kind_Channel = 0,
        Kind_Plain = 1,
        Kind_Spacer = 2,
    };

    CHevloDeviceSetItem(int kind, QWidget* parent);

    int setItemDeviceInfo(const Olvar_HevloDevice* info);
    Olvar_HevloDevice* getItemDeviceInfo() { return &m_deviceInfo; }
    QString text() const;

signals:
    void setText(const QString& text);
    void removeDevice(long device, int channel, long tile);

public slots:
    void onBtnDelete();
    void onBtnMainShow() {}

private:
    Olvar_HevloDevice m_deviceInfo{};
    int m_nType;
    QString m_text;
};
