#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class CMyCloudWidget;
}

// The cloud server form page: the server's address and port and an account's name and password, with
// an OK button. The form only: nothing fills or reads its fields, and OK does nothing.
class CMyCloudWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CMyCloudWidget(QWidget* parent);
    ~CMyCloudWidget() override;

private:
    std::unique_ptr<Ui::CMyCloudWidget> ui;
};
