#pragma once

#include <QList>
#include <QString>

#include <initializer_list>

class QGridLayout;
class QToolButton;
class QWidget;

// The Apply, OK and Cancel buttons of a configuration page, right-aligned in one row of its grid.
struct PageButtons
{
    QToolButton* apply;
    QToolButton* ok;
    QToolButton* cancel;
};

// The three buttons, pinned; the grid's row above `row` takes the free height.
PageButtons AddPageButtons(QWidget* page, QGridLayout* grid, int row, const QString& styleName);

// The same three buttons of a tab container.
PageButtons AddTabButtons(QWidget* container, QGridLayout* grid, int row);

// Keeps the buttons in one row at the page's bottom right corner, at the same distance from its edges
// on every page whatever the page's own margins; the page's layout keeps their height free.
void PinPageButtons(QWidget* page, std::initializer_list<QToolButton*> buttons);

// The page's direct child widgets with its pinned buttons in place of their bar, for enabling them.
QList<QWidget*> PageControls(const QWidget* page);

// The page's direct child widgets but windows and the pinned buttons: what the page's form shows.
QList<QWidget*> PageForm(const QWidget* page);
