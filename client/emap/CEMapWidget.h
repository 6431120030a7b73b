#pragma once

#include "core/EngineMetaTypes.h"

#include <QPersistentModelIndex>
#include <QWidget>

#include <memory>

class CDeviceTreeView;
class CEMapView;
class CMapFile;
class MyMimeData;
class QAction;
class QCheckBox;
class QStandardItem;
class QStandardItemModel;
class QTabWidget;
class TiXmlElement;

// The electronic map page: the map tree and the channel tree on the left, the map view on the right.
// Owns the operator's map file and decides when it is loaded and saved.
class CEMapWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CEMapWidget(QWidget* parent);
    ~CEMapWidget() override;

    void initMap();

    CEMapView* mapView() const { return _mapView; }
    CDeviceTreeView* mapTree() const { return m_mapTreeView; }
    CDeviceTreeView* channelTree() const { return m_channelTreeView; }
    CMapFile* mapFile() const { return m_file.get(); }
    // The drag payload of the channel entry last pressed; null when it names no channel.
    MyMimeData* channelPayload() const;

public slots:
    void onAddMap();
    void onMapAdded(const QString& file, const QString& name);
    void onMapAdded(const QString& parentId, const QString& file, const QString& name, const QPoint& pos);
    void onItemAdded(const QString& mapId, const QString& cameraId, const QPoint& pos);
    void onItemRemove(const QString& id);
    void onRemove();
    void onMapChanged();
    void onViewItemLClicked(const QModelIndex& index);
    void onViewItemRClicked(const QModelIndex& index);
    void onViewItemDoubleClicked(const QString& id);
    void onTriggerTreeBackContex();
    void onChannelItemLClicked(const QModelIndex& index);
    void onChannelDraged(long device, int channel, int treeType);
    void onEmapAlarm(Olvar_LogInfo info);
    void onUpdateDeviceInfo(Olvar_DeviceInfo device);
    void onDeviceRemoved(Olvar_DeviceInfo device);

private:
    void parsermapsources();
    void parserMap(TiXmlElement* map, QStandardItem* entry);
    QStandardItemModel* model() const;
    QStandardItem* findEntry(QStandardItem* under, const QString& id) const;
    bool removeChildItem(QStandardItem* under, const QString& id);

    QTabWidget* m_tabWidget;
    QCheckBox* m_checkBoxShowPriviewWhenAlarm;
    CEMapView* _mapView;
    QAction* m_actionAddMap;
    QAction* m_actionRemove;
    QPersistentModelIndex m_currentSenceIndex;
    QPersistentModelIndex m_currentItemIndex;
    QPersistentModelIndex m_currentChannelIndex;
    CDeviceTreeView* m_channelTreeView;
    CDeviceTreeView* m_mapTreeView;
    bool m_bDragingItem = false;
    std::unique_ptr<CMapFile> m_file;
};
