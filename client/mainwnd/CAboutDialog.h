#pragma once

#include "kit/CBoxDialog.h"

class QLabel;

// The about box: logo, name, version, release date, e-mail and home page from version.txt.
class CAboutDialog : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CAboutDialog(QWidget* parent);

    QLabel* valueLabel(const QString& objectName) const;

public slots:
    void onBtnClose();
};
