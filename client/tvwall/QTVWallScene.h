/*
 * Keeps one graphics item per device id beside a borrowed scheme, whose records drops and
 * removeItem edit directly. initScene has to come before a drop, which adds nothing while no
 * scheme is set. Clicks on items are passed on as the scene's own signals.
 */
#pragma once

#include <QGraphicsScene>
#include <QMap>

class CDecoderItem;
struct PREPROGRAM;

// The TV wall (2000 by 1000 units) showing one scheme's decoders; in edit mode decoders dropped from
// the decoder tree are placed on it.
class QTVWallScene : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit QTVWallScene(QObject* parent = nullptr);
    ~QTVWallScene() override;

    // Null is ignored and leaves the current wall as it is.
    void initScene(PREPROGRAM* scheme);
    void setEditable(bool editable);
    bool isEditable() const { return bEdiable; }
    bool removeItem(long device);
    CDecoderItem* decoderItem(long device) const { return m_decItemMap.value(device, nullptr); }
    int decoderCount() const { return int(m_decItemMap.size()); }
    virtual QStringList mimeTypes() const;

signals:
    void doubleClicked(long device);
    void rightClicked(long device);

public slots:
    void clear();
    void onDeviceConnect(long device);
    void onDeviceDisconnect(long device);

protected:
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void addDecoder(CDecoderItem* item, long device);

    // Not owned; stays set after clear.
    PREPROGRAM* m_preprogram = nullptr;
    bool bAccept = false;
    bool bEdiable = false;
    QMap<long, CDecoderItem*> m_decItemMap;
};
