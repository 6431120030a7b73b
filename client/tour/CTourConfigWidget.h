#pragma once

#include "OlvarClientRecords.h"

#include <QMap>
#include <QPair>
#include <QWidget>

class CTourNodeWidget;
class CTourProjectConfig;
class QGridLayout;
class QToolButton;

// The tour configuration page: one tile per stored tour project, six to a row, and the Add button
// in the next free slot. One editor serves every add and edit.
class CTourConfigWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CTourConfigWidget(QWidget* parent = nullptr);
    ~CTourConfigWidget() override;

    const QMap<int, CTourNodeWidget*>& tiles() const { return _tourNodeMap; }
    CTourProjectConfig* editor() const { return _projectEdit; }
    QToolButton* addButton() const { return _btnAddTourNode; }
    // The grid cell (row, column) of a widget of the list.
    QPair<int, int> cellOf(QWidget* widget) const;

public slots:
    void onAddProject();
    void onEditProject(int id);
    void onRemoveProject(int id);
    void onProjectAdded(Olvar_ProjectInfo project);
    void onProjectEdited(Olvar_ProjectInfo project);
    void onProjectRemoved(int id);

private:
    void placeTile(CTourNodeWidget* tile, int position);
    void placeAddButton(int tiles);
    void createEditor();

    QMap<int, CTourNodeWidget*> _tourNodeMap;
    CTourProjectConfig* _projectEdit = nullptr;
    QGridLayout* _layoutTourNodes = nullptr;
    QToolButton* _btnAddTourNode = nullptr;
};
