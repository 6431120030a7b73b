/*
 * Builds the decoder page and runs the life of a user's TV wall schemes: load, pick, create, edit,
 * save and delete. The constructor loads them from a file under the current user's name; after
 * that, a change of the combo box goes through onComboScheme, which puts the scheme on the wall
 * and sets the buttons. m_pCurScheme and the scene borrow records that m_xmlDecoder owns, so both
 * must let go before a record is freed. The order in which bNew and bModified are set matters,
 * because the box calls onComboScheme while it is being changed.
 */
#include "tvwall/CDecCofingPanel.h"

#include "CKorviPaths.h"
#include "core/CGlobalLogic.h"
#include "kit/CDrawerBox.h"
#include "kit/CMessageBox.h"
#include "kit/CModelManager.h"
#include "kit/CMyFilterTreeView.h"
#include "kit/FancyMessageBox.h"
#include "tvwall/CDecoderDisplayBox.h"
#include "tvwall/CDigiChannelCfgPanel.h"
#include "tvwall/CInputDialog.h"
#include "tvwall/CXmlDecoderPreProgramManager.h"
#include "tvwall/QTVWall.h"
#include "tvwall/QTVWallScene.h"

#include <QComboBox>
#include <QCursor>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace {
constexpr int kDecoderType = 3;
constexpr int kMaxProposal = 256;
enum MenuAction
{
    ActionPreview = 0,
    ActionConfig = 1,
    ActionDelete = 2
};

QToolButton* decCofingPanelPageButton(QWidget* parent, const QString& text)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setFixedSize(100, 24);
    button->setObjectName(QStringLiteral("NormalFunctionToolButton"));
    return button;
}
} // namespace

CDecCofingPanel::CDecCofingPanel(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("MainWidget_CDecCofingPanel"));
    auto* layout = new QHBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_drawer = new CDrawerBox(this);
    m_drawer->setMinimumWidth(175);
    m_drawer->setFrameShape(QFrame::StyledPanel);
    m_drawer->setFrameShadow(QFrame::Raised);
    layout->addWidget(m_drawer);

    auto* grid = new QGridLayout;
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    auto* top = new QWidget(this);
    top->setObjectName(QStringLiteral("TVWallTop"));
    auto* topRow = new QHBoxLayout(top);
    topRow->setContentsMargins(15, 3, 15, 3);
    m_lbScheme = new QLabel(tr("Scheme"), top);
    m_comboBox = new QComboBox(top);
    m_comboBox->setMinimumWidth(200);
    topRow->addWidget(m_lbScheme);
    topRow->addWidget(m_comboBox);
    topRow->addStretch();
    view = new QTVWall(this);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("Bottom"));
    bottom->setMinimumHeight(36);
    auto* bottomRow = new QHBoxLayout(bottom);
    bottomRow->setSpacing(6);
    bottomRow->setContentsMargins(9, 0, 9, 0);
    bottomRow->addStretch();
    m_btnNew = decCofingPanelPageButton(bottom, tr("New"));
    m_btnModify = decCofingPanelPageButton(bottom, tr("Modify"));
    m_btnDelete = decCofingPanelPageButton(bottom, tr("Delete"));
    m_btnSave = decCofingPanelPageButton(bottom, tr("save"));
    for (QToolButton* b : {m_btnNew, m_btnModify, m_btnDelete, m_btnSave})
        bottomRow->addWidget(b);
    grid->addWidget(top, 0, 0, 1, 2);
    grid->addWidget(view, 1, 0, 1, 2);
    grid->addWidget(bottom, 2, 0, 1, 2);
    layout->addLayout(grid);

    createTree();
    m_drawer->setFixedWidth(190);
    m_drawer->addItem(tr("Decoder"), m_pDecoders);
    m_drawer->addItem(tr("Cameras"), m_pCameras);

    scene = new QTVWallScene(this);
    scene->setSceneRect(0, 0, 2000, 1000);
    view->setScene(scene);
    view->setDragMode(QGraphicsView::ScrollHandDrag);

    Olvar_UserInfo user{};
    CGlobalLogic::Instance()->getCurrentUser(&user);
    m_file = CKorviPaths::DataRoot() + QStringLiteral("/data/users/") + QString::fromLocal8Bit(user.name) +
             QStringLiteral("/DecoderXml.xml");
    m_xmlDecoder = std::make_unique<CXmlDecoderPreProgramManager>();
    m_xmlDecoder->loadFile(m_file);
    if (!m_xmlDecoder->setAsideFile().isEmpty())
        FancyMessageBox::showMessage(
            tr("The scheme file could not be read and was kept as %1").arg(m_xmlDecoder->setAsideFile()));
    // Runs before the combo box is connected, so filling the box does not fire onComboScheme;
    // updatePreProgram calls it itself for the scheme in use.
    updatePreProgram();

    connect(m_btnSave, &QToolButton::clicked, this, [this] { onSavePreProgram(); });
    // clicked passes a checked flag, which is false for these plain buttons; connected directly,
    // it would reach onModify as edit = false and turn editing off. The lambda drops it, so the
    // default of true applies.
    connect(m_btnModify, &QToolButton::clicked, this, [this] { onModify(); });
    connect(m_btnNew, &QToolButton::clicked, this, &CDecCofingPanel::onNewScheme);
    connect(m_btnDelete, &QToolButton::clicked, this, &CDecCofingPanel::onRemoveScheme);
    connect(scene, &QTVWallScene::doubleClicked, this, &CDecCofingPanel::onShowDecoderDisplay);
    connect(scene, &QTVWallScene::rightClicked, this, [this](long device) { onShowDecRightMenu(device); });
    connect(CGlobalLogic::Instance(), &CGlobalLogic::deviceDisconected, scene,
            &QTVWallScene::onDeviceDisconnect);
    connect(CGlobalLogic::Instance(), &CGlobalLogic::deviceConnected, scene, &QTVWallScene::onDeviceConnect);
    connect(m_comboBox, &QComboBox::currentIndexChanged, this, &CDecCofingPanel::onComboScheme);
}

