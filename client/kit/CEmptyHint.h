#pragma once

#include <QLabel>

class QAbstractItemView;

// A line in the middle of an empty table or list that says what to do, shown while the view has no
// row and the hint has a text; rows arriving hide it.
class CEmptyHint : public QLabel
{
    Q_OBJECT
public:
    explicit CEmptyHint(QAbstractItemView* view);

    // An empty text keeps the hint hidden.
    void setHint(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QAbstractItemView* m_view;
};
