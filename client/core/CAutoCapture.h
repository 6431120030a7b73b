#pragma once

#include <QObject>
#include <QString>

// Takes a picture of every live window the client plays, at a fixed interval, while switched on.
// GUI thread only.
class CAutoCapture : public QObject
{
    Q_OBJECT

public:
    static CAutoCapture* Instance();
    static void UnInstance();

    // The picture path for the current time.
    static QString GetFileFullName(const QString& deviceName, int channel);
    // The running timer's id, -1 when off.
    int timerId() const { return m_nTimerID; }

public slots:
    void onAutoCapture(bool enable, int seconds);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    CAutoCapture() = default;
    ~CAutoCapture() override;

    int m_nTimerID = -1;

    static CAutoCapture* s_instance;
};
