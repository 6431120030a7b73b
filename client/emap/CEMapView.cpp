/*
 * Shows one map scene at a time out of those kept in m_scenes by map id, and lets the user pan,
 * zoom, edit and drop cameras on it. initView builds the scenes without showing one; setMapScene
 * with an id, or switchMapScene, then puts one on view. The zoom buttons and the wheel only move
 * the slider, whose signal does the zooming, and the arrows go through translateto, which also
 * tells the thumbnail. Scenes point at elements of the XML document, so whatever removes a map
 * must drop its scenes too.
 */
#include "emap/CEMapView.h"

#include "core/ClientLog.h"
#include "emap/CEditMapSources.h"
#include "emap/CMapFile.h"
#include "emap/CMapLabelItem.h"
#include "emap/CMapScene.h"
#include "emap/CThumbnail.h"
#include "kit/FancyMessageBox.h"

#include <QAction>
#include <QDebug>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSlider>
#include <QTime>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <tinyxml.h>

namespace {
// Each zoom step multiplies the scale by this: going from 50 to 52 enlarges the map by 1.125 *
// 1.125, about 1.27 times.
constexpr double kZoomBase = 1.125;
// The zoom value at which the map is drawn at its own size; lower values shrink it and higher ones
// enlarge it.
constexpr int kZoomOneToOne = 50;
constexpr int kZoomMin = 1;
constexpr int kZoomMax = 100;
// Scene units an arrow moves the centre.
constexpr int kArrowStep = 50;
// Wheel delta of one notch.
constexpr double kWheelNotch = 120.0;

// The name is used three times: as object name, as icon file name and as key of the moves table in
// initBases. Change it in all of them together.
struct EMapViewPanelButton
{
    const char* name;
    int x;
    int y;
};
constexpr EMapViewPanelButton kPanelButtons[] = {{"up", 20, 0},    {"left", 10, 20},   {"right", 30, 20},
                                                 {"down", 20, 40}, {"larger", 20, 59}, {"smaller", 20, 200}};
} // namespace

CEMapView::CEMapView(bool editable, QWidget* parent) : QGraphicsView(parent), m_bEditable(editable)
{
    initBases();
}

QWidget* CEMapView::buildPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ContralPanel"));
    panel->setWindowTitle(QStringLiteral("Form"));
    panel->setFixedSize(56, 218);
    panel->setStyleSheet(
        QStringLiteral("QToolButton{border:1px solid rgb(102, 136, 204);border-radius:4px;}\n"
                       "QToolButton:pressed{border-style:inset;}\n"
                       // Transparent, so the map shows between the buttons.
                       "QWidget#ContralPanel, QSlider{background:transparent;}"));
    // Without focus on the buttons and the slider, a click on the panel does not take the keyboard
    // from the view.
    for (const EMapViewPanelButton& b : kPanelButtons) {
        auto* button = new QToolButton(panel);
        button->setObjectName(QLatin1String(b.name));
        button->setGeometry(b.x, b.y, 16, 16);
        button->setFocusPolicy(Qt::NoFocus);
        button->setIcon(QIcon(QStringLiteral(":/images/%1.png").arg(QLatin1String(b.name))));
    }
    m_slider = new QSlider(Qt::Vertical, panel);
    m_slider->setObjectName(QStringLiteral("slider"));
    m_slider->setGeometry(18, 72, 21, 131);
    m_slider->setFocusPolicy(Qt::NoFocus);
    m_slider->setRange(kZoomMin, kZoomMax);
    // Matches the starting m_zoom set in initBases, and runs before valueChanged is connected, so
    // building the panel does not zoom.
    m_slider->setValue(kZoomOneToOne);
    m_slider->setStyleSheet(QStringLiteral(
        "QSlider::groove:vertical{width:10px;border-image:url(:/images/groove.png);margin:3px;}"
        "QSlider::handle:vertical{width:20px;height:9px;border-image:url(:/images/block.png);margin:0px "
        "-3px;}"));
    panel->move(10, 10);
    return panel;
}

