/*
 * Counts seconds down with a QObject timer and shows the rest in a label. start() arms the timer,
 * each tick lowers _curTime, and the tick that reaches zero hides the box and emits sig_timeout.
 * stop() and Cancel end the count without that signal. A _timerid of 0 means that no timer runs.
 */
#include "mainwnd/CWaitingWidget.h"

#include "kit/CenterOnDesktop.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimerEvent>
#include <QToolButton>

namespace {
constexpr int kWaitingWidgetTickMs = 1000;
} // namespace

CWaitingWidget::CWaitingWidget(int time, const QString& content, QWidget* parent)
    : QDialog(parent, Qt::FramelessWindowHint), m_content(new QLabel(content, this)),
      m_timer(new QLabel(this)), m_cancel(new QToolButton(this)), _time(time), _curTime(time)
{
    setObjectName(QStringLiteral("CWaitingWidget"));
    resize(478, 68);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    // The message stays on one line and the box grows to show it whole: a wrapped label's height is
    // not part of the layout's least size, so its second line was cut.
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    m_content->setObjectName(QStringLiteral("labelContent"));
    m_content->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_timer->setObjectName(QStringLiteral("labelTimer"));
    m_cancel->setObjectName(QStringLiteral("NormalFunctionToolButton"));
    m_cancel->setText(tr("Cancel"));
    m_cancel->setMinimumSize(80, 25);
    auto* line = new QHBoxLayout;
    line->addStretch();
    line->addWidget(m_cancel);
    line->addStretch();
    grid->addWidget(m_content, 0, 0, 1, 2);
    grid->addWidget(m_timer, 0, 2);
    grid->addLayout(line, 1, 0, 1, 3);
    showTime();
    centerOnDesktop(this);
    connect(m_cancel, &QToolButton::clicked, this, &CWaitingWidget::onCancel);
}

void CWaitingWidget::setContent(const QString& text)
{
    m_content->setText(text);
}

QString CWaitingWidget::timerText() const
{
    return m_timer->text();
}

void CWaitingWidget::showTime()
{
    m_timer->setText(tr("%1 s").arg(_curTime));
}

bool CWaitingWidget::start()
{
    // A running timer is killed first: its id is about to be overwritten, and nothing could stop
    // it afterwards.
    if (_timerid != 0)
        killTimer(_timerid);
    _curTime = _time;
    _timerid = startTimer(kWaitingWidgetTickMs);
    return true;
}

bool CWaitingWidget::stop()
{
    if (_timerid != 0)
        killTimer(_timerid);
    _timerid = 0;
    _curTime = 0;
    return true;
}

void CWaitingWidget::onCancel()
{
    stop();
    hide();
}

void CWaitingWidget::timerEvent(QTimerEvent* event)
{
    // Timers that are not the countdown's belong to the base class.
    if (event->timerId() != _timerid)
        return QDialog::timerEvent(event);
    --_curTime;
    showTime();
    // With a time of 3 the ticks show 2, 1 and 0, and the third ends the count. The timer is
    // cleared before the signal, so a slot may call start() again; hide() also ends a running
    // exec().
    if (_curTime <= 0) {
        killTimer(_timerid);
        _timerid = 0;
        hide();
        emit sig_timeout();
    }
}
