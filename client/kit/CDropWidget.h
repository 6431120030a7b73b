#pragma once

#include <QWidget>

class QMimeData;

// A channel dragged from the live view's device tree: "<device>_<channel>".
inline constexpr char kChannelDragFormat[] = "application/x-korvi-channel";

// Base of the pages a main-window tab may be dropped on: a tab drag from elsewhere is taken as a move,
// so the tab is torn off; channel and item-view drags are refused.
class CDropWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CDropWidget(QWidget* parent = nullptr);

    // A drag from another page (or from outside any page) that carries neither a channel nor item rows.
    bool acceptsDrag(const QObject* source, const QMimeData* mime) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
