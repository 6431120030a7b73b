#pragma once

#include <QToolButton>

// A tool button that carries one PTZ command: a left press starts the command, the release ends it,
// wherever the pointer is then.
class CCommandButton : public QToolButton
{
    Q_OBJECT
public:
    explicit CCommandButton(QWidget* parent);

    void setCommand(int command) { m_nCommand = command; }
    int command() const { return m_nCommand; }

signals:
    void clicked(int command, int pressed);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int m_nCommand = 0;
};
