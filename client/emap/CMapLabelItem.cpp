/*
 * Draws a marker for one XML element of a map, turns mouse input into signals and writes the
 * position after a drag back into the element. The constructor reads the element through
 * initItem(); the label text found there sets the width that the text, close button and outline
 * geometry are computed from. The owner must add the marker to a scene before calling
 * initSignals(), which connects it to that scene. The element belongs to the document while it has
 * a parent there, so the marker holds a plain pointer and deletes the element solely through
 * clearXml().
 */
#include "emap/CMapLabelItem.h"

#include "FixedText.h"
#include "core/CGlobalLogic.h"
#include "emap/CMapFile.h"
#include "emap/CMapScene.h"
#include "kit/CStyleManager.h"

#include <QFontMetrics>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <tinyxml.h>

namespace {
// Time between two colour changes of a blinking label, so a full green and red cycle takes 800 ms.
constexpr int kBlinkMs = 400;
constexpr int kMapLabelItemIconSize = 16;

int textWidth(const QFontMetrics* metrics, const QString& text)
{
    return metrics->horizontalAdvance(text);
}
} // namespace

// The initItem() call made here runs this class's version even while a derived marker is being
// built, because the derived part does not exist yet. A derived class must therefore set its own
// text after this constructor returns.
CMapLabelItem::CMapLabelItem(TiXmlElement* element, bool editable, QGraphicsItem* parent)
    : QGraphicsWidget(parent), m_pinfo(element), m_metrics(new QFontMetrics(font())),
      m_mark(QStringLiteral("new item")), m_editEnable(editable)
{
    // The marker keeps its size on screen when the view zooms; its position alone follows the map.
    setFlag(QGraphicsItem::ItemIgnoresTransformations);
    setAcceptHoverEvents(true);
    // The painted label is kept as a pixmap, so a change of text, colour or hover state shows
    // after update() and not before.
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    initItem();
}

CMapLabelItem::~CMapLabelItem()
{
    delete m_metrics;
}

// Picks the icon type and, for a camera, the text by the element's tag name. A tag that matches no
// branch, such as "Map", keeps type 1 and the text set so far.
void CMapLabelItem::initItem()
{
    if (!m_pinfo)
        return;
    const std::string name = m_pinfo->ValueStr();
    if (name == "AlarmDev") {
        m_type = 0;
    } else if (name == "Camera") {
        m_type = 1;
        // The id has the form device_channel. "12_3" gives device 12 and channel 3; a missing part
        // reads as 0.
        const QStringList parts = CMapFile::attribute(m_pinfo, "id").split(QLatin1Char('_'));
        const long device = parts.value(0).toLong();
        const int channel = parts.value(1).toInt();
        Olvar_DeviceInfo info{};
        QString deviceName;
        if (device > 0 && CGlobalLogic::Instance()->getDeviceInfo(device, &info) > 0)
            deviceName = ReadFixedText(info.name);
        // The outline depends on the width of m_mark, so the scene must be told before the text
        // changes, or its index keeps the old rectangle.
        prepareGeometryChange();
        // Channels count from 0 in the id and from 1 on the label: id "12_3" shows channel 4. The
        // name part stays empty when the device lookup fails.
        m_mark = QStringLiteral("%1:%2%3").arg(deviceName, tr("Channel")).arg(channel + 1);
        update();
    } else if (name == "Device") {
        m_type = 1;
    }
}

// Item coordinates have their origin at the map position. The 16 pixel icon is centred over it
// horizontally and ends 2 pixels above it.
QPointF CMapLabelItem::iconPosition() const
{
    return QPointF(-8, -18);
}

QRectF CMapLabelItem::textPosition() const
{
    return QRectF(12, -20, textWidth(m_metrics, m_mark), 21);
}

// Outside edit mode the rectangle is null and contains no point, so the press handler needs no
// separate check of the mode.
QRectF CMapLabelItem::closeBtnPosition() const
{
    return m_editEnable ? QRectF(textWidth(m_metrics, m_mark) + 10, -20, 16, 16) : QRectF();
}

