#pragma once

#include "core/SystemSample.h"

#include <QElapsedTimer>
#include <QWidget>

class QLabel;

// How much processor time Korvi and the whole machine use and how much memory Korvi holds, refreshed
// once a second; a high value turns red.
class CSystemState : public QWidget
{
    Q_OBJECT

public:
    explicit CSystemState(QWidget* parent = nullptr);

    QString GetAppCpuState();
    QString GetComputerCpuState();
    QString GetMemoryState();

    // Shows a percentage: red from 90 on; a value outside 0 to 100 leaves the label as it was.
    static void ShowCpuValue(QLabel* label, int value);
    // Shows a resident size: red from 1024 MB on; an unknown size empties the label.
    static void ShowMemoryValue(QLabel* label, std::optional<qint64> bytes);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    int GetProcessCpuPercent(qint64 elapsedMs);

    QLabel* m_pAppCpuState = nullptr;
    QLabel* m_pComputerCpuState = nullptr;
    QLabel* m_pMemoryState = nullptr;
    int m_nTimerId = 0;
    QElapsedTimer m_oldTick;
    qint64 m_oldProcessTime = 0;
    int m_nCpuCount = 0;
    SystemSample::CpuTimes m_oldMachineTimes;
};
