/*
 * Pairs a tool button that carries a fade level as a Qt property with a bar that keeps such
 * buttons in a horizontal layout. The bar takes its buttons by way of QAction objects.
 */
#pragma once

#include <QToolButton>
#include <QWidget>

class QAction;
class QHBoxLayout;

// A large tool button whose hover highlight fades in and out.
class FancyToolButton : public QToolButton
{
    Q_OBJECT
    Q_PROPERTY(float fader READ fader WRITE setFader)
public:
    explicit FancyToolButton(QWidget* parent = nullptr);

    float fader() const { return m_fader; }
    void setFader(float value);
    void forceVisible(bool visible);

    QSize sizeHint() const override;
    // Set far below a usual button size, so a layout short of room may squeeze the button down to
    // 8 by 8 pixels.
    QSize minimumSizeHint() const override { return QSize(8, 8); }

public slots:
    void actionChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void fadeTo(float value);

    float m_fader = 0;
    bool m_hasForceVisible = false;
};

// A row of fancy tool buttons, one per action.
class FancyActionBar : public QWidget
{
    Q_OBJECT
public:
    explicit FancyActionBar(QWidget* parent = nullptr);

    void insertAction(int index, QAction* action);
    void addProjectSelector(QAction* action);
    QHBoxLayout* actionsLayout() const { return m_actionsLayout; }
    // Unlike its buttons, the bar asks layouts never to shrink it below its size hint.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    // Left empty so that the bar draws nothing of its own; the child buttons paint themselves.
    void paintEvent(QPaintEvent*) override {}

private:
    FancyToolButton* buttonFor(QAction* action);

    QHBoxLayout* m_actionsLayout;
};
