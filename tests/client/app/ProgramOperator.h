#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

class CDesktopInfoTipWidget;
class CKorviMainWidget;

constexpr int kPollMs = 20;
// The status pass runs every 30 seconds; a step waits longer than one pause.
constexpr qint64 kStepBoundMs = 75000;

// The operator at the program's keyboard: steps run in order, each once its condition holds.
class Operator : public QObject
{
public:
    struct Step
    {
        const char* what;
        std::function<bool()> ready;
        std::function<void()> act;
    };

    Operator(QList<Step> steps, QString* failed);

private:
    void poll();

    QList<Step> m_steps;
    QString* m_failed;
    QElapsedTimer m_clock;
};

// The program's main window once shown, and its alarm tip once shown.
CKorviMainWidget* mainWindow();
CDesktopInfoTipWidget* shownTip();

// Runs the program as its main does while the operator takes the steps; what the operator waited for in
// vain, or nothing.
QString RunProgram(const QList<Operator::Step>& steps);

// The administrator's login, with what to do just before the operator accepts it.
Operator::Step LoginStep(const std::function<void()>& beforeAccept = {});
// The close asks first; "Yes" confirms it.
QList<Operator::Step> CloseSteps();
