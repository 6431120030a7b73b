#pragma once

#include <QToolButton>

// A borderless button whose picture fades in and out.
class IconButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(float fader READ fader WRITE setFader)
public:
    explicit IconButton(QWidget* parent = nullptr);

    float fader() const { return m_fader; }
    void setFader(float value);
    void animateShow(bool bVisible);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    float m_fader = 0;
};
