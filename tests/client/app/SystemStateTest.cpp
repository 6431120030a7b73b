/*
 * Checks the CPU and memory readings in two layers. Plain tests feed literal /proc texts and
 * counter values to the sampling functions, where unusable input gives an empty result or -1.
 * Widget tests then give values to the label painters and wait for a live CSystemState to show
 * this process.
 */
#include "core/SystemSample.h"
#include "kit/CSystemState.h"

#include "TempHome.h"
#include "WidgetTestKit.h"

#include <QLabel>

using namespace SystemSample;

TEST(SystemSample, ParsesProcTexts)
{
    // A command name with spaces and a parenthesis must not shift the fields.
    const QByteArray stat =
        "4242 (Kor vi) x) S 1 4242 4242 0 -1 4194560 900 0 0 0 250 50 0 0 20 0 9 0 100 1 1";
    // The fields are counted from the last closing parenthesis: 250 user and 50 system ticks make
    // 300, and at 100 ticks a second that is 3000 ms.
    EXPECT_EQ(ProcessCpuMs(stat, 100), 3000);
    EXPECT_EQ(ProcessCpuMs(stat, 0), std::nullopt);
    EXPECT_EQ(ProcessCpuMs("4242 (Korvi) S 1 2", 100), std::nullopt);
    EXPECT_EQ(ProcessCpuMs("no name here", 100), std::nullopt);

    // Waiting for I/O counts as idle: 800 + 40 = 840. The total is the sum of the row, 1000. The
    // cpu0 row must not be taken for the whole machine.
    const std::optional<CpuTimes> times =
        MachineCpuTimes("cpu  100 5 50 800 40 3 2 0 0 0\ncpu0 50 2 25 400 20 1 1 0 0 0\n");
    ASSERT_TRUE(times.has_value());
    EXPECT_EQ(times->idle, 840);
    EXPECT_EQ(times->total, 1000);
    EXPECT_EQ(MachineCpuTimes("cpu0 1 2 3 4 5 6 7 8\n"), std::nullopt);
    EXPECT_EQ(MachineCpuTimes("cpu 1 2 3\n"), std::nullopt);

    EXPECT_EQ(ResidentBytes("Name:\tKorvi\nVmRSS:\t  2048 kB\nVmSwap: 0 kB\n"), 2048 * 1024);
    EXPECT_EQ(ResidentBytes("Name:\tKorvi\n"), std::nullopt);
    // The real files of this process read.
    EXPECT_TRUE(ProcessCpuMs(ReadProcFile("/proc/self/stat"), 100).has_value());
    EXPECT_TRUE(MachineCpuTimes(ReadProcFile("/proc/stat")).has_value());
    EXPECT_GT(ResidentBytes(ReadProcFile("/proc/self/status")).value_or(0), 0);
}

TEST(SystemSample, Percentages)
{
    struct SCase
    {
        qint64 processMs;
        qint64 elapsedMs;
        int cpus;
        int percent;
    };
    // 1000 ms of work in 1000 ms over 4 processors is 25. A share above 100, here 400, gives 0,
    // and no elapsed time gives -1.
    const SCase cases[] = {
        {1000, 1000, 4, 25}, {1000, 1000, 1, 100}, {4000, 1000, 1, 0}, {0, 1000, 8, 0}, {10, 0, 4, -1},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ProcessCpuPercent(c.processMs, c.elapsedMs, c.cpus), c.percent) << c.processMs;
    // Between the samples the total grows by 100 and idle by 70, so 30 were busy. Equal samples
    // leave nothing to divide by.
    EXPECT_EQ(MachineCpuPercent({800, 1000}, {870, 1100}), 30);
    EXPECT_EQ(MachineCpuPercent({800, 1000}, {800, 1000}), -1);
}

class SystemStateWidget : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        WidgetTestKit::ensureApp();
    }
};

TEST_F(SystemStateWidget, ValuesTurnRedAtTheirLimits)
{
    QLabel label;
    const auto colour = [&] { return label.palette().color(QPalette::WindowText); };
    // The limit itself is red. The closing 0 proves that the colour goes back to black.
    const std::pair<int, QColor> cpu[] = {{89, Qt::black}, {90, QColor(255, 0, 0)}, {0, Qt::black}};
    for (const auto& [value, expected] : cpu) {
        CSystemState::ShowCpuValue(&label, value);
        EXPECT_EQ(label.text(), QStringLiteral("   %1%").arg(value));
        EXPECT_EQ(colour(), expected) << value;
    }
    CSystemState::ShowCpuValue(&label, -1);
    EXPECT_EQ(label.text(), "   0%") << "a failed sample keeps the text";

    const qint64 mb = 1024 * 1024;
    const std::pair<qint64, QColor> memory[] = {{1023 * mb, Qt::black}, {1024 * mb, QColor(255, 0, 0)}};
    for (const auto& [bytes, expected] : memory) {
        CSystemState::ShowMemoryValue(&label, bytes);
        EXPECT_EQ(label.text(), QStringLiteral("   %1MB").arg(bytes / mb));
        EXPECT_EQ(colour(), expected) << bytes;
    }
    CSystemState::ShowMemoryValue(&label, std::nullopt);
    EXPECT_TRUE(label.text().isEmpty());
}

TEST_F(SystemStateWidget, RefreshShowsThisProcess)
{
    CSystemState state;
    EXPECT_EQ(state.size(), QSize(210, 65));
    // The labels are told apart by position, so a label added or reordered in the widget moves
    // these indexes.
    const QList<QLabel*> labels = state.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 6);
    EXPECT_TRUE(labels[3]->text().endsWith("CPU: "));
    ASSERT_TRUE(WidgetTestKit::waitForGui([&] { return labels[2]->text().endsWith("MB"); }));
    EXPECT_TRUE(state.GetMemoryState().startsWith("   "));
    // A machine percentage needs two samples, so it may still be empty here.
    EXPECT_TRUE(state.GetComputerCpuState().isEmpty() || state.GetComputerCpuState().endsWith('%'));
}
