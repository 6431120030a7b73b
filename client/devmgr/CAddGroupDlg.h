#pragma once

#include "kit/CBoxDialog.h"

class QLabel;
class QLineEdit;
class QToolButton;

// Creates device groups by name, one after the other or one and close.
class CAddGroupDlg : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CAddGroupDlg(QWidget* parent);

    QLineEdit* nameEdit() const { return _lineEditName; }
    QToolButton* saveButton() const { return m_save; }
    QToolButton* saveAndContinueButton() const { return m_saveAndContinue; }

public slots:
    void onSave();
    void onSaveAndContinue();
    void onCancel();

private:
    // Checks the name, asks the engine, tells the operator; true when the group was added.
    bool addGroup();

    QLabel* _lableName;
    QLineEdit* _lineEditName;
    QToolButton* m_save;
    QToolButton* m_saveAndContinue;
};
