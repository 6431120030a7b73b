#pragma once

#include <QFrame>
#include <QList>

class CColorControlWidget;
class CPtzCtrlPanel;
class QAction;
class QPropertyAnimation;

// A narrow bar of checkable actions docked to the right edge of its host. It fades and shrinks to a
// strip when the pointer leaves it. Its two actions show the PTZ and colour panels that all bars share.
class SideBar : public QFrame
{
    Q_OBJECT
    Q_PROPERTY(float fader READ fader WRITE setFader)
public:
    explicit SideBar(QWidget* parent = nullptr);
    ~SideBar() override;

    float fader() const { return m_fader; }
    void setFader(float value);
    // Makes the widget the host the bar docks to, and raises the bar.
    void setPiker(QWidget* host);
    void setFloating(bool floating) { m_bFloating = floating; }
    bool isShrunk() const { return m_bShrink; }
    bool isBlank() const { return !m_bVisible; }
    // Resizes the bar to its size hint at the host's right edge, vertically centred.
    void activeMove();

    QList<QAction*> actions() const { return _actions; }
    static CPtzCtrlPanel* ptzPanel() { return m_ptzContral; }
    static CColorControlWidget* colorPanel() { return m_colorContral; }

    QSize sizeHint() const override;

signals:
    void itemPressed(QAction* action);
    void itemClicked(QAction* action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QAction* addAction(const QString& text);
    QAction* actionAt(const QPoint& at) const;
    QRect actionRect(int index) const;
    void onToggled(QAction* action, bool checked);
    void expand();
    void onFaded();

    float m_fader = 1.0F;
    QList<QAction*> _actions;
    QAction* _pressedAction = nullptr;
    QAction* _checkedAction = nullptr;
    QWidget* m_activer = nullptr;
    int m_nShrinkWidth = 12;
    bool m_bFloating = false;
    bool m_bShrink = true;
    bool m_bVisible = true;
    QPropertyAnimation* m_animation;

    // One pair of panels for every bar: made with the first bar, released with the last.
    static CPtzCtrlPanel* m_ptzContral;
    static CColorControlWidget* m_colorContral;
    static int s_nBars;
};
