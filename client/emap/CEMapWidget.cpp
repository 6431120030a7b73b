/*
 * Ties three views of the same maps together: the XML document of the map file, the scenes of the
 * map view, and the item model behind the map tree. They are matched by the id that tree entries
 * keep under IDRole. Small changes add or remove single tree rows; larger ones go through initMap,
 * which reloads the file and rebuilds scenes and tree from it. Scenes point into the document, so
 * they must be cleared before it is replaced or destroyed. Alarms are passed on to the view, and
 * device changes rename or remove the markers.
 */
#include "emap/CEMapWidget.h"

#include "FixedText.h"
#include "core/CGlobalLogic.h"
#include "core/UserFolder.h"
#include "emap/CEMapView.h"
#include "emap/CEditMapSources.h"
#include "emap/CMapFile.h"
#include "emap/CMapScene.h"
#include "emap/MyMimeData.h"
#include "kit/CDeviceTreeView.h"
#include "kit/CEmptyHint.h"
#include "kit/CModelManager.h"
#include "kit/CStyleManager.h"
#include "kit/DeviceTreeTypes.h"
#include "kit/FancyMessageBox.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QDrag>
#include <QGridLayout>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>

#include <algorithm>
#include <tinyxml.h>

namespace {
constexpr int kTabWidth = 240;
// Channels a device that is not logged in may have placed.
constexpr int kUnknownChannelCount = 64;

QIcon skinIcon(const char* name)
{
    return QIcon(CStyleManager::styleDir() + QLatin1String(name));
}

// Takes apart an id in the form channelId builds. The channel in the id counts from zero and the
// label from one, so "7_2" reads as the device name followed by ":3". When the device lookup
// fails, the name stays empty and the label is just ":3".
QString cameraText(const QString& id)
{
    const QStringList parts = id.split(QLatin1Char('_'));
    Olvar_DeviceInfo info{};
    QString name;
    if (CGlobalLogic::Instance()->getDeviceInfo(parts.value(0).toLong(), &info) > 0)
        name = ReadFixedText(info.name);
    return QStringLiteral("%1:%2").arg(name).arg(parts.value(1).toInt() + 1);
}

// The node type is stored as text because onViewItemLClicked compares it with "Map" to tell a map
// from what lies on one.
QStandardItem* mapEntry(const QString& name, const QString& id)
{
    auto* entry = new QStandardItem(skinIcon("/icons/map.png"), name);
    entry->setEditable(false);
    entry->setData(id, IDRole);
    entry->setData(QStringLiteral("Map"), NodeTypeRole);
    return entry;
}

// Keeps the marker's position with the entry, so that a click in the tree can centre the view
// without searching the document.
QStandardItem* cameraEntry(const QString& id, const QPoint& pos)
{
    auto* entry = new QStandardItem(skinIcon("/icons/IPC_Connected.png"), cameraText(id));
    entry->setEditable(false);
    entry->setData(id, IDRole);
    entry->setData(pos.x(), MyDataRolePosX);
    entry->setData(pos.y(), MyDataRolePosY);
    entry->setData(QStringLiteral("Camera"), NodeTypeRole);
    return entry;
}

// The one form of channel id used for tree entries, drag payloads, alarms and device removal. A
// change here must be matched in cameraText and would no longer fit the ids already saved in map
// files.
QString channelId(long device, int channel)
{
    return QStringLiteral("%1_%2").arg(device).arg(channel);
}
} // namespace

