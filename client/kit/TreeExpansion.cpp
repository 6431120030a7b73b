/*
 * Walks the view's model two levels deep and opens rows on the way; canFetchMore tells a device
 * that still lacks its channel rows.
 */
#include "kit/TreeExpansion.h"

#include <QTreeView>

void ExpandMadeRows(QTreeView* view)
{
    QAbstractItemModel* model = view->model();
    if (!model)
        return;
    for (int g = 0; g < model->rowCount(); ++g) {
        const QModelIndex group = model->index(g, 0);
        view->expand(group);
        for (int d = 0; d < model->rowCount(group); ++d) {
            const QModelIndex device = model->index(d, 0, group);
            if (!model->canFetchMore(device))
                view->expand(device);
        }
    }
}