void CEMapView::initBases()
{
    m_btnEdit = new QToolButton(this);
    m_btnEdit->setText(tr("Enter the edit mode"));
    // At least as wide as its longer text in the skin's font.
    m_btnEdit->setFixedSize(
        std::max(150, m_btnEdit->fontMetrics().horizontalAdvance(tr("Enter the edit mode")) + 24), 25);
    m_btnEdit->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_btnEdit->setCheckable(true);
    m_btnEdit->setObjectName(QStringLiteral("CommonToolButton"));
    connect(m_btnEdit, &QToolButton::clicked, this, &CEMapView::onEdit);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 0, 0, 30);
    layout->addWidget(m_btnEdit, 0, Qt::AlignLeft | Qt::AlignBottom);

    setMouseTracking(true);
    setDragMode(QGraphicsView::ScrollHandDrag);
    setAcceptDrops(true);
    // Drops land on the viewport, a widget with its own accept flag.
    viewport()->setAcceptDrops(true);
    verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    // Creates m_slider and the named buttons, so it has to come before the connections at the end
    // of this method.
    m_contralpanel = buildPanel();
    setObjectName(QStringLiteral("CEMapView"));

    m_Thumbnail = new CThumbnail(this);
    m_zoom = kZoomOneToOne;
    m_actionAddMap = new QAction(tr("Add Map"), this);
    connect(m_actionAddMap, &QAction::triggered, this, &CEMapView::onAddMap);

    const QMap<QString, void (CEMapView::*)()> moves{
        {QStringLiteral("up"), &CEMapView::on_moveCenterUp},
        {QStringLiteral("right"), &CEMapView::on_moveCenterRight},
        {QStringLiteral("down"), &CEMapView::on_moveCenterDown},
        {QStringLiteral("left"), &CEMapView::on_moveCenterLeft},
        {QStringLiteral("larger"), &CEMapView::on_zoomLarger},
        {QStringLiteral("smaller"), &CEMapView::on_zoomSmaller}};
    // findChild gives null for a name the panel does not have, so the keys above must equal the
    // names in kPanelButtons.
    for (auto it = moves.cbegin(); it != moves.cend(); ++it)
        connect(m_contralpanel->findChild<QToolButton*>(it.key()), &QToolButton::clicked, this, it.value());
    connect(m_slider, &QSlider::valueChanged, this, &CEMapView::on_zoomChanged);
    connect(m_Thumbnail, &CThumbnail::translateto, this, &CEMapView::translateto);
}

void CEMapView::removePicture(const TiXmlElement* map) const
{
    if (m_file)
        m_file->removePicture(map);
}

// Passes the scene's signals on as the view's own and ties it to the thumbnail, which must exist
// by then. The caller still has to set the id and enter the scene in m_scenes.
CMapScene* CEMapView::newScene(bool subScene)
{
    auto* scene = new CMapScene(this, m_bEditable, subScene);
    connect(scene, qOverload<QString>(&CMapScene::itemClicked), this,
            qOverload<QString>(&CEMapView::itemClicked));
    connect(scene, qOverload<void*>(&CMapScene::itemClicked), this,
            qOverload<void*>(&CEMapView::itemClicked));
    connect(scene, qOverload<QString>(&CMapScene::itemDoubleClicked), this,
            qOverload<QString>(&CEMapView::itemDoubleClicked));
    connect(scene, qOverload<void*>(&CMapScene::itemDoubleClicked), this,
            qOverload<void*>(&CEMapView::itemDoubleClicked));
    connect(scene, qOverload<QString>(&CMapScene::itemRClicked), this,
            qOverload<QString>(&CEMapView::itemRClicked));
    connect(scene, qOverload<void*>(&CMapScene::itemRClicked), this,
            qOverload<void*>(&CEMapView::itemClicked));
    connect(scene, &CMapScene::itemChanged, this, &CEMapView::mapChanged);
    connect(scene, &CMapScene::itemRemove, this, &CEMapView::itemRemove);
    connect(scene, &CMapScene::updateItems, m_Thumbnail, &CThumbnail::updateItems);
    connect(scene, &CMapScene::mapsDiscarded, this, &CEMapView::discardScenes);
    return scene;
}