CEMapWidget::CEMapWidget(QWidget* parent)
    : QWidget(parent), m_file(std::make_unique<CMapFile>(CurrentUserFolder()))
{
    setObjectName(QStringLiteral("MainWidget_CEMapWidget"));
    setWindowTitle(QStringLiteral("CEMapWidget"));
    resize(742, 513);
    auto* grid = new QGridLayout(this);
    grid->setSpacing(6);
    grid->setContentsMargins(11, 11, 11, 11);
    m_tabWidget = new QTabWidget(this);
    grid->addWidget(m_tabWidget, 0, 0);
    m_checkBoxShowPriviewWhenAlarm = new QCheckBox(tr("Show Preview When Alarm"), this);
    grid->addWidget(m_checkBoxShowPriviewWhenAlarm, 1, 0);

    CModelManager* models = CModelManager::Instance();
    m_channelTreeView = new CDeviceTreeView(m_tabWidget, DeviceTreeType_RealPlay);
    m_channelTreeView->header()->hide();
    m_channelTreeView->setModel(models->getModel(ModelType_DeviceTreeNormal));
    m_channelTreeView->expandAll();
    m_mapTreeView = new CDeviceTreeView(m_tabWidget, DeviceTreeType_RealPlay);
    m_mapTreeView->header()->hide();
    m_mapTreeView->setModel(models->getModel(ModelType_EMap));
    m_tabWidget->addTab(m_mapTreeView, tr("Maps"));
    auto* noMap = new CEmptyHint(m_mapTreeView);
    noMap->setHint(tr("No map yet. Right-click here and choose \"Add Map\" to add a floor plan picture."));
    m_tabWidget->addTab(m_channelTreeView, tr("All Channels"));
    m_tabWidget->setFixedWidth(kTabWidth);
    // Both tab titles whole within the fixed width.
    m_tabWidget->setStyleSheet(QStringLiteral("QTabBar::tab{padding:6px 12px;}"));

    m_actionRemove = new QAction(tr("Remove"), this);
    connect(m_actionRemove, &QAction::triggered, this, &CEMapWidget::onRemove);
    m_actionAddMap = new QAction(tr("Add Map"), this);
    connect(m_actionAddMap, &QAction::triggered, this, &CEMapWidget::onAddMap);

    _mapView = new CEMapView(false, this);
    // The view gets a plain pointer; ownership stays with this widget.
    _mapView->setMapFile(m_file.get());
    grid->addWidget(_mapView, 0, 1, 2, 1);

    connect(m_mapTreeView, &CDeviceTreeView::leftClicked, this, &CEMapWidget::onViewItemLClicked);
    connect(m_mapTreeView, &CDeviceTreeView::rightClicked, this, &CEMapWidget::onViewItemRClicked);
    connect(m_mapTreeView, &CDeviceTreeView::triggerBackContext, this, &CEMapWidget::onTriggerTreeBackContex);
    // The signal also has a void* overload, so the QString one has to be picked explicitly.
    connect(_mapView, qOverload<QString>(&CEMapView::itemDoubleClicked), this,
            &CEMapWidget::onViewItemDoubleClicked);
    connect(_mapView, &CEMapView::itemRemove, this, &CEMapWidget::onItemRemove);
    connect(
        _mapView, &CEMapView::addMap, this,
        qOverload<const QString&, const QString&, const QString&, const QPoint&>(&CEMapWidget::onMapAdded));
    connect(_mapView, &CEMapView::addItem, this, &CEMapWidget::onItemAdded);
    connect(_mapView, &CEMapView::mapChanged, this, &CEMapWidget::onMapChanged);
    connect(m_channelTreeView, &CDeviceTreeView::dragStart, this, &CEMapWidget::onChannelDraged);
    connect(m_channelTreeView, &CDeviceTreeView::leftClicked, this, &CEMapWidget::onChannelItemLClicked);
    // Both buttons lead to the same slot, since either press only has to record the channel entry.
    connect(m_channelTreeView, &CDeviceTreeView::rightClicked, this, &CEMapWidget::onChannelItemLClicked);

    initMap();
    // Expanding affects just the rows that exist, so it has to follow initMap.
    m_mapTreeView->expandAll();

    CGlobalLogic* logic = CGlobalLogic::Instance();
    connect(logic, &CGlobalLogic::alarmInfo, this, &CEMapWidget::onEmapAlarm);
    connect(logic, &CGlobalLogic::updateDeviceInfo, this, &CEMapWidget::onUpdateDeviceInfo);
    connect(logic, &CGlobalLogic::deviceRemoved, this, &CEMapWidget::onDeviceRemoved);

    if (!m_file->picturesFolder().isEmpty())
        QDir().mkpath(m_file->picturesFolder());
    m_checkBoxShowPriviewWhenAlarm->setChecked(true);
    m_checkBoxShowPriviewWhenAlarm->hide();
}

// The view is a child widget and is deleted by the QWidget base, after the members. Without this
// step m_file and its document would be gone while scenes still pointed into them.
CEMapWidget::~CEMapWidget()
{
    // The scenes hold the document's elements: they go before the document does.
    _mapView->clearScene(false);
}

QStandardItemModel* CEMapWidget::model() const
{
    return CModelManager::Instance()->getModel(ModelType_EMap);
}

// Starts over from what is on disk, so changes not yet saved are lost. Tree and scenes are emptied
// before the load; if it fails, the page stays empty and shows no remains of the old document.
void CEMapWidget::initMap()
{
    model()->clear();
    // The scenes point into the document that the load replaces.
    _mapView->clearScene(false);
    if (!m_file->load())
        return;
    parsermapsources();
}

