#pragma once

#include <QTableView>

// A table whose first column stays in place while the rest scrolls sideways.
class FreezeTableWidget : public QTableView
{
    Q_OBJECT
public:
    FreezeTableWidget(QWidget* parent = nullptr, int = 0, int = 0);

    void setModel(QAbstractItemModel* model) override;
    QTableView* frozenView() const { return m_frozen; }

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

private:
    void placeFrozenColumn();

    QTableView* m_frozen = nullptr;
};
