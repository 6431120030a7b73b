/*
 * Wraps a line edit and its clear button as one widget, passing text and focus settings on to the
 * editor and reporting the user's filter changes by signal.
 */
#pragma once

#include <QWidget>

class HintLineEdit;
class IconButton;

// A search field: a line edit with a placeholder and a fading clear button inside its edge.
class FilterWidget : public QWidget
{
    Q_OBJECT
public:
    enum LayoutMode
    {
        LayoutAlignRight = 0,
        LayoutAlignNone = 1,
    };
    explicit FilterWidget(QWidget* parent = nullptr, LayoutMode mode = LayoutAlignRight);

    QString text() const;
    void setText(const QString& text);
    bool refuseFocus() const;
    void setRefuseFocus(bool bRefuse);
    // Hides the non-virtual QWidget function to size the editor too; a call through a QWidget
    // pointer skips that.
    void setFixedHeight(int h);
    HintLineEdit* editor() const { return m_editor; }
    IconButton* clearButton() const { return m_button; }

signals:
    // Sent for typing and for a reset that removed text, not for setText.
    void filterChanged(const QString&);

public slots:
    void reset();
    void checkButton(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    HintLineEdit* m_editor;
    IconButton* m_button;
    int m_buttonwidth = 0;
    // The text at the last checkButton call, kept to notice a change from or to empty.
    QString m_oldText;
};
