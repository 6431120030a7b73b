/*
 * Shows a scheme's decoders as items and keeps the scheme's records in step with them. initScene
 * builds one item per device, and a drop or removeItem then changes both the map and the scheme;
 * the file is not written here. A drag passes dragEnterEvent, which can set bAccept, then
 * dragMoveEvent, which reads it, then dropEvent, which decodes the rows again and checks them
 * itself. The scene does not own the scheme, which must outlive its use here.
 */
#include "tvwall/QTVWallScene.h"

#include "kit/CModelManager.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "tvwall/CDecoderItem.h"
#include "tvwall/CXmlDecoderPreProgramManager.h"
#include "tvwall/ItemDropRows.h"

#include <QGraphicsSceneDragDropEvent>

namespace {
constexpr int kQTVWallSceneDecoderType = 3;
constexpr int kDecoderTree = 2;
constexpr int kTVWallSceneBack = 33;
constexpr int kNewWidth = 100;
constexpr int kNewHeight = 80;
} // namespace

QTVWallScene::QTVWallScene(QObject* parent) : QGraphicsScene(parent)
{
    setBackgroundBrush(CStyleManager::color(kTVWallSceneBack));
}

QTVWallScene::~QTVWallScene()
{
    clear();
}

QStringList QTVWallScene::mimeTypes() const
{
    return {QLatin1String(ItemDropRows::kFormat)};
}

// Callers first make sure the device has no entry: insert would replace the pointer and leave the
// old item in the scene.
void QTVWallScene::addDecoder(CDecoderItem* item, long device)
{
    addItem(item);
    m_decItemMap.insert(device, item);
    connect(item, &CDecoderItem::doubleClicked, this, &QTVWallScene::doubleClicked);
    connect(item, &CDecoderItem::rightClicked, this, &QTVWallScene::rightClicked);
}

void QTVWallScene::initScene(PREPROGRAM* scheme)
{
    if (scheme == nullptr)
        return;
    clear();
    m_preprogram = scheme;
    for (DECODER_WND* record : std::as_const(scheme->wnd)) {
        if (record == nullptr)
            continue;
        // A second record of one device takes the wall's entry; the first item goes.
        delete m_decItemMap.take(record->lDeviceID);
        auto* item = new CDecoderItem;
        item->initItem(record);
        addDecoder(item, record->lDeviceID);
    }
}

// Deleting an item also takes it out of the scene; the scheme and its records remain.
void QTVWallScene::clear()
{
    qDeleteAll(m_decItemMap);
    m_decItemMap.clear();
}

void QTVWallScene::setEditable(bool editable)
{
    bEdiable = editable;
    for (CDecoderItem* item : std::as_const(m_decItemMap))
        item->setEditable(editable);
}

bool QTVWallScene::removeItem(long device)
{
    CDecoderItem* item = m_decItemMap.take(device);
    if (item == nullptr)
        return false;
    delete item;
    if (m_preprogram != nullptr) {
        // Every record of the device goes, not just the one shown, as a scheme may hold
        // duplicates.
        for (auto it = m_preprogram->wnd.begin(); it != m_preprogram->wnd.end();) {
            if (*it != nullptr && (*it)->lDeviceID == device) {
                delete *it;
                it = m_preprogram->wnd.erase(it);
            } else {
                ++it;
            }
        }
    }
    return true;
}

void QTVWallScene::onDeviceConnect(long device)
{
    if (CDecoderItem* item = m_decItemMap.value(device, nullptr))
        item->setFillColor(CDecoderItem::kConnected);
}

void QTVWallScene::onDeviceDisconnect(long device)
{
    if (CDecoderItem* item = m_decItemMap.value(device, nullptr))
        item->setFillColor(CDecoderItem::kDisconnected);
}

void QTVWallScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    QGraphicsScene::dragEnterEvent(event);
    if (event->mimeData() && event->mimeData()->hasFormat(mimeTypes().first())) {
        for (const QMap<int, QVariant>& row : ItemDropRows::decode(event->mimeData()))
            bAccept = row.value(DeviceTypeRole).toInt() == kQTVWallSceneDecoderType;
    }
    // The drag source then sees no move, so an item view does not remove its own dragged rows.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}

void QTVWallScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    // The base handler leaves the answer to items under the cursor, so an empty spot on the wall
    // would refuse the drag.
    if (bAccept)
        event->accept();
    else
        QGraphicsScene::dragMoveEvent(event);
}

void QTVWallScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    if (!bEdiable) {
        FancyMessageBox::showMessage(tr("Not in edit mode"));
        return;
    }
    if (m_preprogram == nullptr || event->mimeData() == nullptr ||
        !event->mimeData()->hasFormat(mimeTypes().first()))
        return;
    const QList<QMap<int, QVariant>> rows = ItemDropRows::decode(event->mimeData());
    for (const QMap<int, QVariant>& row : rows) {
        if (row.value(DeviceTypeRole).toInt() != kQTVWallSceneDecoderType) {
            event->ignore();
            return;
        }
        const long device = row.value(NIDRole).toInt();
        // A device already shown is refused, as the map holds one item per device. Rows placed
        // before the refused one stay.
        if (m_decItemMap.contains(device) || row.value(TreeTypeRole).toInt() != kDecoderTree) {
            event->ignore();
            return;
        }
        const QString name = row.value(IDRole).toString();
        auto* record = new DECODER_WND;
        record->lDeviceID = int32_t(device);
        record->strName = name;
        const int left = int(event->scenePos().x()), top = int(event->scenePos().y());
        // Inclusive edges, hence the minus 1: a drop at 10, 20 gives right 109 and bottom 99,
        // which is 100 wide and 80 high.
        record->rtWnd.setCoords(left, top, left + kNewWidth - 1, top + kNewHeight - 1);
        m_preprogram->wnd.append(record);
        auto* item = new CDecoderItem(name);
        item->initItem(record);
        item->setEditable(true);
        addDecoder(item, device);
    }
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}
