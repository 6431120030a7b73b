#pragma once

#include <QThread>

#include <atomic>

// One LAN device search through the engine, off the GUI thread; the found devices arrive as the
// facade's signals. The engine's search cannot be interrupted: a cancelled search reports nothing and
// ends when the engine's own time-out has run, and the owner joins it then.
class CSearchDeviceThread : public QThread
{
    Q_OBJECT
public:
    explicit CSearchDeviceThread(QObject* parent);
    ~CSearchDeviceThread() override;

    void setTimeout(int milliseconds) { m_timeout = milliseconds; }
    void setSearchType(int type) { m_searchType = type; }
    void setSearchAddedDevices(bool all) { m_searchAdded = all; }
    // The running search reports no device any more; a search started later clears it.
    void cancel() { m_cancelled = true; }
    void clearCancel() { m_cancelled = false; }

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
    std::atomic<bool> m_cancelled{false};
};
