/*
 * A one-second timer reads the kernel's /proc files and writes three labels. Processor use is a
 * difference between two readings, so the constructor takes the first one before it starts the
 * timer, and each successful reading becomes the base of the next. The Get methods are public and
 * do this work themselves: a call to a processor one between two ticks also moves its base and
 * shortens the next interval.
 */
#include "kit/CSystemState.h"

#include "core/CAppVersionInfo.h"

#include <QGridLayout>
#include <QLabel>
#include <QTimerEvent>

#include <thread>

#include <unistd.h>

namespace {

constexpr int kWidth = 210;
constexpr int kSystemStateHeight = 65;
constexpr int kLabelHeight = 18;
constexpr int kRefreshMs = 1000;
constexpr int kHighCpu = 90;
constexpr qint64 kHighMemory = 1024LL * 1024 * 1024;
constexpr qint64 kBytesPerMB = 1024 * 1024;

void SetTextColour(QLabel* label, const QColor& text)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, text);
    label->setPalette(palette);
}

QLabel* MakeLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedHeight(kLabelHeight);
    SetTextColour(label, Qt::black);
    return label;
}

// The kernel counts processor time in clock ticks, whose rate per second sysconf supplies for the
// conversion.
std::optional<qint64> OwnCpuMs()
{
    return SystemSample::ProcessCpuMs(SystemSample::ReadProcFile("/proc/self/stat"), ::sysconf(_SC_CLK_TCK));
}

std::optional<SystemSample::CpuTimes> MachineTimes()
{
    return SystemSample::MachineCpuTimes(SystemSample::ReadProcFile("/proc/stat"));
}

} // namespace

CSystemState::CSystemState(QWidget* parent) : QWidget(parent)
{
    setFixedSize(kWidth, kSystemStateHeight);
    m_pAppCpuState = MakeLabel(QString(), this);
    m_pComputerCpuState = MakeLabel(QString(), this);
    m_pMemoryState = MakeLabel(QString(), this);
    const QString appName =
        CAppVersionInfo::ReadVersionFile(CAppVersionInfo::VersionFilePath(), QStringLiteral("info"))
            .strAppName;
    auto* layout = new QGridLayout(this);
    layout->setSpacing(0);
    layout->addWidget(MakeLabel(appName + QStringLiteral(" ") + tr("CPU: "), this), 0, 0);
    layout->addWidget(m_pAppCpuState, 0, 1);
    layout->addWidget(MakeLabel(tr("All CPUs: "), this), 1, 0);
    layout->addWidget(m_pComputerCpuState, 1, 1);
    layout->addWidget(MakeLabel(tr("Memory: "), this), 2, 0);
    layout->addWidget(m_pMemoryState, 2, 1);

    m_oldTick.start();
    // A reading that fails here leaves zero as the base.
    m_oldMachineTimes = MachineTimes().value_or(SystemSample::CpuTimes{});
    m_oldProcessTime = OwnCpuMs().value_or(0);
    m_nTimerId = startTimer(kRefreshMs);
}

void CSystemState::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_nTimerId)
        return;
    GetAppCpuState();
    GetComputerCpuState();
    GetMemoryState();
}

void CSystemState::ShowCpuValue(QLabel* label, int value)
{
    // Also drops the -1 of a failed process reading, so the last good figure stays.
    if (value < 0 || value > 100)
        return;
    SetTextColour(label, value >= kHighCpu ? QColor(255, 0, 0) : QColor(Qt::black));
    label->setText(QStringLiteral("   %1%").arg(value));
}

void CSystemState::ShowMemoryValue(QLabel* label, std::optional<qint64> bytes)
{
    if (!bytes) {
        label->setText(QString());
        return;
    }
    SetTextColour(label, *bytes >= kHighMemory ? QColor(255, 0, 0) : QColor(Qt::black));
    // Whole megabytes, rounded down: one byte under the 1024 MB limit shows as 1023MB in black.
    label->setText(QStringLiteral("   %1MB").arg(*bytes / kBytesPerMB));
}

int CSystemState::GetProcessCpuPercent(qint64 elapsedMs)
{
    const std::optional<qint64> total = OwnCpuMs();
    if (!total)
        return -1;
    const qint64 used = *total - m_oldProcessTime;
    m_oldProcessTime = *total;
    return SystemSample::ProcessCpuPercent(used, elapsedMs, m_nCpuCount);
}

QString CSystemState::GetAppCpuState()
{
    // The standard lets this be 0 when the number is unknown.
    m_nCpuCount = static_cast<int>(std::thread::hardware_concurrency());
    // The time since the last reading is measured, not taken as kRefreshMs, so a tick that comes
    // after 1250 ms is reckoned over 1250.
    const qint64 elapsed = m_oldTick.restart();
    ShowCpuValue(m_pAppCpuState, GetProcessCpuPercent(elapsed));
    return m_pAppCpuState->text();
}

QString CSystemState::GetComputerCpuState()
{
    const std::optional<SystemSample::CpuTimes> now = MachineTimes();
    // A failed reading keeps the base as well as the label, so the next difference spans both
    // intervals.
    if (now) {
        ShowCpuValue(m_pComputerCpuState, SystemSample::MachineCpuPercent(m_oldMachineTimes, *now));
        m_oldMachineTimes = *now;
    }
    return m_pComputerCpuState->text();
}

QString CSystemState::GetMemoryState()
{
    ShowMemoryValue(m_pMemoryState,
                    SystemSample::ResidentBytes(SystemSample::ReadProcFile("/proc/self/status")));
    return m_pMemoryState->text();
}
