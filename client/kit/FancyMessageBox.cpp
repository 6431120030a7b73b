#include "kit/FancyMessageBox.h"

#include "kit/CStyleManager.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QThread>

namespace {
// Fades in for the first 40 %, stays until 90 % and fades out in the rest.
constexpr int kCycleMs = 3000;
constexpr qreal kFadeInEnd = 0.4;
constexpr qreal kFadeOutStart = 0.9;
constexpr int kHeight = 50;
constexpr int kTextPadding = 20;
constexpr int kMessageFontPointSize = 10;
// The toast stands centred across its window, a quarter down, clear of a question centred there.
constexpr int kHeightShare = 4;

bool isToastOwner(const QWidget* widget, const QWidget* toast)
{
    if (widget == nullptr || widget == toast || !widget->isVisible() || widget->isMinimized())
        return false;
    const Qt::WindowType type = widget->windowType();
    return type == Qt::Window || type == Qt::Dialog;
}

// The window the operator is looking at: the open question, the active window, else the program's
// first shown window.
QWidget* toastOwner(const QWidget* toast)
{
    if (QWidget* modal = QApplication::activeModalWidget(); isToastOwner(modal, toast))
        return modal;
    if (QWidget* active = QApplication::activeWindow(); isToastOwner(active, toast))
        return active;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (isToastOwner(window, toast))
            return window;
    }
    return nullptr;
}
} // namespace

std::atomic<FancyMessageBox*> FancyMessageBox::s_instance{nullptr};

FancyMessageBox::FancyMessageBox(QWidget* parent) : QLabel(parent)
{
    init();
}

FancyMessageBox::FancyMessageBox(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    init();
}

void FancyMessageBox::init()
{
    // Focus stays with the window the operator types into, an open question included.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(kHeight);

    m_effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_effect);

    m_anim = new QPropertyAnimation(this, "opacity", this);
    m_anim->setDuration(kCycleMs);
    m_anim->setStartValue(0.0);
    m_anim->setKeyValueAt(kFadeInEnd, 1.0);
    m_anim->setKeyValueAt(kFadeOutStart, 1.0);
    m_anim->setEndValue(0.0);
    connect(m_anim, &QPropertyAnimation::finished, this, &QWidget::hide);

    connect(this, &FancyMessageBox::signal_message, this, &FancyMessageBox::slot_message);
}

FancyMessageBox* FancyMessageBox::Instance()
{
    FancyMessageBox* instance = s_instance.load();
    if (instance == nullptr) {
        instance = new FancyMessageBox();
        s_instance.store(instance);
    }
    return instance;
}

void FancyMessageBox::UnInstance()
{
    delete s_instance.exchange(nullptr);
}

bool FancyMessageBox::onGuiThread()
{
    return qApp != nullptr && QThread::currentThread() == qApp->thread();
}

void FancyMessageBox::postToGuiThread(const QString& text)
{
    if (FancyMessageBox* instance = s_instance.load()) {
        emit instance->signal_message(text);
        return;
    }
    QMetaObject::invokeMethod(
        qApp, [text] { Instance()->slot_message(text); }, Qt::QueuedConnection);
}

void FancyMessageBox::showMessage(const QString& text)
{
    if (onGuiThread())
        Instance()->slot_message(text);
    else
        postToGuiThread(text);
}

void FancyMessageBox::showMessageQueued(const QString& text)
{
    if (onGuiThread())
        emit Instance()->signal_message(text);
    else
        postToGuiThread(text);
}

void FancyMessageBox::emit_message(const QString& text)
{
    emit signal_message(text);
}

QFont FancyMessageBox::toastFont()
{
    QFont font;
    font.setWeight(QFont::Bold);
    font.setPointSize(kMessageFontPointSize);
    return font;
}

void FancyMessageBox::slot_message(const QString& text)
{
    setText(text);
    resize(QFontMetrics(toastFont()).horizontalAdvance(text) + kTextPadding, kHeight);
    placeOverOwner();
    show();
}

void FancyMessageBox::placeOverOwner()
{
    const QWidget* owner = toastOwner(this);
    QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect area = owner != nullptr    ? owner->frameGeometry()
                       : screen != nullptr ? screen->availableGeometry()
                                           : QRect();
    if (area.isEmpty())
        return;
    QPoint at(area.left() + (area.width() - width()) / 2,
              area.top() + (area.height() - height()) / kHeightShare);
    if (screen != nullptr) {
        const QRect visible = screen->availableGeometry();
        at.setX(qBound(visible.left(), at.x(), qMax(visible.left(), visible.right() + 1 - width())));
        at.setY(qBound(visible.top(), at.y(), qMax(visible.top(), visible.bottom() + 1 - height())));
    }
    move(at);
}

void FancyMessageBox::show()
{
    if (m_anim->state() == QAbstractAnimation::Running)
        m_anim->stop();
    QLabel::show();
    m_effect->setOpacity(0.0);
    m_anim->start();
}

double FancyMessageBox::opacity() const
{
    return m_effect->opacity();
}

void FancyMessageBox::setOpacity(double opacity)
{
    m_effect->setOpacity(opacity);
}

void FancyMessageBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, CStyleManager::color(Color_FancyMessageBoxTitleBackBegin));
    gradient.setColorAt(1, CStyleManager::color(Color_FancyMessageBoxTitleBackEnd));
    painter.setPen(CStyleManager::color(Color_FancyMessageBoxTitleTextColor));
    painter.setBrush(gradient);
    painter.drawRect(0, 0, width() - 1, height() - 1);
    painter.setFont(toastFont());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

void FancyMessageBox::showEvent(QShowEvent*) {}
