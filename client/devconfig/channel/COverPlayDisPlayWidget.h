#pragma once

#include <QWidget>

#include <memory>

namespace Ui {
class COverPlayDisPlayWidget;
}

// An empty form of the channel pages; no configuration page opens it.
class COverPlayDisPlayWidget : public QWidget
{
    Q_OBJECT
public:
    explicit COverPlayDisPlayWidget(QWidget* parent);
    ~COverPlayDisPlayWidget() override;

private:
    std::unique_ptr<Ui::COverPlayDisPlayWidget> ui;
};
