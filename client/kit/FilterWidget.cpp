/*
 * Builds a filter field from a line edit and a clear button laid inside its edge. Typing reaches
 * listeners through filterChanged, and so does a press of the button, by way of reset. Each change
 * of the text, typed or set by code, passes through checkButton, which fades the button in or out.
 * The text margin set in the constructor keeps the text clear of the button, and resizeEvent reads
 * that same margin to place it.
 */
#include "FilterWidget.h"

#include "HintLineEdit.h"
#include "IconButton.h"
#include "IconLoader.h"

#include <QHBoxLayout>
#include <QStyle>

namespace {
constexpr int kButtonWidth = 22;
constexpr int kButtonHeight = 18;
// Oxygen draws a wider frame around line edits.
constexpr int kOxygenButtonWidth = 24;
constexpr int kButtonGap = 4;
} // namespace

FilterWidget::FilterWidget(QWidget* parent, LayoutMode mode)
    : QWidget(parent), m_editor(new HintLineEdit(this)), m_button(new IconButton(m_editor))
{
    setObjectName("FileterWidget");
    m_editor->setPlaceholderText(tr("Filter"));
    QSize room(kButtonWidth, kButtonHeight);
    if (style()->inherits("OxygenStyle"))
        room.setWidth(std::max(kOxygenButtonWidth, room.width()));
    // The room is reserved on the side where a line of text ends: right for left-to-right layouts,
    // left otherwise. resizeEvent must pick the same side.
    QMargins margins = m_editor->textMargins();
    if (layoutDirection() == Qt::LeftToRight)
        margins.setRight(room.width());
    else
        margins.setLeft(room.width());
    m_editor->setTextMargins(margins);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (mode == LayoutAlignRight)
        layout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Expanding));
    layout->addWidget(m_editor);

    QIcon icon = QIcon::fromTheme(layoutDirection() == Qt::LeftToRight ? "edit-clear-locationbar-rtl"
                                                                       : "edit-clear-locationbar-ltr");
    // The theme may lack the direction-specific icon, so the general one is tried next and the
    // program's own image last.
    if (icon.isNull())
        icon = QIcon::fromTheme("edit-clear");
    if (icon.isNull())
        icon = createIconSet("cleartext.png");
    m_button->setIcon(icon);
    m_button->setToolTip(tr("Clear text"));

    connect(m_button, &IconButton::clicked, this, &FilterWidget::reset);
    // textChanged also fires for setText and clear, while textEdited fires only for the user's
    // edits. So setText updates the button without announcing a new filter.
    connect(m_editor, &QLineEdit::textChanged, this, &FilterWidget::checkButton);
    connect(m_editor, &QLineEdit::textEdited, this, &FilterWidget::filterChanged);
}

QString FilterWidget::text() const
{
    return m_editor->text();
}

void FilterWidget::setText(const QString& text)
{
    m_editor->setText(text);
}

bool FilterWidget::refuseFocus() const
{
    return m_editor->refuseFocus();
}

void FilterWidget::setRefuseFocus(bool bRefuse)
{
    m_editor->setRefuseFocus(bRefuse);
}

void FilterWidget::setFixedHeight(int h)
{
    QWidget::setFixedHeight(h);
    m_editor->setFixedHeight(h);
}

void FilterWidget::reset()
{
    // An already empty field announces nothing, which spares listeners a needless refilter.
    if (m_editor->text().isEmpty())
        return;
    m_editor->clear();
    // clear() does not raise textEdited, so the signal has to be sent by hand here.
    emit filterChanged(QString());
}

void FilterWidget::checkButton(const QString& text)
{
    // Animates only when the text starts or stops being empty: "" to "a" fades the button in, "a"
    // to "ab" leaves it alone, "ab" to "" fades it out.
    if (m_oldText.isEmpty() || text.isEmpty())
        m_button->animateShow(!m_editor->text().isEmpty());
    m_oldText = text;
}

void FilterWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QMargins margins = m_editor->textMargins();
    if (layoutDirection() == Qt::LeftToRight) {
        // The button is a child of the editor, so these are editor coordinates. With a margin of
        // 22 the width is 26, and in an editor 200 wide the button starts at x = 174.
        const int w = margins.right() + kButtonGap;
        m_button->setGeometry(m_editor->width() - w, 0, w, m_editor->height());
    } else {
        m_button->setGeometry(0, 0, margins.left() + kButtonGap, m_editor->height());
    }
}
