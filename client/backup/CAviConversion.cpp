#include "backup/CAviConversion.h"

#include "core/CGlobalLogic.h"

#include <QDebug>
#include <QThread>

namespace {
// The engine gives a conversion ten minutes; the margin covers its start and end.
constexpr int kConversionBoundMs = 11 * 60 * 1000;
// The thread has left its work when it says so; this only covers its last steps.
constexpr int kThreadEndMs = 10000;
} // namespace

CAviConversion::CAviConversion(QObject* parent) : QObject(parent) {}

CAviConversion::~CAviConversion()
{
    if (m_thread == nullptr)
        return;
    if (m_thread->wait(kConversionBoundMs))
        delete m_thread;
    else
        qWarning() << "AVI conversion still running at exit:" << m_target;
}

bool CAviConversion::start(const QString& source, const QString& target)
{
    if (m_thread != nullptr)
        return false;
    m_target = target;
    CGlobalLogic* logic = CGlobalLogic::Instance();
    m_thread = QThread::create(
        [this, logic, source, target] { m_bOk = logic->ChangedRecordFormH264ToAVI(source, target) == 1; });
    connect(m_thread, &QThread::finished, this, &CAviConversion::onThreadFinished);
    m_thread->start();
    return true;
}

bool CAviConversion::isRunning() const
{
    return m_thread != nullptr;
}

void CAviConversion::onThreadFinished()
{
    if (!m_thread->wait(kThreadEndMs)) {
        qWarning() << "AVI conversion thread did not end:" << m_target;
        return;
    }
    delete m_thread;
    m_thread = nullptr;
    emit finished(m_bOk, m_target);
}
