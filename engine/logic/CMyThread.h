#pragma once

#include <QThread>

#include <cstdint>

// Runs one procedure with one user pointer once per start. The owner ends a running procedure through
// its own stop flag and joins the thread before destroying this object.
class CMyThread : public QThread
{
public:
    using ThreadProcess = uint32_t (*)(void* user);

    explicit CMyThread(QObject* parent = nullptr);
    ~CMyThread() override;

    void SetThreadProcess(ThreadProcess process, void* user);

protected:
    void run() override;

private:
    ThreadProcess m_threadProcess = nullptr;
    void* m_userParam = nullptr;
};