// Builds or refills the scene for one map element and returns 0, or -1 when the element has no id.
// bset also puts the scene on view; bNew also links the element into the document.
int CEMapView::setMapScene(TiXmlElement* nodeInfo, bool bNew, bool bset)
{
    if (!CMapFile::hasId(nodeInfo))
        return -1;
    const TiXmlNode* parent = nodeInfo->Parent();
    // A map nested in another Map element is a sub-scene, which gets no Add Map menu. A new
    // element that is not linked yet has no parent and counts as a top map.
    const bool subScene = parent && parent->ValueStr() == "Map";
    const QString id = CMapFile::attribute(nodeInfo, "id");
    // A known id reuses its scene, so loading the same map again refills it instead of leaving a
    // second one behind.
    CMapScene* scene = m_scenes.value(id, nullptr);
    if (!scene)
        scene = newScene(subScene);
    scene->setID(id);
    m_scenes.insert(id, scene);
    const QPixmap picture = scene->setMapPicture(CMapFile::attribute(nodeInfo, "image"));
    scene->initScene(nodeInfo);
    m_currnetmap = picture;
    if (bset) {
        m_currentScene = scene;
        setScene(scene);
    }
    if (!picture.isNull()) {
        m_center = QPoint(picture.width() / 2, picture.height() / 2);
        QGraphicsView::centerOn(m_center);
        if (bset) {
            m_Thumbnail->setPixmap(picture);
            m_Thumbnail->setItems(scene->getItems());
        }
    }
    // Linking hands the element over to the document, which deletes it from then on; without a
    // root it stays with the caller.
    if (bNew && m_Root)
        m_Root->LinkEndChild(nodeInfo);
    return 0;
}

void CEMapView::showPicture(CMapScene* scene)
{
    m_currentScene = scene;
    setScene(scene);
    m_currnetmap = scene->getMapPicture();
    m_Thumbnail->setPixmap(m_currnetmap);
    m_Thumbnail->setItems(scene->getItems());
}

// An unknown id or the scene already on view changes nothing.
void CEMapView::setMapScene(const QString& id)
{
    CMapScene* scene = m_scenes.value(id, nullptr);
    if (!scene || scene == m_currentScene)
        return;
    // Comes before the switch because it acts on m_currentScene: the scene being left ends its
    // editing, and the file is saved.
    setEditble(false);
    showPicture(scene);
    m_center = QPoint(m_currnetmap.width() / 2, m_currnetmap.height() / 2);
    QGraphicsView::centerOn(m_center);
    tellThumbnail();
}

// Shows the scene centred on the given point. A null point, (0, 0), stands for the middle of the
// picture, so 800 by 600 gives (400, 300). Edit mode is left as it is.
bool CEMapView::switchMapScene(CMapScene* scene, const QPointF& center)
{
    if (!scene)
        return false;
    showPicture(scene);
    m_center =
        center.isNull() ? QPoint(m_currnetmap.width() / 2, m_currnetmap.height() / 2) : center.toPoint();
    QGraphicsView::centerOn(m_center);
    tellThumbnail();
    return true;
}

bool CEMapView::switchMapScene(const QString& id, const QPointF& center)
{
    return switchMapScene(m_scenes.value(id, nullptr), center);
}

// Reads only the Map elements directly under the root. A null root just empties the view.
void CEMapView::initView(TiXmlElement* maps)
{
    clearScene(false);
    m_Root = maps;
    for (TiXmlElement* map = maps ? maps->FirstChildElement("Map") : nullptr; map;
         map = map->NextSiblingElement("Map"))
        setMapScene(map, false, false);
}

