/*
 * Shows the stored tour projects as tiles and keeps them in step with CGlobalLogic. Add and edit
 * clicks open the shared editor and close clicks ask for a removal, but tiles appear or vanish
 * only when projectAdded or projectRemoved comes back; a saved edit returns through the editor's
 * projectEdited. _tourNodeMap, keyed by project id, serves both tile lookup and slot numbering, so
 * the map and the grid must change together.
 */
#include "tour/CTourConfigWidget.h"

#include "core/CGlobalLogic.h"
#include "kit/FancyMessageBox.h"
#include "tour/CTourNodeWidget.h"
#include "tour/CTourProjectConfig.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr int kTilesPerRow = 6;
// A row and column index far beyond the tiles: the expanding fillers placed there take up the
// spare space and push the tiles to the top left.
constexpr int kFillerCell = 500;
} // namespace

CTourConfigWidget::CTourConfigWidget(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainWidget_CTourConfigWidget"));
    createEditor();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(38, 18, 38, 18);
    auto* box = new QGroupBox(tr("Config Tour List"), this);
    box->setObjectName(QStringLiteral("ButtonPanelGroup"));
    outer->addWidget(box);
    _layoutTourNodes = new QGridLayout(box);
    _layoutTourNodes->setContentsMargins(10, 35, 10, 20);
    _btnAddTourNode = new QToolButton(box);
    _btnAddTourNode->setObjectName(QStringLiteral("AddTourNodeButton"));
    _btnAddTourNode->setFixedSize(150, 115);
    _btnAddTourNode->setToolTip(tr("Add"));
    _layoutTourNodes->addWidget(_btnAddTourNode, 1, kFillerCell - 1, Qt::AlignCenter);
    auto* right = new QWidget(box);
    right->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _layoutTourNodes->addWidget(right, 1, kFillerCell);
    auto* bottom = new QWidget(box);
    bottom->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    _layoutTourNodes->addWidget(bottom, kFillerCell, 0);

    CGlobalLogic* logic = CGlobalLogic::Instance();
    connect(logic, &CGlobalLogic::projectAdded, this, &CTourConfigWidget::onProjectAdded);
    connect(_btnAddTourNode, &QToolButton::clicked, this, &CTourConfigWidget::onAddProject);
    connect(logic, &CGlobalLogic::projectRemoved, this, &CTourConfigWidget::onProjectRemoved);
    // Requested last, so that a projectAdded sent during this call already finds its slot
    // connected and the grid and button built.
    logic->getTourProjectList();
}

CTourConfigWidget::~CTourConfigWidget()
{
    // Deleting a QObject detaches it from its parent, so the base destructor does not delete the
    // editor a second time.
    delete _projectEdit;
}

void CTourConfigWidget::createEditor()
{
    _projectEdit = new CTourProjectConfig(this);
    _projectEdit->hide();
    connect(_projectEdit, &CTourProjectConfig::projectEdited, this, &CTourConfigWidget::onProjectEdited);
}

QPair<int, int> CTourConfigWidget::cellOf(QWidget* widget) const
{
    // indexOf gives -1 for a widget the layout does not hold, which is reported as cell (-1, -1).
    const int item = _layoutTourNodes->indexOf(widget);
    if (item < 0)
        return {-1, -1};
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    _layoutTourNodes->getItemPosition(item, &row, &column, &rowSpan, &columnSpan);
    return {row, column};
}

void CTourConfigWidget::placeTile(CTourNodeWidget* tile, int position)
{
    _layoutTourNodes->removeWidget(tile);
    // Each row of tiles covers two grid rows: position 7 starts at row 2, column 1 and spans rows
    // 2 and 3.
    _layoutTourNodes->addWidget(tile, 2 * (position / kTilesPerRow), position % kTilesPerRow, 2, 1);
}

void CTourConfigWidget::placeAddButton(int tiles)
{
    _layoutTourNodes->removeWidget(_btnAddTourNode);
    // The button uses the lower of the two grid rows: after 7 tiles it sits at row 3, column 1.
    _layoutTourNodes->addWidget(_btnAddTourNode, 2 * (tiles / kTilesPerRow) + 1, tiles % kTilesPerRow);
}

void CTourConfigWidget::onProjectAdded(Olvar_ProjectInfo project)
{
    auto* tile = new CTourNodeWidget(this);
    tile->setFixedSize(150, 135);
    tile->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    tile->init(project.id, project);
    _tourNodeMap.insert(project.id, tile);
    connect(tile, &CTourNodeWidget::edit, this, &CTourConfigWidget::onEditProject);
    connect(tile, &CTourNodeWidget::remove, this, &CTourConfigWidget::onRemoveProject);
    // Counted after the insert, so the new tile takes the last slot, count - 1, and the button the
    // one after it.
    const int count = static_cast<int>(_tourNodeMap.size());
    placeTile(tile, count - 1);
    placeAddButton(count);
}

void CTourConfigWidget::onEditProject(int id)
{
    if (_projectEdit == nullptr)
        createEditor();
    _projectEdit->initProject(id);
    _projectEdit->showNormal();
}

void CTourConfigWidget::onAddProject()
{
    onEditProject(-1);
}

void CTourConfigWidget::onProjectEdited(Olvar_ProjectInfo project)
{
    const auto tile = _tourNodeMap.constFind(project.id);
    // An id without a tile is ignored; new tiles are made in onProjectAdded.
    if (tile != _tourNodeMap.constEnd())
        (*tile)->init(project.id, project);
}

void CTourConfigWidget::onRemoveProject(int id)
{
    CGlobalLogic* logic = CGlobalLogic::Instance();
    if (logic->isTouring()) {
        FancyMessageBox::showMessage(tr("Please stop the tour first"));
        return;
    }
    logic->removeTourProject(id);
}

void CTourConfigWidget::onProjectRemoved(int id)
{
    if (CTourNodeWidget* tile = _tourNodeMap.take(id)) {
        _layoutTourNodes->removeWidget(tile);
        tile->close();
        // Deletion is deferred because this slot can run inside the tile's own remove signal,
        // whose sender must outlive the emission.
        tile->deleteLater();
    }
    int position = 0;
    // Closes the gap by renumbering the remaining tiles from 0; QMap iterates by key, so they end
    // up in ascending id order.
    for (CTourNodeWidget* tile : std::as_const(_tourNodeMap))
        placeTile(tile, position++);
    placeAddButton(position);
}
