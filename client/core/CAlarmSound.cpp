#include "core/CAlarmSound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

CAlarmSound* CAlarmSound::s_instance = nullptr;

CAlarmSound* CAlarmSound::Instance()
{
    if (!s_instance)
        s_instance = new CAlarmSound;
    return s_instance;
}

void CAlarmSound::UnInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

void CAlarmSound::play(const QString& file)
{
    m_lastPlayed = file;
    if (QMediaDevices::audioOutputs().isEmpty())
        return;
    // One effect per file: an alarm burst replays the loaded sound instead of loading it again.
    QSoundEffect*& effect = m_effects[file];
    if (!effect) {
        effect = new QSoundEffect(this);
        effect->setSource(QUrl::fromLocalFile(file));
    }
    effect->play();
}
