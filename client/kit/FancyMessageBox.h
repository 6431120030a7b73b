#pragma once

#include <QLabel>

#include <atomic>

class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QTimer;

// The process-wide toast: fades in and stays until the operator's next action (a key or a button
// pressed anywhere in the program, or the pointer brought over it), then fades out; it never takes
// input. It shows over the window the
// operator is looking at, or next to the field it speaks of, stacked with that window.
// It lives on the GUI thread; showMessage and showMessageQueued may be called from any thread.
class FancyMessageBox : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(double opacity READ opacity WRITE setOpacity)
public:
    explicit FancyMessageBox(QWidget* parent = nullptr);
    FancyMessageBox(const QString& text, QWidget* parent = nullptr);

    // GUI thread only.
    static FancyMessageBox* Instance();
    static void UnInstance();

    static void showMessage(const QString& text);
    // GUI thread only: the toast just below the field (above it where the screen ends).
    static void showMessageBeside(QWidget* field, const QString& text);
    static void showMessageQueued(const QString& text);

    void emit_message(const QString& text);
    void show();

    double opacity() const;
    void setOpacity(double opacity);

signals:
    void signal_message(const QString& text);

public slots:
    void slot_message(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void init();
    // Over the window the operator is looking at, on its screen.
    void placeOverOwner();
    void placeBeside(const QWidget* field);
    // Stacks the toast with the window it shows over.
    void stackOver(QWidget* owner);
    void setMessage(const QString& text);
    void fadeOut();
    void givePointerWay();
    static QFont toastFont();
    static bool onGuiThread();
    // Hands the text to the GUI thread without waiting, creating the toast there when needed.
    static void postToGuiThread(const QString& text);

    QGraphicsOpacityEffect* m_effect = nullptr;
    QPropertyAnimation* m_anim = nullptr;
    QPropertyAnimation* m_fadeOut = nullptr;
    // Counts the showings, so that a later one's watch is not started by an earlier one.
    quint64 m_shown = 0;
    QTimer* m_pointerWatch = nullptr;
    QPoint m_pointerAtShow;
    bool m_raiseWhenMapped = false;

    static std::atomic<FancyMessageBox*> s_instance;
};