void CEMapWidget::parsermapsources()
{
    TiXmlElement* maps = m_file->maps();
    // Id and centre are read before initView sets up the scenes anew, so that the same map can be
    // shown at the same place afterwards. With no current scene there is nothing to restore.
    const QString shown = _mapView->currentScene() ? _mapView->currentScene()->ID() : QString();
    const QPoint center = _mapView->center();
    _mapView->initView(maps);
    model()->clear();
    if (!shown.isEmpty())
        _mapView->switchMapScene(shown, center);
    for (TiXmlElement* map = maps ? maps->FirstChildElement("Map") : nullptr; map;
         map = map->NextSiblingElement("Map")) {
        // Later lookups go by id, so an element without one could not be found again and gets no
        // entry.
        if (!CMapFile::hasId(map))
            continue;
        QStandardItem* entry = mapEntry(CMapFile::attribute(map, "name"), CMapFile::attribute(map, "id"));
        model()->appendRow(entry);
        parserMap(map, entry);
    }
}

// Adds an entry for each child element that has an id and descends into sub-maps. The recursion is
// bounded because CMapFile::load rejects documents nested too deeply.
void CEMapWidget::parserMap(TiXmlElement* map, QStandardItem* entry)
{
    for (TiXmlElement* child = map->FirstChildElement(); child; child = child->NextSiblingElement()) {
        if (!CMapFile::hasId(child))
            continue;
        const QString id = CMapFile::attribute(child, "id");
        const QPoint pos = CMapFile::readPos(child);
        const std::string kind = child->ValueStr();
        QStandardItem* item = nullptr;
        if (kind == "Camera") {
            item = cameraEntry(id, pos);
        } else if (kind == "Map") {
            const QString name = CMapFile::attribute(child, "name");
            item = mapEntry(name, id);
            item->setData(name, MyDataRoleFileName);
            item->setData(pos.x(), MyDataRolePosX);
            item->setData(pos.y(), MyDataRolePosY);
        } else {
            // Other kinds are shown by their bare id, with the element name as node type, so they
            // remain selectable and can be centred on like a camera.
            item = new QStandardItem(id);
            item->setEditable(false);
            item->setData(id, IDRole);
            item->setData(QString::fromStdString(kind), NodeTypeRole);
            item->setData(pos.x(), MyDataRolePosX);
            item->setData(pos.y(), MyDataRolePosY);
            if (kind == "Device")
                item->setIcon(skinIcon("/icons/DVR_Connected.png"));
        }
        entry->appendRow(item);
        // Only maps are descended into; children of other elements get no entry.
        if (kind == "Map")
            parserMap(child, item);
    }
}

void CEMapWidget::onAddMap()
{
    // The dialog runs to its end inside this call, so the lambda does not outlive it.
    CEditMapSources::askForMap([this](const QString& file, const QString& name) { onMapAdded(file, name); });
}

void CEMapWidget::onMapAdded(const QString& file, const QString& name)
{
    // An empty parent id stands for the top level.
    onMapAdded(QString(), file, name, QPoint());
}

// Everything that can refuse the map is checked before the document changes: the name, the parent,
// a free map id, and the copying of the picture. Names are compared with top-level maps only, even
// for a sub-map. After that the element is linked, given a scene, saved and entered in the tree.
void CEMapWidget::onMapAdded(const QString& parentId, const QString& file, const QString& name,
                             const QPoint& pos)
{
    if (m_file->topLevelNameExists(name)) {
        FancyMessageBox::showMessage(tr("The map name already exists"));
        return;
    }
    // Only a top-level map is accepted as parent; any other id gives null and ends in the message
    // below.
    TiXmlElement* parent = parentId.isEmpty() ? m_file->maps() : m_file->topLevelMap(parentId);
    // A file that cannot take the map gets no picture either.
    const QString copy = parent && m_file->nextMapId() >= 0 ? m_file->copyPicture(file, name) : QString();
    if (copy.isEmpty()) {
        FancyMessageBox::showMessage(tr("The file name is wrong or the file already exists"));
        return;
    }
    // Cannot return null here, as nextMapId was checked above and nothing has changed it since.
    TiXmlElement* map = m_file->newMap(name, copy, pos);
    const QString id = CMapFile::attribute(map, "id");
    // Linking hands the element over to the document, which deletes it from then on.
    parent->LinkEndChild(map);
    if (parentId.isEmpty()) {
        _mapView->setMapScene(map, false, true);
    } else {
        _mapView->setMapScene(parent, false, false);
        _mapView->setMapScene(map, false, true);
    }
    m_file->save();

    QStandardItem* under =
        parentId.isEmpty() ? model()->invisibleRootItem() : findEntry(model()->invisibleRootItem(), parentId);
    // The map is already saved at this point; without a parent entry only the tree row is left
    // out, until the next rebuild.
    if (!under)
        return;
    QStandardItem* entry = mapEntry(name, id);
    under->appendRow(entry);
    m_mapTreeView->currentIndexChanged(entry->index());
}

