#pragma once

#include <QGraphicsView>
#include <QMap>
#include <QPixmap>

class CMapFile;
class CMapScene;
class CThumbnail;
class QAction;
class QSlider;
class QToolButton;
class TiXmlElement;

// The map view of the e-map page: one scene per map, keyed by map id, one of them shown, with move
// arrows, a zoom slider, the edit-mode button and the overview. Takes camera drops in edit mode,
// offers sub-maps, and makes the marker of an alarming channel blink.
class CEMapView : public QGraphicsView
{
    Q_OBJECT
public:
    CEMapView(bool editable, QWidget* parent);

    // The file whose document the scenes change: saved on leaving edit mode; its pictures folder
    // bounds which pictures removals delete.
    void setMapFile(CMapFile* file) { m_file = file; }
    void removePicture(const TiXmlElement* map) const;

    int setMapScene(TiXmlElement* nodeInfo, bool bNew, bool bset);
    void setMapScene(const QString& id);
    bool switchMapScene(CMapScene* scene, const QPointF& center);
    bool switchMapScene(const QString& id, const QPointF& center);
    void initView(TiXmlElement* maps);
    void clearScene(bool bClearXml);
    void removeScene(const QString& id);
    void removeItem(const QString& id);
    void updateItem(const QString& index, const QString& szData);
    bool newMapitem(TiXmlElement* element, int x, int y);
    void setEditble(bool editable);
    // The result: -1 for an alarm start that found no marker, else 0.
    int on_emapAlarm(const QString& sId, int nType, int Status);

    bool isEditable() const { return m_bEditable; }
    CMapScene* currentScene() const { return m_currentScene; }
    CMapScene* mapScene(const QString& id) const { return m_scenes.value(id, nullptr); }
    QPoint center() const { return m_center; }
    double zoom() const { return m_zoom; }
    CThumbnail* thumbnail() const { return m_Thumbnail; }
    QToolButton* editButton() const { return m_btnEdit; }
    QSlider* slider() const { return m_slider; }

public slots:
    void on_moveCenterUp();
    void on_moveCenterRight();
    void on_moveCenterDown();
    void on_moveCenterLeft();
    void translateto(QPoint point);
    // Centres without moving the remembered centre.
    void centerOnPoint(qreal x, qreal y);
    void on_zoomLarger();
    void on_zoomSmaller();
    void on_zoomChanged(int val);
    void onEdit(bool checked) { setEditble(checked); }
    void onAddMap();
    void onMapAdded(const QString& file, const QString& name);

signals:
    void mapChanged();
    void zoomChanged(int zoom);
    void itemClicked(QString index);
    void itemRClicked(QString index);
    void itemDoubleClicked(QString index);
    void itemClicked(void* item);
    void itemRClicked(void* item);
    void itemDoubleClicked(void* item);
    void itemRemove(QString index);
    void addMap(QString parent, QString file, QString name, QPoint pos);
    void addItem(QString map, QString camera, QPoint pos);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void initBases();
    QWidget* buildPanel();
    CMapScene* newScene(bool subScene);
    void tellThumbnail();
    void showPicture(CMapScene* scene);
    double zoomRatio(int viewWidth) const;
    // Drops the scenes of map elements that leave the document.
    void discardScenes(const QList<const TiXmlElement*>& maps);
    void forget(CMapScene* scene);

    double m_zoom = 50;
    QMap<QString, CMapScene*> m_scenes;
    QPixmap m_currnetmap;
    QWidget* m_contralpanel = nullptr;
    CThumbnail* m_Thumbnail = nullptr;
    TiXmlElement* m_Root = nullptr;
    QPoint m_start;
    bool m_bEditable;
    QToolButton* m_btnEdit = nullptr;
    CMapScene* m_currentScene = nullptr;
    QPoint m_center;
    QPoint m_ptContext;
    QAction* m_actionAddMap = nullptr;
    QSlider* m_slider = nullptr;
    CMapFile* m_file = nullptr;
};
