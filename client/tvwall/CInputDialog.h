#pragma once

#include "kit/CBoxDialog.h"

#include <QLineEdit>

class CDecCofingPanel;
class QLabel;
class QPushButton;

// Asks for the name of a new scheme; refuses an empty name and one a scheme already has, and swallows
// the characters a file name cannot hold as they are typed.
class CInputDialog : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CInputDialog(CDecCofingPanel* parent);

    static QString getText(CDecCofingPanel* parent, const QString& title, const QString& label,
                           QLineEdit::EchoMode mode, const QString& text, bool* ok);

    QLineEdit* textEdit() const { return m_text; }
    QPushButton* okButton() const { return m_ok; }

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CDecCofingPanel* m_parent;
    QLabel* m_prompt;
    QLineEdit* m_text;
    QPushButton* m_ok;
};
