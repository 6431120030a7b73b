#include "kit/FancyMessageBox.h"

#include "kit/CStyleManager.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsOpacityEffect>
#include <QLinearGradient>
#include <QPainter>
#include <QPropertyAnimation>
#include <QThread>

namespace {
// Fades in for the first 40 %, stays until 90 % and fades out in the rest.
constexpr int kCycleMs = 3000;
constexpr qreal kFadeInEnd = 0.4;
constexpr qreal kFadeOutStart = 0.9;
constexpr int kHeight = 50;
constexpr int kTextPadding = 20;
constexpr int kFontPointSize = 10;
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
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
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
    font.setPointSize(kFontPointSize);
    return font;
}

void FancyMessageBox::slot_message(const QString& text)
{
    setText(text);
    resize(QFontMetrics(toastFont()).horizontalAdvance(text) + kTextPadding, kHeight);
    show();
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
