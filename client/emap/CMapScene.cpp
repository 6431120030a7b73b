/*
 * Shows one map element as a background picture with markers and keeps markers and XML elements in
 * step. parserFromXML() rebuilds the markers from the element's children, place() enters a marker
 * into both the scene and m_items, and the removal slots take marker and element away together.
 * Markers point straight into the document, so anything that needs an element must run before the
 * element is freed. Listeners get updateItems after m_items has changed.
 */
#include "emap/CMapScene.h"

#include "core/ClientLog.h"
#include "emap/CEMapView.h"
#include "emap/CMapFile.h"
#include "emap/CMapLabelItem.h"

#include <QDebug>
#include <QGraphicsPixmapItem>
#include <QGraphicsSceneDragDropEvent>

#include <tinyxml.h>

namespace {
// The scene reaches this far beyond every edge of the picture.
constexpr int kMargin = 500;
// Below every marker.
constexpr qreal kPictureZ = -1;

} // namespace

CMapScene::CMapScene(CEMapView* view, bool editable, bool subScene)
    : QGraphicsScene(view), m_view(view), m_bEditable(editable), m_bSubScene(subScene)
{
    setObjectName(QStringLiteral("CMapScene"));
}

QPixmap CMapScene::setMapPicture(const QString& path)
{
    // Loading into a local pixmap keeps the picture in m_map when the file cannot be read.
    QPixmap picture;
    if (picture.load(path))
        m_map = picture;
    if (m_map.isNull()) {
        qCDebug(lcClientAlarm) << QStringLiteral("Load picture from %1 false!").arg(path);
        return QPixmap();
    }
    // Deleting the item also takes it out of the scene; on the first call the pointer is null,
    // which delete accepts.
    delete m_currentMap;
    m_currentMap = addPixmap(m_map);
    m_currentMap->setPos(0, 0);
    m_currentMap->setZValue(kPictureZ);
    // The margin counts on both sides: a picture of 800 by 600 gives a scene of 1800 by 1600 that
    // starts at (-500,-500).
    setSceneRect(-kMargin, -kMargin, m_map.width() + 2 * kMargin, m_map.height() + 2 * kMargin);
    return m_map;
}

// Rebuilds the markers from the map's children and leaves the elements alone. A null map empties
// the scene of markers. Children without an id are skipped, as m_items is keyed by it.
void CMapScene::parserFromXML(TiXmlElement* map)
{
    const QList<QGraphicsWidget*> old = m_items.values();
    // The map is emptied before the markers are deleted, so it holds no dangling pointers
    // meanwhile.
    m_items.clear();
    qDeleteAll(old);
    for (TiXmlElement* child = map ? map->FirstChildElement() : nullptr; child;
         child = child->NextSiblingElement()) {
        if (!CMapFile::hasId(child))
            continue;
        const bool subMap = child->ValueStr() == "Map";
        CMapLabelItem* marker =
            subMap ? new CMapImageItem(child, m_bEditable) : new CMapLabelItem(child, m_bEditable);
        if (subMap)
            m_view->setMapScene(child, false, false);
        const QString id = CMapFile::attribute(child, "id");
        // A hostile file may repeat an id; the scene keeps one marker per id.
        delete m_items.take(id);
        place(marker, id, CMapFile::readPos(child));
    }
    m_mapinfo = map;
}

// On false the element has not been linked and stays with the caller. A missing id, no loaded map
// or an id already in use all lead there.
bool CMapScene::setMapitem(TiXmlElement* element, int x, int y)
{
    if (!CMapFile::hasId(element) || !m_mapinfo)
        return false;
    const QString id = CMapFile::attribute(element, "id");
    if (m_items.contains(id))
        return false;
    if (element->ValueStr() == "Camera") {
        element->SetAttribute("pos", CMapFile::posText(QPoint(x, y)).toStdString());
        auto* marker = new CMapLabelItem(element, m_bEditable);
        // From here on the map element owns the new one and frees it.
        m_mapinfo->LinkEndChild(element);
        place(marker, id, QPointF(x, y));
    }
    emit updateItems(m_items);
    return true;
}

void CMapScene::place(QGraphicsWidget* marker, const QString& id, const QPointF& at)
{
    auto* label = static_cast<CMapLabelItem*>(marker);
    // The order matters: initSignals() finds its target through the marker's scene, so addItem()
    // must come first.
    label->setPos(at);
    addItem(label);
    label->initSignals();
    m_items.insert(id, label);
    label->setIndex(id);
}

void CMapScene::setEditble(bool editable)
{
    for (QGraphicsWidget* marker : std::as_const(m_items)) {
        static_cast<CMapLabelItem*>(marker)->setEditble(editable);
        marker->update();
    }
    m_bEditable = editable;
}

QStringList CMapScene::getSubScenes() const
{
    QStringList ids;
    for (const TiXmlElement* child = m_mapinfo ? m_mapinfo->FirstChildElement("Map") : nullptr; child;
         child = child->NextSiblingElement("Map")) {
        if (CMapFile::hasId(child))
            ids << CMapFile::attribute(child, "id");
    }
    return ids;
}

void CMapScene::clearXml()
{
    if (!m_mapinfo)
        return;
    m_view->removePicture(m_mapinfo);
    if (TiXmlNode* parent = m_mapinfo->Parent())
        parent->RemoveChild(m_mapinfo);
    else
        delete m_mapinfo;
    m_mapinfo = nullptr;
}

// An unknown index is ignored, so a repeated request for the same marker does no harm.
void CMapScene::removeItem(const QString& index)
{
    auto* marker = static_cast<CMapLabelItem*>(m_items.value(index, nullptr));
    if (!marker)
        return;
    if (const TiXmlElement* element = marker->getNodeInfo()) {
        // The picture and the list of maps below are handled first because removeMarker() frees
        // the element they are read from.
        if (QByteArray(element->Value()).startsWith("Map"))
            m_view->removePicture(element);
        const QList<const TiXmlElement*> maps = CMapFile::mapsWithin(element);
        if (!maps.isEmpty())
            emit mapsDiscarded(maps);
    }
    removeMarker(marker);
    emit itemRemove(index);
}

void CMapScene::removeMarker(QGraphicsItem* item)
{
    auto* marker = dynamic_cast<CMapLabelItem*>(item);
    if (!marker)
        return;
    marker->clearXml();
    m_items.remove(marker->index());
    // The qualified name is needed since removeItem(const QString&) in this class hides the base
    // method. The base call hands the marker back to the caller, hence the delete.
    QGraphicsScene::removeItem(marker);
    delete marker;
    emit itemChanged();
    emit updateItems(m_items);
}

void CMapScene::updateItem(const QString& index, const QString&)
{
    if (auto* marker = static_cast<CMapLabelItem*>(m_items.value(index, nullptr)))
        marker->initItem();
}

void CMapScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    event->accept();
}

void CMapScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    // The base class would ignore a move with no accepting item under the cursor, and the drop
    // would be refused there.
    event->accept();
}
