/*
 * Tests the crash reporter at three levels: the report text built from its arguments, the dialog
 * that shows it, and the program started as a process. The dialog tests run in a temporary home
 * and replace Qt's message handler with Capture(), because the dialog's report and its restart
 * notice come out as debug lines. What a button click did is then read from g_debugLines.
 */
#include "Zodrel.h"
#include "ZodrelReport.h"

#include "TempHome.h"
#include "WaitFor.h"
#include "WidgetTestKit.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <memory>

namespace {

const QString kHead = QStringLiteral("App Version Info  ******************************************\n");
const QString kException = QStringLiteral("Exception Info  ********************************************\n");

QStringList g_debugLines;

void Capture(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtDebugMsg)
        g_debugLines << text;
}

class ZodrelDialog : public TempHome
{
protected:
    void SetUp() override
    {
        TempHome::SetUp();
        WidgetTestKit::ensureApp();
        m_dialog = std::make_unique<Zodrel>();
        g_debugLines.clear();
        // Installed after the dialog is built and the list cleared, so each test starts with no
        // lines of its own or an earlier test's.
        qInstallMessageHandler(&Capture);
    }

    void TearDown() override
    {
        // The dialog goes while its home and the handler are still in place; a null handler then
        // brings back Qt's default one.
        m_dialog.reset();
        qInstallMessageHandler(nullptr);
        TempHome::TearDown();
    }

    // Null when the dialog has no child of that name and type.
    template <typename T> T* child(const char* name) { return m_dialog->findChild<T*>(QLatin1String(name)); }

    // Widgets need the application, which SetUp makes.
    std::unique_ptr<Zodrel> m_dialog;
};

} // namespace

TEST(ZodrelReport, LinesFollowTheGivenArguments)
{
    const QStringList seven{"/opt/korvi/Korvi",
                            "Korvi",
                            "20",
                            "V2.1.3.4.5",
                            "5",
                            "20260203",
                            "Exception Code:0xb\nException Address:0x4011\nParam:0x0"};
    struct SCase
    {
        qsizetype count;
        QString report;
    };
    // Three arguments are too few and give an empty report. From four on each further argument
    // adds its line, while the second, "Korvi", never appears. The seventh goes below the
    // exception heading instead of into the version block.
    const SCase cases[] = {
        {3, QString()},
        {4, kHead + "/opt/korvi/Korvi\n20\nV2.1.3.4.5\n\n" + kException},
        {5, kHead + "/opt/korvi/Korvi\n20\nV2.1.3.4.5\n5\n\n" + kException},
        {6, kHead + "/opt/korvi/Korvi\n20\nV2.1.3.4.5\n5\n20260203\n\n" + kException},
        {7, kHead + "/opt/korvi/Korvi\n20\nV2.1.3.4.5\n5\n20260203\n\n" + kException + seven[6] + "\n"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ZodrelReportText(seven.first(c.count)), c.report) << c.count;
    // An empty exception text still gives its line.
    EXPECT_TRUE(ZodrelReportText(seven.first(6) << QString()).endsWith(kException + "\n"));
}

TEST_F(ZodrelDialog, DescriptionShowsWithTheBoxAndTheReportIsWrittenOnlyWhenChecked)
{
    const QString report = kHead + "x\n\n" + kException;
    m_dialog->setAppFatalInfo(QStringLiteral("/nonexistent"), report);
    m_dialog->show();
    auto* box = child<QCheckBox>("checkBoxSendReport");
    auto* description = child<QTextEdit>("textEditDescription");
    ASSERT_TRUE(box && description);
    EXPECT_EQ(child<QTextEdit>("textEditErrorCode")->toPlainText(), report);
    EXPECT_FALSE(description->isVisible());
    // Percent signs and placeholders show whether the text is ever used as a format: it must come
    // out unchanged.
    description->setPlainText(QStringLiteral("clicked 100% then %1 %s"));
    // Showing, hiding and showing again proves that hiding the field does not lose what was typed.
    const bool shown[] = {true, false, true};
    for (const bool checked : shown) {
        box->setChecked(checked);
        EXPECT_EQ(description->isVisible(), checked);
        EXPECT_EQ(description->toPlainText(), "clicked 100% then %1 %s");
    }

    // The description still holds text here, so the empty debug list shows that the box alone
    // decides.
    box->setChecked(false);
    child<QPushButton>("pushButtonCancel")->click();
    EXPECT_TRUE(g_debugLines.isEmpty()) << g_debugLines.join('|').toStdString();
    EXPECT_FALSE(m_dialog->isVisible());

    m_dialog->show();
    box->setChecked(true);
    child<QPushButton>("pushButtonCancel")->click();
    // Exactly one line is expected: the report, a line feed and the description.
    EXPECT_EQ(g_debugLines, (QStringList{report + "\nclicked 100% then %1 %s"}));
    EXPECT_FALSE(m_dialog->isVisible());
}

TEST_F(ZodrelDialog, RestartStartsTheTargetWithoutArguments)
{
    m_dialog->setAppFatalInfo(QStringLiteral(RECORDER), kHead);
    m_dialog->show();
    child<QPushButton>("pushButtonRestartApp")->click();
    const QString recorded = home() + QStringLiteral("/zodrel-args");
    // The target is a process of its own, so its file is awaited, with a wide bound for a slow
    // start.
    ASSERT_TRUE(WaitFor([&] { return QFileInfo::exists(recorded); }, std::chrono::seconds(60)));
    QFile file(recorded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // An empty file stands for a start without arguments.
    EXPECT_TRUE(file.readAll().isEmpty());
    // RECORDER has to be a string literal, as it is joined to the text before it at compile time.
    EXPECT_EQ(g_debugLines, (QStringList{"restart app :" RECORDER}));
    EXPECT_FALSE(m_dialog->isVisible());
}

TEST(ZodrelProgram, FewerThanFourArgumentsEndAtOnce)
{
    QProcess zodrel;
    zodrel.start(QStringLiteral(ZODREL), {"/opt/korvi/Korvi", "Korvi", "20"});
    ASSERT_TRUE(zodrel.waitForFinished(60000));
    // A normal exit with a code other than 0 tells a refusal from a crash.
    EXPECT_EQ(zodrel.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(zodrel.exitCode(), 0);
}
