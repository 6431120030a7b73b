/*
 * Holds the decoder page's state around one owner: m_xmlDecoder keeps the scheme records, and
 * m_pCurScheme and the scene only point into them. The public slots serve the buttons, the combo
 * box, the wall and the context menu, while the private methods load the schemes and switch
 * between viewing and editing. Pointers handed out by the accessors stay owned by the page.
 */
#pragma once

#include <QFrame>

#include <memory>

class CDecoderDisplayBox;
class CDigiChannelCfgPanel;
class CDrawerBox;
class CMyFilterTreeView;
class CXmlDecoderPreProgramManager;
class QAction;
class QComboBox;
class QLabel;
class QToolButton;
class QTVWall;
class QTVWallScene;
struct PREPROGRAM;

// The decoder page: the user's TV wall schemes, edited on the wall with decoders dragged from the
// decoder tree, and each decoder's output box for binding cameras to its channels.
class CDecCofingPanel : public QFrame
{
    Q_OBJECT
public:
    explicit CDecCofingPanel(QWidget* parent = nullptr);
    // Defined in the .cpp file, because unique_ptr needs the manager's full type to delete it.
    ~CDecCofingPanel() override;

    void setVisible(bool visible) override;
    bool getSechemeNameExisting(const QString& name) const;

    QTVWallScene* wallScene() const { return scene; }
    QTVWall* wallView() const { return view; }
    QComboBox* schemeBox() const { return m_comboBox; }
    CMyFilterTreeView* decoderTree() const { return m_pDecoders; }
    CMyFilterTreeView* cameraTree() const { return m_pCameras; }
    QToolButton* newButton() const { return m_btnNew; }
    QToolButton* modifyButton() const { return m_btnModify; }
    QToolButton* deleteButton() const { return m_btnDelete; }
    QToolButton* saveButton() const { return m_btnSave; }
    // Null until onShowDecoderDisplay first runs; the channel panel below likewise waits for
    // onShowDigiChlCfg.
    CDecoderDisplayBox* displayBox() const { return m_displayBox; }
    CDigiChannelCfgPanel* digitalChannelPanel() const { return m_digiChlCfg; }
    PREPROGRAM* currentScheme() const { return m_pCurScheme; }
    CXmlDecoderPreProgramManager* schemes() const { return m_xmlDecoder.get(); }
    QString schemeFile() const { return m_file; }

public slots:
    void onRemoveWnd();
    void onMenuTriggered(QAction* action);
    void onNewScheme();
    void onModify(bool edit = true);
    void onRemoveScheme();
    void onSavePreProgram(bool = true);
    void onComboScheme(int index);
    void onShowDecoderDisplay(long device);
    void onShowDigiChlCfg(long device);
    // A deletable of 0 leaves Delete out of the menu, as for decoders in the tree.
    void onShowDecRightMenu(long device, int deletable = 1);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createTree();
    void updatePreProgram();
    void showEditing(bool editing);
    void askToSaveModifiedScheme();

    CDrawerBox* m_drawer;
    CMyFilterTreeView* m_pDecoders = nullptr;
    CMyFilterTreeView* m_pCameras = nullptr;
    QLabel* m_lbScheme;
    QComboBox* m_comboBox;
    QTVWall* view;
    QToolButton* m_btnNew;
    QToolButton* m_btnModify;
    QToolButton* m_btnDelete;
    QToolButton* m_btnSave;
    QTVWallScene* scene;
    CDecoderDisplayBox* m_displayBox = nullptr;
    CDigiChannelCfgPanel* m_digiChlCfg = nullptr;
    bool m_bDigiChlCfgShow = false;
    std::unique_ptr<CXmlDecoderPreProgramManager> m_xmlDecoder;
    QString m_file;
    // The decoder the context menu was opened for; -1 when no menu is open.
    long m_curDecID = -1;
    PREPROGRAM* m_pCurScheme = nullptr;
    // Set once a new scheme is shown, and cleared by saving, declining or deleting; while set, a
    // switch asks about saving.
    bool bModified = false;
    bool bEditable = false;
    // Makes onComboScheme open the scheme in editing mode.
    bool bNew = false;
};
