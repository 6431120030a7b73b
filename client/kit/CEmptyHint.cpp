#include "kit/CEmptyHint.h"

#include <QAbstractItemView>
#include <QEvent>

namespace {
constexpr int kHintMargin = 20;
} // namespace

CEmptyHint::CEmptyHint(QAbstractItemView* view) : QLabel(view->viewport()), m_view(view)
{
    setObjectName(QStringLiteral("EmptyHint"));
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    view->viewport()->installEventFilter(this);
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
    setGeometry(parentWidget()->rect().adjusted(kHintMargin, kHintMargin, -kHintMargin, -kHintMargin));
    setVisible(empty && !text().isEmpty());
}

bool CEmptyHint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        follow();
    return QLabel::eventFilter(watched, event);
}