void CEMapView::clearScene(bool bClearXml)
{
    const QList<CMapScene*> scenes = m_scenes.values();
    // Emptied before the scenes are touched, so a mapsDiscarded signal sent while they go finds
    // nothing left to discard.
    m_scenes.clear();
    setScene(nullptr);
    m_currentScene = nullptr;
    for (CMapScene* scene : scenes) {
        if (bClearXml)
            scene->clearXml();
        delete scene;
    }
    m_currnetmap = QPixmap();
    m_Thumbnail->setPixmap(QPixmap());
}

// Takes the scene out of m_scenes and, if it is on view, off the view and the thumbnail. It does
// not delete the scene; that stays with the caller.
void CEMapView::forget(CMapScene* scene)
{
    for (auto it = m_scenes.begin(); it != m_scenes.end();) {
        if (it.value() == scene)
            it = m_scenes.erase(it);
        else
            ++it;
    }
    if (scene == m_currentScene) {
        setScene(nullptr);
        m_currentScene = nullptr;
        m_currnetmap = QPixmap();
        m_Thumbnail->setPixmap(QPixmap());
    }
}

// Removes the listed sub-maps first, then the scenes of deeper maps, then the map itself.
// itemRemove goes out for the map and its listed sub-maps while each scene still exists.
void CEMapView::removeScene(const QString& id)
{
    CMapScene* top = m_scenes.value(id, nullptr);
    if (!top)
        return;
    for (const QString& subId : top->getSubScenes()) {
        CMapScene* sub = m_scenes.value(subId, nullptr);
        // A file that repeats a map's id below itself names the same scene twice.
        if (!sub || sub == top)
            continue;
        sub->clearXml();
        forget(sub);
        emit itemRemove(subId);
        delete sub;
    }
    // Deeper maps leave the document with this one; their scenes may not outlive their elements.
    QList<const TiXmlElement*> below = CMapFile::mapsWithin(top->mapInfo());
    below.removeAll(top->mapInfo());
    discardScenes(below);
    top->clearXml();
    forget(top);
    emit itemRemove(id);
    delete top;
}

// Compares element addresses only and does not read the elements passed in.
void CEMapView::discardScenes(const QList<const TiXmlElement*>& maps)
{
    const QList<CMapScene*> scenes = m_scenes.values();
    for (CMapScene* scene : scenes) {
        if (scene->mapInfo() && maps.contains(scene->mapInfo())) {
            forget(scene);
            // Deferred because this also runs as a slot of mapsDiscarded, when the scene may still
            // be in the middle of its own method.
            scene->deleteLater();
        }
    }
}

// Removing an item can discard other scenes, so the loop runs over a copy of the list and checks
// that each scene is still registered before using it.
void CEMapView::removeItem(const QString& id)
{
    const QList<CMapScene*> scenes = m_scenes.values();
    for (CMapScene* scene : scenes) {
        if (m_scenes.values().contains(scene))
            scene->removeItem(id);
    }
}

void CEMapView::updateItem(const QString& index, const QString& szData)
{
    for (CMapScene* scene : std::as_const(m_scenes))
        scene->updateItem(index, szData);
}

// On false the element was not taken and still belongs to the caller, which dropEvent relies on.
bool CEMapView::newMapitem(TiXmlElement* element, int x, int y)
{
    if (!m_currentScene || !m_currentScene->setMapitem(element, x, y))
        return false;
    emit mapChanged();
    return true;
}