void CMapLabelItem::drawIcon(QPainter* painter)
{
    // Type 0 is the alarm icon and other types get the camera icon. The null source rectangle
    // below means the whole pixmap.
    const QString icon =
        m_type == 0 ? QStringLiteral(":/images/map_Alarm.png") : QStringLiteral(":/images/map_camera.png");
    painter->drawPixmap(QRectF(iconPosition(), QSizeF(kMapLabelItemIconSize, kMapLabelItemIconSize)),
                        QPixmap(icon), QRectF());
}

void CMapLabelItem::clearXml()
{
    if (!m_pinfo)
        return;
    // RemoveChild() also frees the element. One without a parent belongs to no document and has to
    // be deleted directly.
    if (TiXmlNode* parent = m_pinfo->Parent())
        parent->RemoveChild(m_pinfo);
    else
        delete m_pinfo;
    // Cleared so that a second call, or a later mouse release, does not touch the freed element.
    m_pinfo = nullptr;
}

// Needs the marker to be in a CMapScene already; otherwise scene() gives nothing to connect to and
// the call has no effect. Call it once per marker, since a repeated call would double the
// connections.
void CMapLabelItem::initSignals()
{
    auto* map = qobject_cast<CMapScene*>(scene());
    if (!map)
        return;
    connect(this, qOverload<>(&CMapLabelItem::Clicked), map, qOverload<>(&CMapScene::itemClicked));
    connect(this, qOverload<QString>(&CMapLabelItem::Clicked), map,
            qOverload<QString>(&CMapScene::itemClicked));
    connect(this, qOverload<void*>(&CMapLabelItem::Clicked), map, qOverload<void*>(&CMapScene::itemClicked));
    connect(this, qOverload<>(&CMapLabelItem::DoubleClicked), map,
            qOverload<>(&CMapScene::itemDoubleClicked));
    connect(this, qOverload<QString>(&CMapLabelItem::DoubleClicked), map,
            qOverload<QString>(&CMapScene::itemDoubleClicked));
    connect(this, qOverload<void*>(&CMapLabelItem::DoubleClicked), map,
            qOverload<void*>(&CMapScene::itemDoubleClicked));
    connect(this, qOverload<>(&CMapLabelItem::RClicked), map, qOverload<>(&CMapScene::itemRClicked));
    connect(this, qOverload<QString>(&CMapLabelItem::RClicked), map,
            qOverload<QString>(&CMapScene::itemRClicked));
    connect(this, qOverload<void*>(&CMapLabelItem::RClicked), map, qOverload<void*>(&CMapScene::itemClicked));
    // Queued: the scene deletes the marker that asks, which is still in its own press handler. The scene's
    // removal announces itemRemove itself.
    connect(this, &CMapLabelItem::itemRmoved, map, qOverload<const QString&>(&CMapScene::removeItem),
            Qt::QueuedConnection);
    connect(this, &CMapLabelItem::itemMoved, map, &CMapScene::itemChanged);
}

QRectF CMapLabelItem::boundingRect() const
{
    // Must cover what paint() draws, close button included. For a text 60 wide it spans x from -10
    // to 90, while the button ends at 86.
    return QRectF(-10, -21, textWidth(m_metrics, m_mark) + 40, 26);
}

// Mouse hits are tested against this ellipse and not against the full rectangle, so the outer
// corners do not react.
QPainterPath CMapLabelItem::shape() const
{
    QPainterPath path;
    path.addEllipse(boundingRect());
    return path;
}

