#pragma once

#include <QThread>

#include <atomic>

// One LAN device search through the engine, off the GUI thread; the found devices arrive as the
// facade's signals.
class CSearchDeviceThread : public QThread
{
    Q_OBJECT
public:
    explicit CSearchDeviceThread(QObject* parent);
    ~CSearchDeviceThread() override;

    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    void setSearchType(int type) { m_searchType = type; }
    void setSearchAddedDevices(bool all) { m_searchAdded = all; }

signals:
    void searchStateChanged(bool searching);
    void searchStarted();
    void searchEnded();

protected:
    void run() override;

private:
    std::atomic<int> m_timeout{5000};
    std::atomic<int> m_searchType{0};
    std::atomic<bool> m_searchAdded{false};
};