void CEMapView::setEditble(bool editable)
{
    if (!m_currentScene) {
        // A click has already toggled the checkable button, so with no scene to edit it is put
        // back by hand.
        m_btnEdit->setChecked(false);
        m_btnEdit->setText(tr("Enter the edit mode"));
        return;
    }
    m_bEditable = editable;
    m_btnEdit->setText(editable ? tr("Cancel the editor") : tr("Enter the edit mode"));
    m_btnEdit->setChecked(editable);
    // Saves each time editing is turned off with a scene on view, including when setMapScene
    // switches maps by id.
    if (!editable && m_file)
        m_file->save();
    m_currentScene->setEditble(editable);
}

// Starts the marker for Status 1 and stops it for other values. Returns -1 only when an alarm
// starts and no marker was found; calls in edit mode or with type -1 are ignored and give 0.
int CEMapView::on_emapAlarm(const QString& sId, int nType, int Status)
{
    if (m_bEditable || nType == -1)
        return 0;
    CMapScene* holder = m_currentScene;
    auto* marker = holder ? static_cast<CMapLabelItem*>(holder->item(sId)) : nullptr;
    // Other scenes are searched only while the shown one has no alarm. With A on view and quiet,
    // an alarm in B switches to B; while B's alarmCount is 1 or more, an alarm in C does not pull
    // the view away and gives -1.
    if (!marker && (!m_currentScene || m_currentScene->alarmCount() < 1)) {
        for (CMapScene* scene : std::as_const(m_scenes)) {
            if (auto* found = static_cast<CMapLabelItem*>(scene->item(sId))) {
                holder = scene;
                marker = found;
                if (Status == 1)
                    switchMapScene(scene, found->pos());
                break;
            }
        }
    }
    if (!marker)
        return Status == 1 ? -1 : 0;
    const QString now = QTime::currentTime().toString(QStringLiteral("mm:ss"));
    if (Status == 1) {
        marker->start();
        qCDebug(lcClientAlarm) << now << "Alarm accept";
        holder->addAlarm(1);
        centerOnPoint(marker->pos().x(), marker->pos().y());
    } else {
        marker->stop();
        qCDebug(lcClientAlarm) << now << "Alarm miss";
        holder->addAlarm(-1);
    }
    return 0;
}

void CEMapView::tellThumbnail()
{
    m_Thumbnail->translate(m_center);
}

// Width of the zoomed picture relative to the view: at zoom 50 a 1600 wide picture in an 800 wide
// view gives 2. The max keeps a view of zero width from dividing by zero.
double CEMapView::zoomRatio(int viewWidth) const
{
    return std::pow(kZoomBase, m_zoom - kZoomOneToOne) * m_currnetmap.width() / std::max(viewWidth, 1);
}

void CEMapView::on_zoomChanged(int val)
{
    if (val == m_zoom || val < kZoomMin || val > kZoomMax || m_currnetmap.isNull())
        return;
    // scale() multiplies onto the current transform, so the factor covers only the step from the
    // old zoom to the new one.
    const double factor = std::pow(kZoomBase, val - m_zoom);
    scale(factor, factor);
    m_zoom = val;
    m_Thumbnail->scaled(zoomRatio(width()));
    tellThumbnail();
    emit zoomChanged(val);
}

void CEMapView::on_zoomLarger()
{
    // The slider limits the value to its range and signals only a real change, so at 100 another
    // click does nothing.
    m_slider->setValue(int(m_zoom) + 1);
}

void CEMapView::on_zoomSmaller()
{
    m_slider->setValue(int(m_zoom) - 1);
}

void CEMapView::wheelEvent(QWheelEvent* event)
{
    // One notch is one zoom step: from 50, a delta of 120 gives 49 and a delta of -120 gives 51.
    m_slider->setValue(int(m_zoom - event->angleDelta().y() / kWheelNotch));
    event->accept();
}

void CEMapView::on_moveCenterUp()
{
    // A larger y moves the centre down the scene, so the map itself shifts up; the other arrows
    // work the same way.
    translateto(m_center + QPoint(0, kArrowStep));
}

void CEMapView::on_moveCenterDown()
{
    translateto(m_center - QPoint(0, kArrowStep));
}