// Updates the tree alone; neither the document nor the file is touched here. The shown map is
// looked for among the top-level rows, whereas the map taking the camera may lie at any depth.
void CEMapWidget::onItemAdded(const QString& mapId, const QString& cameraId, const QPoint& pos)
{
    const QString shown = _mapView->currentScene() ? _mapView->currentScene()->ID() : QString();
    QStandardItem* root = model()->invisibleRootItem();
    for (int row = 0; row < root->rowCount(); ++row) {
        if (root->child(row)->data(IDRole).toString() == shown) {
            m_mapTreeView->currentIndexChanged(root->child(row)->index());
            break;
        }
    }
    if (QStandardItem* map = findEntry(root, mapId))
        map->appendRow(cameraEntry(cameraId, pos));
}

// Searches depth first, each entry before its children, and never tests the starting item itself.
// If an id occurs twice, the first in tree order wins.
QStandardItem* CEMapWidget::findEntry(QStandardItem* under, const QString& id) const
{
    for (int row = 0; row < under->rowCount(); ++row) {
        QStandardItem* child = under->child(row);
        if (child->data(IDRole).toString() == id)
            return child;
        if (QStandardItem* found = findEntry(child, id))
            return found;
    }
    return nullptr;
}

// Removes the first match along with everything below it. It returns at once because removeRow
// shifts the rows the loop is counting.
bool CEMapWidget::removeChildItem(QStandardItem* under, const QString& id)
{
    for (int row = 0; row < under->rowCount(); ++row) {
        QStandardItem* child = under->child(row);
        if (child->data(IDRole).toString() == id) {
            under->removeRow(row);
            return true;
        }
        if (removeChildItem(child, id))
            return true;
    }
    return false;
}

// Answers the view's own removal signal: the tree follows, then the document is written.
void CEMapWidget::onItemRemove(const QString& id)
{
    removeChildItem(model()->invisibleRootItem(), id);
    m_file->save();
}

void CEMapWidget::onRemove()
{
    if (m_currentItemIndex.isValid()) {
        // Copied out first, because removing the row makes the persistent index invalid.
        const QString id = m_currentItemIndex.data(IDRole).toString();
        // An entry without a parent is a top-level map and goes with its whole scene; anything
        // else is an item on a map.
        if (m_currentItemIndex.parent().isValid())
            _mapView->removeItem(id);
        else
            _mapView->removeScene(id);
    }
    // This reads the file again, so a removal that has not been saved by now would reappear.
    initMap();
}

void CEMapWidget::onMapChanged()
{
    m_file->save();
}

// A map entry shows its own scene. Any other entry shows the map it lies on and then centres on
// its stored position: a camera at 120:80 under map 3 shows map 3, centred on (120, 80). The scene
// has to be switched first, since the position belongs to that map.
void CEMapWidget::onViewItemLClicked(const QModelIndex& index)
{
    m_currentItemIndex = index;
    if (index.data(NodeTypeRole).toString() == QLatin1String("Map")) {
        _mapView->setMapScene(index.data(IDRole).toString());
        m_currentSenceIndex = index;
        return;
    }
    _mapView->setMapScene(index.parent().data(IDRole).toString());
    _mapView->centerOnPoint(index.data(MyDataRolePosX).toInt(), index.data(MyDataRolePosY).toInt());
}

void CEMapWidget::onViewItemRClicked(const QModelIndex& index)
{
    // Makes the entry under the cursor the current one, which is what onRemove acts on.
    onViewItemLClicked(index);
    QMenu menu(this);
    menu.addAction(m_actionRemove);
    menu.exec(QCursor::pos());
}

void CEMapWidget::onTriggerTreeBackContex()
{
    QMenu menu(this);
    menu.addAction(m_actionAddMap);
    menu.exec(QCursor::pos());
}

