/*
 * Drives the real program from inside its own event loop. RunProgram starts KorviMain with a
 * callback that creates an Operator, whose timer polls the first remaining step and performs it
 * once its condition holds. A step that waits too long is named in the caller's string and ends
 * the program. LoginStep and CloseSteps supply the steps that scenarios share.
 */
#include "ProgramOperator.h"

#include "app/CFuncWidgetManager.h"
#include "app/KorviMain.h"
#include "kit/FunctionWidget.h"
#include "mainwnd/CDesktopInfoTipWidget.h"
#include "mainwnd/CKorviMainWidget.h"
#include "mainwnd/CLoginDlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Needs a live QApplication, which owns the operator and so deletes it. The string behind failed
// must outlive the polling.
Operator::Operator(QList<Step> steps, QString* failed)
    : QObject(qApp), m_steps(std::move(steps)), m_failed(failed)
{
    auto* timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &Operator::poll);
    timer->start(kPollMs);
    m_clock.start();
}

void Operator::poll()
{
    if (m_steps.isEmpty())
        return;
    if (m_steps.first().ready()) {
        // The step leaves the list before it acts, so it acts once. The clock restarts afterwards,
        // so the time spent acting doesn't count against the next step.
        const Step step = m_steps.takeFirst();
        step.act();
        m_clock.restart();
        return;
    }
    if (m_clock.elapsed() < kStepBoundMs)
        return;
    *m_failed = QString::fromLatin1(m_steps.first().what);
    // With the list empty, further timeouts do nothing while the program winds down.
    m_steps.clear();
    QCoreApplication::exit(1);
}

CKorviMainWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<CKorviMainWidget*>(w);
        if (window != nullptr && window->isVisible())
            return window;
    }
    return nullptr;
}

CDesktopInfoTipWidget* shownTip()
{
    if (!CFuncWidgetManager::hasFuncWidget(Widget_DesktopAlarmTip))
        return nullptr;
    auto* tip = qobject_cast<CDesktopInfoTipWidget*>(
        CFuncWidgetManager::Instance()->getFuncWidget(Widget_DesktopAlarmTip));
    return tip != nullptr && tip->isVisible() ? tip : nullptr;
}

QString RunProgram(const QList<Operator::Step>& steps)
{
    QString failed;
    char name[] = "korvi-startup-test";
    char* argv[] = {name, nullptr};
    int argc = 1;
    KorviMain(argc, argv, [&] { new Operator(steps, &failed); });
    return failed;
}

Operator::Step LoginStep(const std::function<void()>& beforeAccept)
{
    return {"the login dialog",
            [] { return qobject_cast<CLoginDlg*>(QApplication::activeModalWidget()) != nullptr; },
            [beforeAccept] {
                auto* login = qobject_cast<CLoginDlg*>(QApplication::activeModalWidget());
                QTest::keyClicks(login->passwordEdit(), QStringLiteral("qorvu"));
                if (beforeAccept)
                    beforeAccept();
                login->acceptButton()->click();
            }};
}

QList<Operator::Step> CloseSteps()
{
    return {{"the close", [] { return true; },
             [] { QTimer::singleShot(0, qApp, [] { mainWindow()->close(); }); }},
            {"the close question", [] { return QApplication::activeModalWidget() != nullptr; },
             [] {
                 for (QAbstractButton* b :
                      QApplication::activeModalWidget()->findChildren<QAbstractButton*>())
                     if (b->text() == QStringLiteral("Yes") && b->isVisible())
                         b->click();
             }}};
}