void CMapLabelItem::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const QRectF bounds = boundingRect();
    const QRectF plate(bounds.x() + 1, bounds.y() + 1, bounds.width() - 5, bounds.height() - 5);
    painter->save();
    painter->setPen(Qt::black);
    painter->setBrush(Qt::black);
    painter->setOpacity(0.6);
    // Sunken means the marker holds the mouse. The plate ends 4 pixels before the right and bottom
    // bounds, which leaves room for this shift of 2.
    if (option->state & QStyle::State_Sunken)
        painter->translate(2, 2);
    else if (option->state & QStyle::State_MouseOver)
        painter->translate(-2, -2);
    painter->drawRoundedRect(plate, 3, 3);
    painter->setOpacity(1);
    drawIcon(painter);
    painter->setPen(m_textColor);
    painter->drawText(textPosition(), Qt::AlignLeft | Qt::AlignVCenter, m_mark);
    if (m_editEnable && (option->state & QStyle::State_MouseOver))
        painter->drawPixmap(closeBtnPosition().topLeft(),
                            QPixmap(CStyleManager::styleDir() + QStringLiteral("/buttons/tab_close.png")));
    painter->restore();
}

void CMapLabelItem::start()
{
    // A second start while blinking keeps the running timer, so stop() has one timer to end.
    if (m_timer == 0)
        m_timer = startTimer(kBlinkMs);
}

void CMapLabelItem::stop()
{
    if (m_timer != 0) {
        killTimer(m_timer);
        m_timer = 0;
    }
    m_textColor = Qt::white;
    update();
}

void CMapLabelItem::timerEvent(QTimerEvent*)
{
    // The first tick turns the white text green; after that it alternates between red and green.
    m_textColor = m_textColor == Qt::green ? Qt::red : Qt::green;
    update();
}

void CMapLabelItem::hoverLeaveEvent(QGraphicsSceneHoverEvent* event)
{
    // Repaints without the hover shift and the close button.
    update();
    QGraphicsWidget::hoverLeaveEvent(event);
}

void CMapLabelItem::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        if (closeBtnPosition().contains(event->pos())) {
            // The scene looks the marker up by this index. Returning here keeps the press from
            // also counting as a click or the start of a drag.
            emit itemRmoved(m_index);
            return;
        }
        m_bmove = m_editEnable;
        m_startPos = pos();
        m_startMousePos = event->scenePos();
        emit Clicked();
        emit Clicked(m_index);
        emit Clicked(static_cast<void*>(this));
    } else if (event->button() == Qt::RightButton) {
        emit RClicked();
        emit RClicked(m_index);
        emit RClicked(static_cast<void*>(this));
    }
}

void CMapLabelItem::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    // The marker moves by the distance the mouse has covered since the press. Started at (100,50)
    // and pressed at (105,45), a mouse at (125,60) puts it at (120,65).
    if (m_editEnable && m_bmove)
        setPos(m_startPos + event->scenePos() - m_startMousePos);
}

void CMapLabelItem::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_bmove = false;
    if (m_editEnable && event->button() == Qt::LeftButton && m_pinfo) {
        // The position goes into the element in whole units once the button is released, not
        // during the drag.
        m_pinfo->SetAttribute("pos", CMapFile::posText(pos().toPoint()).toStdString());
        emit itemMoved();
    }
    update();
}

void CMapLabelItem::mouseDoubleClickEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        emit DoubleClicked();
        emit DoubleClicked(m_index);
        emit DoubleClicked(static_cast<void*>(this));
    }
    update();
}

CMapImageItem::CMapImageItem(TiXmlElement* element, bool editable, QGraphicsItem* parent)
    : CMapLabelItem(element, editable, parent)
{
    // Replaces the text left by the base constructor, whose initItem() has no branch for a
    // sub-map.
    m_mark = QStringLiteral("%1:%2").arg(tr("Map"), CMapFile::attribute(element, "name"));
}

void CMapImageItem::drawIcon(QPainter* painter)
{
    painter->drawPixmap(QRectF(iconPosition(), QSizeF(kMapLabelItemIconSize, kMapLabelItemIconSize)),
                        QPixmap(QStringLiteral(":/images/map.png")), QRectF());
}