// m_xmlDecoder is destroyed as a member, before the QObject base deletes the child scene, so
// without the clear the scene would outlive the records it shows.
CDecCofingPanel::~CDecCofingPanel()
{
    // The wall's items point into the schemes, which go with the manager.
    scene->clear();
}

void CDecCofingPanel::createTree()
{
    m_pDecoders = new CMyFilterTreeView(this);
    m_pCameras = new CMyFilterTreeView(this);
    m_pDecoders->setModel(CModelManager::Instance()->getModel(ModelType_DeviceTreeNVR));
    m_pCameras->setModel(CModelManager::Instance()->getModel(ModelType_DeviceTreeIPCAndDVR));
    // Mouse events of an item view arrive at its viewport, so that is what eventFilter has to
    // watch.
    m_pDecoders->viewport()->installEventFilter(this);
    for (CMyFilterTreeView* tree : {m_pDecoders, m_pCameras}) {
        tree->setDragEnabled(true);
        tree->setDragDropMode(QAbstractItemView::DragOnly);
    }
}

// Switches between viewing and editing: Save shows only while editing, the other three only
// otherwise. bEditable also decides whether the wall's menu offers Delete.
void CDecCofingPanel::showEditing(bool editing)
{
    m_btnNew->setVisible(!editing);
    m_btnDelete->setVisible(!editing);
    m_btnModify->setVisible(!editing);
    m_btnSave->setVisible(editing);
    scene->setEditable(editing);
    bEditable = editing;
}

