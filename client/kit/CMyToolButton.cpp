/*
 * Until setImage has loaded a normal picture, this paints as a plain QToolButton. After that
 * paintEvent draws the whole button itself from m_backBrush, and the mouse, hover and check
 * handlers choose which picture fills that brush. The checked state decides whether the attached
 * widget is visible.
 */
#include "kit/CMyToolButton.h"

#include <QBitmap>
#include <QPainter>
#include <QStyleOptionToolButton>

namespace {
constexpr int kTextGap = 10;

QPixmap cut(const QString& file, const QRect& rect)
{
    const QPixmap picture(file);
    return picture.isNull() ? picture : picture.copy(rect);
}
} // namespace

CMyToolButton::CMyToolButton(const QString& text, QWidget* parent) : QToolButton(parent)
{
    setText(text);
    setObjectName(QStringLiteral("DeviceTreeTitleButton"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void CMyToolButton::setWidget(QWidget* widget)
{
    // Without this a click would still show or hide the former widget.
    if (m_widget != nullptr)
        disconnect(this, &QAbstractButton::clicked, m_widget, &QWidget::setVisible);
    m_widget = widget;
    if (m_widget != nullptr)
        connect(this, &QAbstractButton::clicked, m_widget, &QWidget::setVisible);
}

void CMyToolButton::setImage(const QString& normal, const QString& pressed, const QString& over,
                             const QString& disabled, const QRect& rect)
{
    // The normal picture decides: if it does not load, the button stays as it was, while the other
    // three may be missing.
    const QPixmap back = cut(normal, rect);
    if (back.isNull())
        return;
    m_back = back;
    m_back_press = cut(pressed, rect);
    m_back_over = cut(over, rect);
    m_back_disable = cut(disabled, rect);
    m_bImageable = true;
    m_backBrush = QBrush(m_back);
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setMask(m_back.mask());
}

void CMyToolButton::setBackground(const QPixmap& picture)
{
    // A missing state picture leaves the background that is already showing.
    if (!m_bImageable || picture.isNull())
        return;
    m_backBrush = QBrush(picture);
    update();
}

// Qt calls this for setChecked in code but not for a user's click, whose clicked signal reaches
// the widget through setWidget's connection.
void CMyToolButton::checkStateSet()
{
    QToolButton::checkStateSet();
    if (m_widget != nullptr)
        m_widget->setVisible(isChecked());
    setBackground(isChecked() ? m_back_press : m_back);
}

void CMyToolButton::mousePressEvent(QMouseEvent* event)
{
    QToolButton::mousePressEvent(event);
    setBackground(m_back_press);
}

void CMyToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    QToolButton::mouseReleaseEvent(event);
    // The base class has already toggled a checkable button here, so one left checked keeps the
    // pressed picture.
    if (!isChecked())
        setBackground(m_back);
}

void CMyToolButton::enterEvent(QEnterEvent* event)
{
    QToolButton::enterEvent(event);
    setBackground(m_back_over);
}

void CMyToolButton::leaveEvent(QEvent* event)
{
    QToolButton::leaveEvent(event);
    setBackground(isChecked() ? m_back_press : m_back);
}

void CMyToolButton::paintEvent(QPaintEvent* event)
{
    if (!m_bImageable) {
        QToolButton::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.fillRect(rect(), isEnabled() || m_back_disable.isNull() ? m_backBrush : QBrush(m_back_disable));
    const int iconWidth = icon().isNull() ? 0 : iconSize().width();
    if (iconWidth > 0)
        icon().paint(&painter, QRect(QPoint(0, (height() - iconSize().height()) / 2), iconSize()));
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // With an icon 16 wide the text starts at 26, without one at 10.
    painter.drawText(rect().adjusted(iconWidth + kTextGap, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     text());
}
