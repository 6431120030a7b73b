#pragma once

#include "core/EngineMetaTypes.h"

#include <QList>
#include <QWidget>

class CAIFaceTipWidget;
class QListWidget;
class QListWidgetItem;

// One entry per face of the last result: an icon chosen by the face's attributes and its age.
class CAiFaceLeftInfoWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CAiFaceLeftInfoWidget(QWidget* parent = nullptr);

    void AddItemWidget(int index);
    void RemoveItemWidget(int index);
    QListWidget* list() const { return m_leftListWidget; }

public slots:
    void SetAllAiFaceInfo(int count, Olvar_AIFaceInfo_CV_Face* faces, unsigned char* frame, int width,
                          int height);

private:
    int m_nLastFaceCount = 0;
    QListWidget* m_leftListWidget;
    QList<QListWidgetItem*> m_WidgetItemList;
    QList<CAIFaceTipWidget*> m_aifaceTipWidgetList;
};
