/*
 * Lists the analysed faces as icons with their ages, refilled by each accepted result that
 * CGlobalLogic signals. Tip widgets can be put into the same list by index, so rows made from
 * results and rows carrying tips count together. The face array is read only during the call; the
 * frame passed with it is ignored.
 */
#include "alarm/CAiFaceLeftInfoWidget.h"

#include "CKorviPaths.h"
#include "alarm/AiFaceResult.h"
#include "alarm/CAIFaceTipWidget.h"
#include "core/CGlobalLogic.h"

#include <QListWidget>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
constexpr int kMaxShownFaces = 29;
constexpr int kMaxTips = 30;

void fill(QListWidgetItem* entry, const Olvar_AIFaceInfo_CV_Face& face)
{
    entry->setIcon(
        QIcon(CKorviPaths::ProgramDir() + QStringLiteral("/face/") + AiFaceText::iconName(face.attr)));
    entry->setData(Qt::UserRole, AiFaceText::iconName(face.attr));
    entry->setText(QString::number(face.attr.age));
    // A reused entry may have been hidden by an earlier, smaller result.
    entry->setHidden(false);
}
} // namespace

CAiFaceLeftInfoWidget::CAiFaceLeftInfoWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_leftListWidget = new QListWidget(this);
    m_leftListWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_leftListWidget->setViewMode(QListView::IconMode);
    m_leftListWidget->setIconSize(QSize(75, 75));
    m_leftListWidget->setResizeMode(QListView::Adjust);
    m_leftListWidget->setFrameShape(QFrame::NoFrame);
    m_leftListWidget->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    m_leftListWidget->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    layout->addWidget(m_leftListWidget);
    connect(CGlobalLogic::Instance(), &CGlobalLogic::emitSetAiFaceInfo, this,
            &CAiFaceLeftInfoWidget::SetAllAiFaceInfo);
}

void CAiFaceLeftInfoWidget::SetAllAiFaceInfo(int count, Olvar_AIFaceInfo_CV_Face* faces, unsigned char*, int,
                                             int)
{
    // A count outside 1 to 29 leaves the list as it was, so an empty result does not clear the
    // faces already shown.
    if (count < 1 || count > kMaxShownFaces || faces == nullptr)
        return;
    // Rows are reused, not rebuilt: after 5 faces, a result of 3 refills three rows and hides two,
    // and a following one of 7 refills all five and appends two.
    const int existing = m_leftListWidget->count();
    for (int i = 0; i < existing; ++i) {
        QListWidgetItem* entry = m_leftListWidget->item(i);
        if (i < count) {
            fill(entry, faces[i]);
            entry->setSizeHint(QSize(90, 90));
        } else {
            entry->setHidden(true);
        }
    }
    for (int i = existing; i < count; ++i) {
        auto* entry = new QListWidgetItem(m_leftListWidget);
        fill(entry, faces[i]);
        entry->setSizeHint(QSize(90, 90));
    }
    m_nLastFaceCount = count;
}

void CAiFaceLeftInfoWidget::AddItemWidget(int index)
{
    // An index below the row count is refused: with 3 rows, 2 does nothing, while 3 or 5 would be
    // appended as row 3. The entry and its tip share the same index in their two lists.
    if (index < 0 || index >= kMaxTips || index < m_leftListWidget->count() ||
        index >= m_WidgetItemList.size() || index >= m_aifaceTipWidgetList.size())
        return;
    QListWidgetItem* entry = m_WidgetItemList[index];
    if (m_leftListWidget->itemWidget(entry) != nullptr)
        return;
    entry->setSizeHint(QSize(110, 110));
    // The entry has to be in the list before the list can attach a widget to it.
    m_leftListWidget->addItem(entry);
    m_leftListWidget->setItemWidget(entry, m_aifaceTipWidgetList[index]);
}

void CAiFaceLeftInfoWidget::RemoveItemWidget(int index)
{
    if (index < 0 || index >= kMaxTips || index >= m_WidgetItemList.size())
        return;
    // Only the widget is taken off; the entry stays as a row and still counts in AddItemWidget's
    // check.
    if (m_leftListWidget->itemWidget(m_WidgetItemList[index]) != nullptr)
        m_leftListWidget->removeItemWidget(m_WidgetItemList[index]);
}
