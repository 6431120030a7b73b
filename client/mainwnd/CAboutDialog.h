#pragma once

#include <QDialog>

class QLabel;

// The about box: logo, name, version, release date, e-mail and home page from version.txt.
class CAboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent);

    QLabel* valueLabel(const QString& objectName) const;

public slots:
    void onBtnClose();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