void CEMapView::on_moveCenterLeft()
{
    translateto(m_center + QPoint(kArrowStep, 0));
}

void CEMapView::on_moveCenterRight()
{
    translateto(m_center - QPoint(kArrowStep, 0));
}

void CEMapView::translateto(QPoint point)
{
    m_center = point;
    QGraphicsView::centerOn(m_center);
    tellThumbnail();
}

// Unlike translateto it leaves m_center alone, so a later resize centres on the earlier point.
void CEMapView::centerOnPoint(qreal x, qreal y)
{
    QGraphicsView::centerOn(x, y);
    m_Thumbnail->translate(QPointF(x, y).toPoint());
}

void CEMapView::mousePressEvent(QMouseEvent* event)
{
    m_start = event->position().toPoint();
    QGraphicsView::mousePressEvent(event);
}

void CEMapView::mouseReleaseEvent(QMouseEvent* event)
{
    // The base class goes first so that the hand drag has ended before the menu below blocks in
    // exec.
    QGraphicsView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    m_center += m_start - at;
    tellThumbnail();
    if (event->button() == Qt::RightButton && m_currentScene && !m_currentScene->isSubScene()) {
        // Kept in viewport coordinates; onMapAdded turns it into a scene point once the user has
        // chosen a map.
        m_ptContext = at;
        QMenu menu(this);
        menu.addAction(m_actionAddMap);
        menu.exec(QCursor::pos());
    }
}

void CEMapView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    // Height over width, so 800 by 600 gives 0.75. It comes before the move, which uses the
    // thumbnail's size to put it in the bottom right corner.
    m_Thumbnail->sethwscale(double(height()) / std::max(width(), 1));
    m_Thumbnail->move(width() - m_Thumbnail->width(), height() - m_Thumbnail->height());
    QGraphicsView::centerOn(m_center);
    tellThumbnail();
    if (!m_currnetmap.isNull())
        m_Thumbnail->scaled(zoomRatio(width()));
}

void CEMapView::onAddMap()
{
    CEditMapSources::askForMap([this](const QString& file, const QString& name) { onMapAdded(file, name); });
}

void CEMapView::onMapAdded(const QString& file, const QString& name)
{
    if (m_currentScene)
        emit addMap(m_currentScene->ID(), file, name, mapToScene(m_ptContext).toPoint());
}

// Accepts whatever is dragged in; edit mode and data format are checked at the drop, where the
// user can be told why it is refused.
void CEMapView::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
}

void CEMapView::dragMoveEvent(QDragMoveEvent* event)
{
    event->acceptProposedAction();
}

void CEMapView::dropEvent(QDropEvent* event)
{
    if (!m_bEditable) {
        FancyMessageBox::showMessage(tr("Devices can be dragged only in edit mode"));
        return;
    }
    const QMimeData* data = event->mimeData();
    if (!data)
        return;
    const QPoint at = mapToScene(event->position().toPoint()).toPoint();
    if (!data->hasFormat(QStringLiteral("id")))
        return;
    const QString id = QString::fromLocal8Bit(data->data(QStringLiteral("id")));
    // Looks through all scenes, not just the shown one, so a channel can be placed only once
    // across the maps.
    for (const CMapScene* scene : std::as_const(m_scenes)) {
        if (scene->item(id)) {
            FancyMessageBox::showMessage(tr("The channel is already placed!"));
            return;
        }
    }
    auto* camera = new TiXmlElement("Camera");
    camera->SetAttribute("id", id.toLocal8Bit().toStdString());
    camera->SetAttribute("type", "1");
    camera->SetAttribute("direction", "0");
    // Success also means that m_currentScene is set, as newMapitem fails without one.
    if (newMapitem(camera, at.x(), at.y()))
        emit addItem(m_currentScene->ID(), id, at);
    else
        delete camera;
    // Reports no move to the drag's source, so that it does not remove the dragged entry from its
    // own list.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}
