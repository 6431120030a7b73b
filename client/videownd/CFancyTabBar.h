#pragma once

#include <QFrame>

class QPropertyAnimation;

// An empty strip at the right edge of its host that expands under the pointer and fades back to a
// narrow arrow when the pointer leaves.
class CFancyTabBar : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(float fader READ fader WRITE setFader)
public:
    explicit CFancyTabBar(QWidget* parent = nullptr);

    float fader() const { return m_fader; }
    void setFader(float value);
    // Records the host; a docked strip becomes its child, a floating one goes to its top-right corner.
    void setParent(QWidget* host);
    void setFloating(bool floating) { m_bFloating = floating; }
    bool isShrunk() const { return m_bShrink; }

signals:
    void mouseEnter();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void onFaded();

    float m_fader = 1.0F;
    QWidget* m_activer = nullptr;
    int m_nShrinkWidth = 12;
    bool m_bFloating = false;
    bool m_bShrink = true;
    QPropertyAnimation* m_animation;
};
