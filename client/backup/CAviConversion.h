#pragma once

#include <QObject>

#include <atomic>

class QThread;

// Converts one raw H.264 record file to AVI through the engine on a thread of its own, so the window
// stays live; one conversion at a time.
class CAviConversion : public QObject
{
    Q_OBJECT

public:
    explicit CAviConversion(QObject* parent = nullptr);
    ~CAviConversion() override;

    // False when a conversion is still running.
    bool start(const QString& source, const QString& target);
    bool isRunning() const;

signals:
    void finished(bool ok, const QString& target);

private:
    void onThreadFinished();

    QThread* m_thread = nullptr;
    QString m_target;
    std::atomic<bool> m_bOk{false};
};
