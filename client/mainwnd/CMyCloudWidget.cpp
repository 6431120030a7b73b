/*
 * Sets up the generated form; the destructor sits here, where Ui::CMyCloudWidget is complete.
 */
#include "mainwnd/CMyCloudWidget.h"

#include "ui_CMyCloudWidget.h"

CMyCloudWidget::CMyCloudWidget(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::CMyCloudWidget>())
{
    ui->setupUi(this);
}

CMyCloudWidget::~CMyCloudWidget() = default;
