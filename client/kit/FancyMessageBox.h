#pragma once

#include <QLabel>

#include <atomic>

class QGraphicsOpacityEffect;
class QPropertyAnimation;

// The process-wide toast: fades in, stays and fades out within three seconds, never takes input. It
// shows over the window the operator is looking at.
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
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void init();
    // Over the window the operator is looking at, on its screen.
    void placeOverOwner();
    static QFont toastFont();
    static bool onGuiThread();
    // Hands the text to the GUI thread without waiting, creating the toast there when needed.
    static void postToGuiThread(const QString& text);

    QGraphicsOpacityEffect* m_effect = nullptr;
    QPropertyAnimation* m_anim = nullptr;

    static std::atomic<FancyMessageBox*> s_instance;
};
