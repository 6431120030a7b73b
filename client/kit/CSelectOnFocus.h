#pragma once

#include <QObject>

class QLineEdit;

// Selects a field's proposed text whenever the field takes the focus or a proposal arrives while it has
// it, so that what the operator types replaces the proposal; once the operator has edited the text it
// is left as typed.
class CSelectOnFocus : public QObject
{
    Q_OBJECT
public:
    static void install(QLineEdit* edit);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit CSelectOnFocus(QLineEdit* edit);
};
