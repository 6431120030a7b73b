/*
 * Sets up a designer form in a plain widget that owns it and adds no behaviour.
 */
#include "devconfig/channel/COverPlayDisPlayWidget.h"

#include "ui_COverPlayDisPlayWidget.h"

COverPlayDisPlayWidget::COverPlayDisPlayWidget(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::COverPlayDisPlayWidget>())
{
    ui->setupUi(this);
}

// Defined here because unique_ptr needs the complete Ui class to delete it.
COverPlayDisPlayWidget::~COverPlayDisPlayWidget() = default;
