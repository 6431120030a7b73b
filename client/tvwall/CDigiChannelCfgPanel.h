#pragma once

#include <QDialog>

#include <memory>

class CDialogTitle;
class CRemoteChannelCfgPanel;
class QCheckBox;
class QComboBox;
class QLabel;
class QSpinBox;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
struct tagOlvar_DigitalChannelConfig;
struct tagOlvar_NetDigitChnConfig;

// Edits one digital channel of a decoder at a time: on or off, time synchronisation, one remote source
// or a tour through them with its stay time, and the list of remote sources. Save writes the decoder's
// record back with the shown channel as edited.
class CDigiChannelCfgPanel : public QDialog
{
    Q_OBJECT
public:
    explicit CDigiChannelCfgPanel(QWidget* parent);
    ~CDigiChannelCfgPanel() override;

    // False (with a message) when the decoder or its digital channels cannot be read.
    bool setDecoder(long device);
    void updateUIEnable(bool enable);

    QComboBox* channelBox() const { return m_cmbChannel; }
    QCheckBox* enableBox() const { return m_ckbEnable; }
    QComboBox* linkModeBox() const { return m_cmbLinkMode; }
    QSpinBox* stayTimeBox() const { return m_sbTourTime; }
    QTreeWidget* sourceList() const { return m_channelList; }
    QToolButton* insertButton() const { return m_btnInsert; }
    QToolButton* updateButton() const { return m_btnUpdate; }
    QToolButton* deleteButton() const { return m_btnDelete; }
    QToolButton* saveButton() const { return m_btnSave; }
    CRemoteChannelCfgPanel* sourceDialog() const { return m_remote; }

public slots:
    void onBtnUpdate();
    void onBtnSave();
    void onBtnDelete();
    void onBtnInsert();
    void onBtnCancel();
    void onEnableChanged(bool enable);
    void onTimeCheckChanged(bool checked);
    void onStayTimeChanged(int seconds);
    void onCurrentChannelChanged(int index);
    void onLinkModeChanged(int mode);
    void onTreeItemDoubleClicked(QTreeWidgetItem* item, int column);

private:
    void translations();
    // The shown channel's entry, or null when none is shown.
    tagOlvar_NetDigitChnConfig* shownEntry() const;
    void showSources();
    // Edits a source in the source dialog; true when it was accepted.
    bool editSource(int slot);

    CDialogTitle* m_titlebar;
    QLabel* m_lbChannel;
    QComboBox* m_cmbChannel;
    QCheckBox* m_ckbEnable;
    QCheckBox* m_ckbTimeSyn;
    QLabel* m_lbLinkMode;
    QComboBox* m_cmbLinkMode;
    QLabel* m_lbStayTime;
    QSpinBox* m_sbTourTime;
    QLabel* m_lbSecond;
    QLabel* m_lbCfgList;
    QTreeWidget* m_channelList;
    QToolButton* m_btnDelete;
    QToolButton* m_btnInsert;
    QToolButton* m_btnUpdate;
    QToolButton* m_btnSave;
    QToolButton* m_btnClose;
    CRemoteChannelCfgPanel* m_remote;
    long m_currentDecId = -1;
    int m_nCurrentChannelId = 0;
    std::unique_ptr<tagOlvar_DigitalChannelConfig> m_cfg;
    bool m_loaded = false;
};
