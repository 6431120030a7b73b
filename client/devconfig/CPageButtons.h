#pragma once

#include <QString>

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

PageButtons AddPageButtons(QWidget* page, QGridLayout* grid, int row, const QString& styleName);

// The same three buttons of a tab container, fixed in size behind an empty frame that takes the
// row's free width.
PageButtons AddTabButtons(QWidget* container, QGridLayout* grid, int row);
