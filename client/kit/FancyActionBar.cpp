/*
 * Shows actions as a bar of tool buttons that paint themselves: a fading hover highlight, the icon
 * and centred lines of text. FancyActionBar wraps an action in a FancyToolButton, which takes its
 * text and icon from it and follows its changed signal. Entering or leaving a button animates the
 * fader property, and setFader schedules the repaint. sizeHint and paintEvent must agree on font,
 * padding and line count, or icon and text no longer fit.
 */
#include "kit/FancyActionBar.h"

#include "kit/StyleHelper.h"

#include <QAction>
#include <QHBoxLayout>
#include <QPainter>
#include <QPropertyAnimation>

namespace {
constexpr int kFadeMs = 125;
constexpr int kBarSpacing = 8;
constexpr int kPadding = 8;
const QColor kTitleShadow(30, 30, 30, 80);
} // namespace

FancyToolButton::FancyToolButton(QWidget* parent) : QToolButton(parent)
{
    setAttribute(Qt::WA_Hover, true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

void FancyToolButton::setFader(float value)
{
    m_fader = value;
    update();
}

void FancyToolButton::fadeTo(float value)
{
    // No start value is set, so a fade begins at the current one: leaving the button at 0.4 fades
    // from 0.4 down to 0. DeleteWhenStopped frees the animation.
    auto* animation = new QPropertyAnimation(this, "fader");
    animation->setDuration(kFadeMs);
    animation->setEndValue(value);
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void FancyToolButton::forceVisible(bool visible)
{
    // Once set, this flag makes actionChanged leave the visibility alone, so a later change of the
    // action cannot undo the forced state.
    m_hasForceVisible = true;
    setVisible(visible);
}

void FancyToolButton::actionChanged()
{
    if (!m_hasForceVisible && defaultAction() != nullptr)
        setVisible(defaultAction()->isVisible());
}

bool FancyToolButton::event(QEvent* event)
{
    if (event->type() == QEvent::Enter)
        fadeTo(1.0f);
    else if (event->type() == QEvent::Leave)
        fadeTo(0.0f);
    return QToolButton::event(event);
}

QSize FancyToolButton::sizeHint() const
{
    QFont font = this->font();
    font.setPointSizeF(Utils::StyleHelper::sidebarFontSize());
    font.setBold(true);
    const QFontMetrics metrics(font);
    // A 32 pixel icon with 14 pixel lines and a 60 pixel wide text gives 76 by 62; a titled action
    // adds two lines, making the height 90.
    QSize size = iconSize() + QSize(2 * kPadding, 2 * kPadding);
    size.rwidth() = std::max(size.width(), metrics.horizontalAdvance(text()) + 2 * kPadding);
    size.rheight() += metrics.height();
    const QAction* action = defaultAction();
    if (action != nullptr && action->property("titledAction").toBool()) {
        for (const char* line : {"heading", "subtitle"}) {
            size.rwidth() = std::max(
                size.width(), metrics.horizontalAdvance(action->property(line).toString()) + 2 * kPadding);
            size.rheight() += metrics.height();
        }
    }
    return size;
}

void FancyToolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect r = rect();
    // Pressed or checked wins over hover, so the two backgrounds are not laid over each other.
    if (isDown() || isChecked()) {
        QLinearGradient grad(r.topLeft(), r.bottomLeft());
        grad.setColorAt(0, QColor(0, 0, 0, 60));
        grad.setColorAt(1, QColor(0, 0, 0, 20));
        painter.fillRect(r, grad);
        painter.setPen(QColor(255, 255, 255, 40));
        painter.drawLine(r.topLeft(), r.topRight());
        painter.setPen(QColor(0, 0, 0, 80));
        painter.drawLine(r.bottomLeft(), r.bottomRight());
    } else if (m_fader > 0) {
        QColor highlight(255, 255, 255, int(40 * m_fader));
        painter.fillRect(r.adjusted(1, 1, -1, -1), highlight);
    }

    QFont font = painter.font();
    font.setPointSizeF(Utils::StyleHelper::sidebarFontSize());
    font.setBold(true);
    painter.setFont(font);
    const int lineHeight = QFontMetrics(font).height();
    QStringList lines{text()};
    const QAction* action = defaultAction();
    // A missing property yields an empty string but still takes up a line, as it does in sizeHint.
    if (action != nullptr && action->property("titledAction").toBool())
        lines << action->property("heading").toString() << action->property("subtitle").toString();
    const int textHeight = lineHeight * int(lines.size());
    // At a height of 62 with one 14 pixel line, the icon gets 62 - 14 - 16 = 32 pixels, the size
    // sizeHint allowed for.
    const QRect iconRect(0, kPadding, width(), height() - textHeight - 2 * kPadding);
    if (!icon().isNull())
        Utils::StyleHelper::drawIconWithShadow(icon(), iconRect, &painter,
                                               isEnabled() ? QIcon::Normal : QIcon::Disabled);
    int y = height() - textHeight - kPadding / 2;
    for (const QString& line : lines) {
        const QRect lineRect(0, y, width(), lineHeight);
        painter.setPen(kTitleShadow);
        painter.drawText(lineRect.translated(0, 1), Qt::AlignCenter, line);
        painter.setPen(Utils::StyleHelper::panelTextColor());
        painter.drawText(lineRect, Qt::AlignCenter, line);
        y += lineHeight;
    }
}

FancyActionBar::FancyActionBar(QWidget* parent) : QWidget(parent), m_actionsLayout(new QHBoxLayout)
{
    setObjectName(QStringLiteral("actionbar"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The buttons have a layout of their own so that the index in insertAction counts only them
    // and the 8 pixel gap stays at the right end.
    outer->addLayout(m_actionsLayout);
    outer->addSpacing(kBarSpacing);
    setContentsMargins(0, 2, 0, 0);
}

FancyToolButton* FancyActionBar::buttonFor(QAction* action)
{
    auto* button = new FancyToolButton(this);
    button->setDefaultAction(action);
    connect(action, &QAction::changed, button, &FancyToolButton::actionChanged);
    return button;
}

void FancyActionBar::insertAction(int index, QAction* action)
{
    m_actionsLayout->insertWidget(index, buttonFor(action));
}

void FancyActionBar::addProjectSelector(QAction* action)
{
    // Taking position 0 shifts the existing buttons by one, which later insertAction indexes have
    // to count.
    m_actionsLayout->insertWidget(0, buttonFor(action));
}
