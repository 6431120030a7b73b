#include "kit/CEmptyHint.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHeaderView>

#include <algorithm>

namespace {
constexpr int kHintMargin = 20;
} // namespace

// A child of the view rather than of its viewport, so a frozen column laid over the viewport cannot
// cover the start of the text.
CEmptyHint::CEmptyHint(QAbstractItemView* view) : QLabel(view), m_view(view), m_viewport(view->viewport())
{
    setObjectName(QStringLiteral("EmptyHint"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_viewport->installEventFilter(this);
    hide();
}

void CEmptyHint::setHint(const QString& text)
{
    setText(text);
    QAbstractItemModel* model = m_view->model();
    if (model != nullptr) {
        // Connected once, on the first hint.
        const auto type = Qt::UniqueConnection;
        connect(model, &QAbstractItemModel::rowsInserted, this, &CEmptyHint::follow, type);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &CEmptyHint::follow, type);
        connect(model, &QAbstractItemModel::modelReset, this, &CEmptyHint::follow, type);
    }
    follow();
}

void CEmptyHint::follow()
{
    const QAbstractItemModel* model = m_view->model();
    const bool empty = model == nullptr || model->rowCount(m_view->rootIndex()) == 0;
    // The text starts right of a frozen column that stands over the viewport's left edge.
    QRect area = m_viewport->geometry();
    for (const QAbstractItemView* overlay :
         m_view->findChildren<QAbstractItemView*>(Qt::FindDirectChildrenOnly)) {
        // The header is a view of its own too, across the whole width above the rows.
        if (qobject_cast<const QHeaderView*>(overlay) != nullptr)
            continue;
        if (!overlay->isHidden() && overlay->geometry().left() <= area.left())
            area.setLeft(std::max(area.left(), overlay->geometry().right() + 1));
    }
    setGeometry(area.adjusted(kHintMargin, kHintMargin, -kHintMargin, -kHintMargin));
    setVisible(empty && !text().isEmpty());
    raise();
}

bool CEmptyHint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_viewport && event->type() == QEvent::Resize)
        follow();
    return QLabel::eventFilter(watched, event);
}
