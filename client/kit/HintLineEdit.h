#pragma once

#include <QLineEdit>

// A line edit that can refuse the focus it would take by a window activation or a closing popup.
class HintLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit HintLineEdit(QWidget* parent = nullptr);

    bool refuseFocus() const { return m_refuseFocus; }
    void setRefuseFocus(bool bRefuse);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    const Qt::FocusPolicy m_defaultFocusPolicy;
    bool m_refuseFocus = false;
};
