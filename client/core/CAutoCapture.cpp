/*
 * Saves a BMP snapshot of each live picture at a fixed interval. onAutoCapture starts or ends the
 * timer whose id is m_nTimerID, and each timerEvent walks the real-play list, asks GetFileFullName
 * for a path and has CGlobalLogic capture the window there. Qt timers need an event loop, so the
 * object must live in a thread that runs one.
 */
#include "core/CAutoCapture.h"

#include "FixedText.h"
#include "core/CGlobalData.h"
#include "core/CGlobalLogic.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimerEvent>

CAutoCapture* CAutoCapture::s_instance = nullptr;

CAutoCapture* CAutoCapture::Instance()
{
    if (!s_instance)
        s_instance = new CAutoCapture;
    return s_instance;
}

void CAutoCapture::UnInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

CAutoCapture::~CAutoCapture()
{
    if (m_nTimerID != -1)
        killTimer(m_nTimerID);
}

QString CAutoCapture::GetFileFullName(const QString& deviceName, int channel)
{
    // A device name becomes a folder name: nothing in it may leave the snapshot folder.
    QString folder = deviceName;
    for (QChar& c : folder)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    if (folder == QLatin1String(".") || folder == QLatin1String(".."))
        folder.fill(QLatin1Char('_'));
    // Device "gate/1" on channel 0 lands in folder "gate_1_1", the channel counted from 1. The
    // texts go in through one arg call, so a "%3" inside a device name stays as it is.
    return QStringLiteral("%1/%2_%3/%4.bmp")
        .arg(CGlobalLogic::Instance()->getCapturePath(), folder, QString::number(channel + 1),
             QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddhhmmsszzz")));
}

void CAutoCapture::onAutoCapture(bool enable, int seconds)
{
    if (m_nTimerID != -1) {
        killTimer(m_nTimerID);
        m_nTimerID = -1;
    }
    if (enable)
        m_nTimerID = startTimer(seconds * 1000);
}

void CAutoCapture::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nTimerID)
        return;
    CGlobalLogic* logic = CGlobalLogic::Instance();
    for (const REAL_PLAY_INFO* info : CGlobalData::Instance()->GetRealPlayingList()) {
        Olvar_DeviceInfo device;
        // Leaves an empty name rather than stray bytes should the lookup fill nothing in.
        device.name[0] = '\0';
        logic->getDeviceInfo(info->lDeviceID, &device);
        const QString path = GetFileFullName(ReadFixedText(device.name), info->nChannel);
        // The engine's picture writer gets the full path; its folder must exist.
        QDir().mkpath(QFileInfo(path).path());
        logic->captureByWnd(info->nWndNo, PictureFormat_BMP, path.toLocal8Bit().constData());
    }
}