void CDecCofingPanel::updatePreProgram()
{
    const QMap<int, PREPROGRAM*>& map = *m_xmlDecoder->GetPreProgramMap();
    if (map.isEmpty()) {
        m_btnNew->show();
        m_btnModify->hide();
        m_btnSave->hide();
        m_btnDelete->hide();
        return;
    }
    for (PREPROGRAM* scheme : map) {
        m_comboBox->addItem(scheme->chName, scheme->nID);
        // If more than one record is marked, the last one wins, as onComboScheme clears the mark
        // of the one before.
        if (scheme->bUse) {
            m_comboBox->setCurrentIndex(m_comboBox->count() - 1);
            onComboScheme(m_comboBox->currentIndex());
        }
    }
    showEditing(false);
}

// Returns at once unless bModified is set. Both marks are cleared whatever the answer, so after a
// refusal the same scheme is not asked about again.
void CDecCofingPanel::askToSaveModifiedScheme()
{
    if (!bModified)
        return;
    if (CMessageBox::warning(this, tr("Prompt"), tr("The current scheme has not been saved. Save it?"),
                             tr("OK"), tr("Cancel")) == 0)
        onSavePreProgram();
    bModified = false;
    bNew = false;
}

// Slot of the combo box, also called directly at start-up. The scheme's id travels as item data; a
// negative index, or an id that yields no scheme, empties the wall.
void CDecCofingPanel::onComboScheme(int index)
{
    askToSaveModifiedScheme();
    PREPROGRAM* scheme =
        index < 0 ? nullptr : m_xmlDecoder->GetPreProgram(m_comboBox->itemData(index).toInt());
    if (scheme == nullptr) {
        scene->clear();
        m_pCurScheme = nullptr;
        bNew = false;
        showEditing(false);
        return;
    }
    // bUse is what updatePreProgram reads to pick the scheme to open, so the mark moves along with
    // the selection.
    if (m_pCurScheme != nullptr && m_pCurScheme != scheme)
        m_pCurScheme->bUse = false;
    scheme->bUse = true;
    scene->initScene(scheme);
    m_pCurScheme = scheme;
    showEditing(bNew);
}

void CDecCofingPanel::onNewScheme()
{
    QString proposal;
    // Takes the first free number: with "New Scheme 1" and "New Scheme 2" present, the proposal is
    // "New Scheme 3".
    for (int i = 1; i <= kMaxProposal; ++i) {
        proposal = tr("New Scheme") + QStringLiteral(" %1").arg(i);
        if (!getSechemeNameExisting(proposal))
            break;
    }
    bool ok = false;
    const QString name =
        CInputDialog::getText(this, tr("New Scheme"), tr("Scheme Name:"), QLineEdit::Normal, proposal, &ok);
    if (!ok || name.isEmpty())
        return;
    // Asked before the box changes: the answer clears the new mark the new item is shown with.
    askToSaveModifiedScheme();
    PREPROGRAM* scheme = m_xmlDecoder->AddPreProgram(name);
    // Set before the item is added: an empty box makes its first item current at once.
    bNew = true;
    m_comboBox->addItem(scheme->chName, scheme->nID);
    // For a box that already had items, this is the call that fires onComboScheme; for an empty
    // one addItem has done so, and the index does not change again.
    m_comboBox->setCurrentIndex(m_comboBox->count() - 1);
    // Set last, or the switch to the new item would ask about saving the scheme that was only just
    // created.
    bModified = true;
}

void CDecCofingPanel::onModify(bool edit)
{
    showEditing(edit);
}

// Also called from askToSaveModifiedScheme in the middle of a selection change, so it must not ask
// anything or move the combo box.
void CDecCofingPanel::onSavePreProgram(bool)
{
    bNew = false;
    bModified = false;
    showEditing(false);
    m_xmlDecoder->saveFile();
}

