#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM and SIGINT (the desktop's logout, `kill`, Ctrl+C) reach the GUI thread as `requested`, so the
// program ends through its normal shutdown instead of dying with its records, settings and live view
// unsaved. The handler only writes a byte into a pipe, which the GUI thread watches. One at a time; the
// default handling comes back with the object's end.
class CTerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit CTerminationSignals(QObject* parent = nullptr);
    ~CTerminationSignals() override;
    CTerminationSignals(const CTerminationSignals&) = delete;
    CTerminationSignals& operator=(const CTerminationSignals&) = delete;

    // A signal came, whether or not an event loop has handed it on yet.
    bool isRequested() const;

signals:
    void requested();

private:
    void onReadable();

    QSocketNotifier* m_notifier = nullptr;
    bool m_requested = false;
};
