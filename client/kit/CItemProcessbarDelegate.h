#pragma once

#include <QStyledItemDelegate>

// Paints a cell as a progress bar with its text: Qt::UserRole holds the progress in thousandths
// (-1000 for a failure, drawn as a full red bar), the edit role the text.
class CItemProcessbarDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    static constexpr int kFailed = -1000;

    enum class Look
    {
        // A bright bar under grey text.
        Plain,
        // A darker bar in a track under white text, for cells that must read well on any skin.
        Readable,
    };

    explicit CItemProcessbarDelegate(QObject* parent, Look look = Look::Plain);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // The text drawn over the bar.
    static QString barText(const QModelIndex& index);

private:
    Look m_look;
};
