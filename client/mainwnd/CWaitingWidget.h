#pragma once

#include <QDialog>

class QLabel;
class QToolButton;

// A countdown: a message, the seconds left and "Cancel". At zero it hides and emits sig_timeout.
class CWaitingWidget : public QDialog
{
    Q_OBJECT
public:
    CWaitingWidget(int time, const QString& content, QWidget* parent);

    void setContent(const QString& text);
    bool start();
    bool stop();
    QString timerText() const;
    QToolButton* cancelButton() const { return m_cancel; }

signals:
    void sig_timeout();

public slots:
    void onCancel();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void showTime();

    QLabel* m_content;
    QLabel* m_timer;
    QToolButton* m_cancel;
    int _time;
    int _curTime;
    int _timerid = 0;
};
