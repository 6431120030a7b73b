#pragma once

#include <QToolButton>

// The preview of a tour project's window layout: the split lines of its window count.
class CTourNodeWnd : public QToolButton
{
    Q_OBJECT

public:
    explicit CTourNodeWnd(QWidget* parent = nullptr);

    void setWindowMode(int count);
    int windowMode() const { return m_nWndMode; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_nWndMode = 4;
};
