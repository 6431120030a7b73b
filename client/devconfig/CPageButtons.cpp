/*
 * Builds a page's action buttons and keeps them in a bar that floats over the page's bottom right
 * corner instead of taking cells in its layout. PinPageButtons moves the buttons into the bar,
 * enlarges the layout's bottom margin so the form does not run under them, and leaves an event
 * filter behind that places the bar again. The bar is recognised later by its object name, which
 * PageControls uses to look inside it and PageForm to leave it out.
 */
#include "devconfig/CPageButtons.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLayout>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int kEdge = 10;
constexpr int kSpacing = 10;

// Moves the bar into the corner whenever the page changes size or is shown.
class CCornerKeeper : public QObject
{
public:
    // Being a child of the bar, the filter is deleted together with the bar it moves.
    CCornerKeeper(QWidget* page, QWidget* bar) : QObject(bar), m_page(page), m_bar(bar)
    {
        page->installEventFilter(this);
        // A button shown or hidden later changes the bar's width.
        bar->installEventFilter(this);
        place();
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool page =
            watched == m_page && (event->type() == QEvent::Resize || event->type() == QEvent::Show ||
                                  event->type() == QEvent::LayoutRequest);
        if (page || (watched == m_bar && event->type() == QEvent::LayoutRequest))
            place();
        // The event is only observed; returning true would keep the page and the bar from handling
        // their own resizes and layout requests.
        return false;
    }

private:
    void place()
    {
        // The size must be settled before the move, which subtracts it. Three buttons of 80 by 35
        // with two gaps of 10 make a bar of 260 by 35, so on a page of 800 by 600 it goes to x =
        // 800 - 260 - 10 = 530 and y = 600 - 35 - 10 = 555.
        m_bar->adjustSize();
        m_bar->move(m_page->width() - m_bar->width() - kEdge, m_page->height() - m_bar->height() - kEdge);
        m_bar->raise();
    }

    QWidget* m_page;
    QWidget* m_bar;
};

PageButtons MakeButtons(QWidget* page, const QString& styleName)
{
    auto button = [&](const char* text) {
        auto* b = new QToolButton(page);
        b->setText(QCoreApplication::translate("CConfigPageBase", text));
        b->setMinimumSize(80, 35);
        b->setObjectName(styleName);
        return b;
    };
    const PageButtons buttons{button("Apply"), button("OK"), button("Cancel")};
    PinPageButtons(page, {buttons.apply, buttons.ok, buttons.cancel});
    return buttons;
}
} // namespace

void PinPageButtons(QWidget* page, std::initializer_list<QToolButton*> buttons)
{
    auto* bar = new QWidget(page);
    bar->setObjectName(QStringLiteral("PageButtonBar"));
    auto* line = new QHBoxLayout(bar);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(kSpacing);
    int height = 0;
    for (QToolButton* b : buttons) {
        b->setParent(bar);
        line->addWidget(b);
        height = std::max(height, b->sizeHint().expandedTo(b->minimumSize()).height());
    }
    if (QLayout* layout = page->layout()) {
        QMargins m = layout->contentsMargins();
        // Buttons 35 high need 35 + 2 * 10 = 55, so a bottom margin of 40 grows to 55 and one of
        // 80 stays. The page's layout has to be set before this call, or no height is reserved.
        m.setBottom(std::max(m.bottom(), height + 2 * kEdge));
        layout->setContentsMargins(m);
    }
    new CCornerKeeper(page, bar);
}

PageButtons AddPageButtons(QWidget* page, QGridLayout* grid, int row, const QString& styleName)
{
    // The buttons take no cell of the grid; `row` only tells which row stretches, so it must be at
    // least 1.
    grid->setRowStretch(row - 1, 1);
    return MakeButtons(page, styleName);
}

PageButtons AddTabButtons(QWidget* container, QGridLayout* grid, int row)
{
    grid->setRowStretch(row - 1, 1);
    return MakeButtons(container, QStringLiteral("NormalControlButton"));
}

QList<QWidget*> PageControls(const QWidget* page)
{
    QList<QWidget*> controls;
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->objectName() == QLatin1String("PageButtonBar"))
            controls << child->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        else
            controls << child;
    }
    return controls;
}

QList<QWidget*> PageForm(const QWidget* page)
{
    QList<QWidget*> form;
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Dialogs parented to the page are direct children too, and a caller that makes the whole
        // form visible would pop them up.
        if (!child->isWindow() && child->objectName() != QLatin1String("PageButtonBar"))
            form << child;
    }
    return form;
}
