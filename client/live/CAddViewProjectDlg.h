#pragma once

#include "kit/CBoxDialog.h"

class QLabel;
class QLineEdit;
class QToolButton;

// Asks for the name under which the live view page saves its windows as a view project.
class CAddViewProjectDlg : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CAddViewProjectDlg(QWidget* parent);

    // The engine keeps a name in 64 bytes with its terminating zero.
    static constexpr int kMaxNameBytes = 63;

    QLineEdit* nameEdit() const { return _lineEditName; }
    QToolButton* saveButton() const { return m_btnSave; }
    QToolButton* cancelButton() const { return m_btnCancel; }

signals:
    void viewSaved(const QString& name);

public slots:
    void onSave();
    void onCancel();

private:
    QLabel* _lableName;
    QLineEdit* _lineEditName;
    QToolButton* m_btnSave;
    QToolButton* m_btnCancel;
};
