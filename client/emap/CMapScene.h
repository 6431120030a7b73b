#pragma once

#include <QGraphicsScene>
#include <QMap>
#include <QPixmap>

// Complete: the signal that names discarded map elements needs it.
#include <tinyxml.h>

class CEMapView;
class QGraphicsPixmapItem;
class QGraphicsWidget;

// One map of the map file: its picture as background and one marker per child element. Adds and
// removes markers together with their elements.
class CMapScene : public QGraphicsScene
{
    Q_OBJECT
public:
    CMapScene(CEMapView* view, bool editable, bool subScene);

    // The picture, or a null one when none ever loaded; a file that has gone keeps the old picture.
    QPixmap setMapPicture(const QString& path);
    QPixmap getMapPicture() const { return m_map; }
    void initScene(TiXmlElement* map) { parserFromXML(map); }
    void parserFromXML(TiXmlElement* map);
    // Places the marker of a new camera element, which then joins the map's element.
    bool setMapitem(TiXmlElement* element, int x, int y);
    QGraphicsWidget* item(const QString& id) const { return m_items.value(id, nullptr); }
    QMap<QString, QGraphicsWidget*> getItems() const { return m_items; }
    void setEditble(bool editable);
    QStringList getSubScenes() const;
    // Takes the map out of the document and deletes its picture.
    void clearXml();

    TiXmlElement* mapInfo() const { return m_mapinfo; }
    void setID(const QString& id) { m_ID = id; }
    QString ID() const { return m_ID; }
    bool isSubScene() const { return m_bSubScene; }
    int alarmCount() const { return m_alarmCount; }
    void addAlarm(int step) { m_alarmCount += step; }

public slots:
    void removeItem(const QString& index);
    void removeMarker(QGraphicsItem* item);
    void updateItem(const QString& index, const QString& szData);

signals:
    void itemClicked();
    void itemRClicked();
    void itemDoubleClicked();
    void itemClicked(QString index);
    void itemRClicked(QString index);
    void itemDoubleClicked(QString index);
    void itemClicked(void* item);
    void itemRClicked(void* item);
    void itemDoubleClicked(void* item);
    void itemChanged();
    void updateItems(QMap<QString, QGraphicsWidget*>& items);
    void itemRemove(QString index);
    // Map elements about to leave the document with a removed marker; their scenes must go.
    void mapsDiscarded(QList<const TiXmlElement*> maps);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void place(QGraphicsWidget* marker, const QString& id, const QPointF& at);

    QPixmap m_map;
    QGraphicsPixmapItem* m_currentMap = nullptr;
    TiXmlElement* m_mapinfo = nullptr;
    QMap<QString, QGraphicsWidget*> m_items;
    CEMapView* m_view;
    bool m_bEditable;
    bool m_bSubScene;
    QString m_ID;
    int m_alarmCount = 0;
};
