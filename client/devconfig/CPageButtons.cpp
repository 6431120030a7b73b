#include "devconfig/CPageButtons.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QToolButton>

PageButtons AddPageButtons(QWidget* page, QGridLayout* grid, int row, const QString& styleName)
{
    auto button = [&](const char* text) {
        auto* b = new QToolButton(page);
        b->setText(QCoreApplication::translate("CConfigPageBase", text));
        b->setMinimumSize(80, 35);
        b->setObjectName(styleName);
        return b;
    };
    const PageButtons buttons{button("Apply"), button("OK"), button("Cancel")};
    auto* line = new QHBoxLayout;
    line->addStretch();
    line->addWidget(buttons.apply);
    line->addWidget(buttons.ok);
    line->addWidget(buttons.cancel);
    grid->addLayout(line, row, 0, 1, grid->columnCount() + 1);
    grid->setRowStretch(row - 1, 1);
    grid->setColumnStretch(grid->columnCount(), 1);
    return buttons;
}

PageButtons AddTabButtons(QWidget* container, QGridLayout* grid, int row)
{
    auto* frame = new QFrame(container);
    frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    grid->addWidget(frame, row, 0);
    auto button = [&](const char* text, int column) {
        auto* b = new QToolButton(container);
        b->setText(QCoreApplication::translate("CConfigPageBase", text));
        b->setFixedSize(80, 35);
        b->setObjectName(QStringLiteral("NormalControlButton"));
        grid->addWidget(b, row, column);
        return b;
    };
    return {button("Apply", 1), button("OK", 2), button("Cancel", 3)};
}
