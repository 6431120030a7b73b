#pragma once

#include <QDialog>
#include <QFrame>

// The floating box window of a shaded dialog.
class CWindow : public QFrame
{
    Q_OBJECT
public:
    explicit CWindow(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A half-transparent shade with a rounded box window floating centred over it.
class CFancyDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CFancyDialog(QWidget* parent = nullptr);

    CWindow* box() const { return m_box; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    CWindow* m_box;
};