void CDecCofingPanel::onRemoveScheme()
{
    if (m_pCurScheme == nullptr)
        return;
    if (CMessageBox::question(this, tr("Prompt"), tr("Delete the scheme \"%1\"?").arg(m_pCurScheme->chName),
                              tr("Yes"), tr("No")) != 0)
        return;
    const int id = m_pCurScheme->nID;
    // The wall lets go of the scheme's records before they are freed.
    scene->clear();
    // The null also keeps onComboScheme, when removeItem fires it, from writing bUse into the
    // freed record.
    m_pCurScheme = nullptr;
    m_xmlDecoder->DelPreProgram(id);
    // Cleared before removeItem, or the selection change would ask to save the scheme just
    // deleted.
    bNew = false;
    bModified = false;
    m_comboBox->removeItem(m_comboBox->currentIndex());
    showEditing(false);
    // Saved after the box has moved on, so a bUse mark set by that change is already in the
    // records.
    m_xmlDecoder->saveFile();
    if (m_xmlDecoder->GetPreProgramMap()->isEmpty()) {
        m_btnModify->hide();
        m_btnDelete->hide();
    }
}

// m_curDecID holds the target only while the menu is open: exec blocks, and onMenuTriggered runs
// before it returns. Delete needs both a caller that allows it and a wall in editing mode.
void CDecCofingPanel::onShowDecRightMenu(long device, int deletable)
{
    m_curDecID = device;
    QMenu menu(this);
    menu.addAction(tr("Preview"))->setData(ActionPreview);
    if (deletable != 0 && bEditable)
        menu.addAction(tr("Delete"))->setData(ActionDelete);
    connect(&menu, &QMenu::triggered, this, &CDecCofingPanel::onMenuTriggered);
    menu.exec(QCursor::pos());
    m_curDecID = -1;
}

void CDecCofingPanel::onMenuTriggered(QAction* action)
{
    switch (action->data().toInt()) {
    case ActionPreview:
        onShowDecoderDisplay(m_curDecID);
        break;
    case ActionConfig:
        onShowDigiChlCfg(m_curDecID);
        break;
    case ActionDelete:
        onRemoveWnd();
        break;
    default:
        break;
    }
}

void CDecCofingPanel::onRemoveWnd()
{
    scene->removeItem(m_curDecID);
}

// The box is created on first use and placed over the wall once; later calls do not move it. It is
// shown only if setDecoder could read the decoder, and hidden otherwise.
void CDecCofingPanel::onShowDecoderDisplay(long device)
{
    if (m_displayBox == nullptr) {
        m_displayBox = new CDecoderDisplayBox(this);
        m_displayBox->resize(800, 600);
        m_displayBox->move(view->mapToGlobal(QPoint(0, 0)));
    }
    m_displayBox->setVisible(m_displayBox->setDecoder(device));
}

void CDecCofingPanel::onShowDigiChlCfg(long device)
{
    if (m_digiChlCfg == nullptr)
        m_digiChlCfg = new CDigiChannelCfgPanel(this);
    m_digiChlCfg->setVisible(m_digiChlCfg->setDecoder(device));
}

// Hides the output box and the channel panel along with the page. Only the channel panel comes
// back with it; m_bDigiChlCfgShow is true only if that panel exists, so show() needs no null test.
void CDecCofingPanel::setVisible(bool visible)
{
    if (visible && m_bDigiChlCfgShow)
        m_digiChlCfg->show();
    if (!visible) {
        if (m_displayBox != nullptr)
            m_displayBox->hide();
        m_bDigiChlCfgShow = m_digiChlCfg != nullptr && m_digiChlCfg->isVisible();
        if (m_digiChlCfg != nullptr)
            m_digiChlCfg->hide();
    }
    QFrame::setVisible(visible);
}

bool CDecCofingPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_pDecoders->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        const QModelIndex index =
            m_pDecoders->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
        if (index.isValid() && index.data(DeviceTypeRole).toInt() == kDecoderType)
            onShowDecRightMenu(index.data(NIDRole).toInt(), 0);
    }
    return QFrame::eventFilter(watched, event);
}

// The match is exact, so names that differ only in case count as different.
bool CDecCofingPanel::getSechemeNameExisting(const QString& name) const
{
    for (const PREPROGRAM* scheme : std::as_const(*m_xmlDecoder->GetPreProgramMap())) {
        if (scheme->chName == name)
            return true;
    }
    return false;
}