// Opens the map if the id has a scene, then selects the matching tree entry. The search covers
// top-level maps and their direct children; deeper entries are not selected.
void CEMapWidget::onViewItemDoubleClicked(const QString& id)
{
    if (_mapView->mapScene(id))
        _mapView->setMapScene(id);
    QStandardItem* root = model()->invisibleRootItem();
    for (int row = 0; row < root->rowCount(); ++row) {
        QStandardItem* top = root->child(row);
        QStandardItem* found = top->data(IDRole).toString() == id ? top : nullptr;
        for (int sub = 0; !found && sub < top->rowCount(); ++sub) {
            if (top->child(sub)->data(IDRole).toString() == id)
                found = top->child(sub);
        }
        if (found) {
            m_mapTreeView->currentIndexChanged(found->index());
            return;
        }
    }
}

void CEMapWidget::onChannelItemLClicked(const QModelIndex& index)
{
    m_currentChannelIndex = index;
}

// Yields "device_channel" as the id. A channel entry keeps its device under CommandRole and its
// channel under NIDRole, so device 7, channel 2 gives "7_2". An IPC device entry stands for its
// first channel and gives "7_0"; other devices name no single channel and give null. The caller
// owns the result.
MyMimeData* CEMapWidget::channelPayload() const
{
    if (!m_currentChannelIndex.isValid())
        return nullptr;
    long device = 0;
    int channel = 0;
    switch (m_currentChannelIndex.data(NodeTypeRole).toInt()) {
    case DeviceTreeItemType_Channel:
        device = m_currentChannelIndex.data(CommandRole).toLongLong();
        channel = m_currentChannelIndex.data(NIDRole).toInt();
        break;
    case DeviceTreeItemType_Device:
        if (m_currentChannelIndex.data(NodeSubTypeRole).toInt() != kNodeSubTypeIpc)
            return nullptr;
        device = m_currentChannelIndex.data(NIDRole).toLongLong();
        break;
    default:
        return nullptr;
    }
    auto* data = new MyMimeData;
    data->setData(QStringLiteral("id"), channelId(device, channel).toLocal8Bit());
    return data;
}

// The arguments are ignored; the payload comes from the entry recorded at the last press.
void CEMapWidget::onChannelDraged(long, int, int)
{
    // QDrag::exec processes events until the drop, so onEmapAlarm can be called in the middle of
    // it and uses this flag to stay away from the view.
    m_bDragingItem = true;
    if (MyMimeData* data = channelPayload()) {
        auto* drag = new QDrag(this);
        // The drag object takes ownership of the payload.
        drag->setMimeData(data);
        drag->exec(Qt::MoveAction);
    }
    m_bDragingItem = false;
}

void CEMapWidget::onEmapAlarm(Olvar_LogInfo info)
{
    if (m_bDragingItem)
        return;
    // A DescrType of 0 is passed on as status 1, any other value as 0. The result is dropped, so
    // an alarm on a channel without a marker has no effect here.
    _mapView->on_emapAlarm(channelId(info.lDevID, info.nChannel), info.subType, info.DescrType == 0 ? 1 : 0);
}

// Renames the entries directly below top-level maps. With four channels on device 7, the ids 7_0
// to 7_3 are tried, and 7_2 becomes the new name followed by ":3", the same numbering as in
// cameraText.
void CEMapWidget::onUpdateDeviceInfo(Olvar_DeviceInfo device)
{
    const int channels = device.analogChanNum + device.digtalChanNum;
    QStandardItem* root = model()->invisibleRootItem();
    for (int row = 0; row < root->rowCount(); ++row) {
        QStandardItem* top = root->child(row);
        for (int sub = 0; sub < top->rowCount(); ++sub) {
            QStandardItem* child = top->child(sub);
            for (int j = 0; j < channels; ++j) {
                const QString id = channelId(device.ID, j);
                if (child->data(IDRole).toString() != id)
                    continue;
                child->setText(QStringLiteral("%1:%2").arg(ReadFixedText(device.name)).arg(j + 1));
                _mapView->updateItem(id, QString());
            }
        }
    }
}

void CEMapWidget::onDeviceRemoved(Olvar_DeviceInfo device)
{
    // Forgets the selection, so Remove does nothing until another entry is clicked.
    m_currentItemIndex = QPersistentModelIndex();
    const int known = device.analogChanNum + device.digtalChanNum;
    // Without a login the reported channel count may be too low, so at least 64 ids are tried: a
    // count of 0 covers 7_0 to 7_63, a count of 128 covers all 128. A logged-in device is taken at
    // its own count.
    const int channels = device.loginHandle <= 0 ? std::max(known, kUnknownChannelCount) : known;
    for (int i = 0; i < channels; ++i)
        _mapView->removeItem(channelId(device.ID, i));
    initMap();
}
