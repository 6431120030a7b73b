#include "kit/FancyMessageBox.h"

#include "kit/CStyleManager.h"

#include <QApplication>
#include <QCursor>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWindow>

namespace {
// Fades in, stays until the operator acts and then fades out quickly.
constexpr int kFadeInMs = 1200;
constexpr int kFadeOutMs = 300;
// The gap between a field and the toast that speaks of it.
constexpr int kBesideGap = 4;
constexpr int kFancyMessageBoxHeight = 50;
constexpr int kTextPadding = 20;
constexpr int kFancyMessageBoxFontPointSize = 10;
// The toast stands centred across its window, a quarter down, clear of a question centred there.
constexpr int kHeightShare = 4;
// How often a shown toast looks where the pointer is.
constexpr int kPointerWatchMs = 40;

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
    // Clicks go through to what lies below, as the toast stays until the next one.
    // Not kept on top: a window manager stacks an always-on-top window below a window that fills the
    // screen. The toast is a transient window of the window it shows over instead (stackOver), of the
    // dialog kind: a tool window of a question is stacked below the question.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus |
                   Qt::WindowTransparentForInput);
    setAttribute(Qt::WA_ShowWithoutActivating);
    // A toast left shown keeps no program running.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(kFancyMessageBoxHeight);

    m_effect = new QGraphicsOpacityEffect(this);
    setGraphicsEffect(m_effect);

    m_anim = new QPropertyAnimation(this, "opacity", this);
    m_anim->setDuration(kFadeInMs);
    m_anim->setStartValue(0.0);
    m_anim->setEndValue(1.0);
    m_fadeOut = new QPropertyAnimation(this, "opacity", this);
    m_fadeOut->setDuration(kFadeOutMs);
    m_fadeOut->setEndValue(0.0);
    connect(m_fadeOut, &QPropertyAnimation::finished, this, &QWidget::hide);
    m_pointerWatch = new QTimer(this);
    m_pointerWatch->setInterval(kPointerWatchMs);
    connect(m_pointerWatch, &QTimer::timeout, this, &FancyMessageBox::givePointerWay);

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
    font.setPointSize(kFancyMessageBoxFontPointSize);
    return font;
}

void FancyMessageBox::setMessage(const QString& text)
{
    setText(text);
    resize(QFontMetrics(toastFont()).horizontalAdvance(text) + kTextPadding, kFancyMessageBoxHeight);
}

void FancyMessageBox::slot_message(const QString& text)
{
    setMessage(text);
    placeOverOwner();
    show();
}

void FancyMessageBox::stackOver(QWidget* owner)
{
    // A window manager keeps a window's own tool window above it, in the layer of a window that fills
    // the screen too, and stacks the window's later dialogs above both. The window manager reads whose
    // tool window it is when the toast is mapped, so a new owner maps it again.
    QWindow* wanted = owner != nullptr ? owner->window()->windowHandle() : nullptr;
    winId();
    QWindow* own = windowHandle();
    if (own != nullptr)
        own->installEventFilter(this);
    if (own == nullptr || own->transientParent() == wanted)
        return;
    if (isVisible())
        QLabel::hide();
    own->setTransientParent(wanted);
}

void FancyMessageBox::showMessageBeside(QWidget* field, const QString& text)
{
    FancyMessageBox* toast = Instance();
    toast->setMessage(text);
    if (field != nullptr && field->isVisible()) {
        toast->stackOver(field->window());
        toast->placeBeside(field);
    } else {
        toast->placeOverOwner();
    }
    toast->show();
}

void FancyMessageBox::placeBeside(const QWidget* field)
{
    const QRect at(field->mapToGlobal(QPoint(0, 0)), field->size());
    QPoint corner(at.left(), at.bottom() + 1 + kBesideGap);
    if (QScreen* screen = field->screen()) {
        const QRect visible = screen->availableGeometry();
        if (corner.y() + height() > visible.bottom() + 1)
            corner.setY(at.top() - kBesideGap - height());
        corner.setX(qBound(visible.left(), corner.x(), qMax(visible.left(), visible.right() + 1 - width())));
        corner.setY(qBound(visible.top(), corner.y(), qMax(visible.top(), visible.bottom() + 1 - height())));
    }
    move(corner);
}

void FancyMessageBox::placeOverOwner()
{
    QWidget* owner = toastOwner(this);
    stackOver(owner);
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
    m_anim->stop();
    m_fadeOut->stop();
    m_raiseWhenMapped = true;
    QLabel::show();
    m_effect->setOpacity(0.0);
    m_anim->start();
    m_pointerAtShow = QCursor::pos();
    m_pointerWatch->start();
    // Watched from the next turn of the event loop: the key or click that raised the toast may still
    // be on its way to the widgets around the one that took it.
    qApp->removeEventFilter(this);
    ++m_shown;
    QTimer::singleShot(0, this, [this, shown = m_shown] {
        if (shown == m_shown && isVisible() && m_fadeOut->state() != QAbstractAnimation::Running)
            qApp->installEventFilter(this);
    });
}

void FancyMessageBox::fadeOut()
{
    qApp->removeEventFilter(this);
    m_anim->stop();
    m_fadeOut->setStartValue(opacity());
    m_fadeOut->start();
}

void FancyMessageBox::givePointerWay()
{
    if (!isVisible()) {
        m_pointerWatch->stop();
        return;
    }
    // A window manager frames the toast and takes the clicks its frame gets, whatever the toast lets
    // through; so the toast goes at once when the pointer comes over it, and the click lands on the
    // control below. A pointer that rests where the toast appeared leaves it to be read.
    const QPoint pointer = QCursor::pos();
    if (pointer == m_pointerAtShow || !frameGeometry().contains(pointer))
        return;
    qApp->removeEventFilter(this);
    m_anim->stop();
    m_fadeOut->stop();
    m_pointerWatch->stop();
    QLabel::hide();
}

bool FancyMessageBox::eventFilter(QObject* watched, QEvent* event)
{
    // A window manager puts a new window that takes no focus below the focused one, a question among
    // them; once mapped, the toast asks to be raised over it.
    if (watched == windowHandle() && event->type() == QEvent::Expose && m_raiseWhenMapped &&
        windowHandle()->isExposed()) {
        m_raiseWhenMapped = false;
        raise();
    }
    // The operator's next action ends the message; the action itself goes on to its widget.
    const QEvent::Type type = event->type();
    if (isVisible() && watched->isWidgetType() &&
        (type == QEvent::MouseButtonPress || type == QEvent::KeyPress))
        fadeOut();
    return QLabel::eventFilter(watched, event);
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
