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
