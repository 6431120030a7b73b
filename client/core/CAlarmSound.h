#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QSoundEffect;

// Plays the alarm sound files once each time they are asked for. Silent where the machine has no
// audio output. GUI thread only.
class CAlarmSound : public QObject
{
    Q_OBJECT

public:
    static CAlarmSound* Instance();
    static void UnInstance();

    void play(const QString& file);
    // The file most recently asked for, empty before the first.
    QString lastPlayed() const { return m_lastPlayed; }

private:
    CAlarmSound() = default;

    QHash<QString, QSoundEffect*> m_effects;
    QString m_lastPlayed;

    static CAlarmSound* s_instance;
};
