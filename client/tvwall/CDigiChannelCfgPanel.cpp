/*
 * Loads a decoder's digital channel record into memory, edits one channel's entry there and writes
 * it back on request. setDecoder() must run first: it fills m_cfg and the channel box, then shows
 * the selected channel. The input handlers write straight into the entry that shownEntry()
 * returns, and the source dialog's result is copied into one of its slots. Nothing reaches the
 * decoder until onBtnSave(), which puts the entry into a newly read record. Widgets are filled
 * with their signals blocked, so that showing a value doesn't store it again.
 */
#include "tvwall/CDigiChannelCfgPanel.h"

#include "OlvarConfigEncode.h"
#include "core/CGlobalLogic.h"
#include "kit/CTitleBar.h"
#include "kit/FancyMessageBox.h"
#include "tvwall/CRemoteChannelCfgPanel.h"
#include "tvwall/CTreeGridDelegate.h"
#include "tvwall/DigitalChannelRecord.h"
#include "tvwall/PanelFrame.h"

#include <FixedText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Holds the array slot of a row. Empty slots get no row, so the row's position can't serve as the
// index.
constexpr int kSlotRole = Qt::UserRole;

// A source counts as present when its address isn't empty; its Enable field isn't consulted.
bool configured(const tagOlvar_NetDecorderConfigV3& source)
{
    return source.Address[0] != '\0';
}

// The first configured source from slot 1 on, or 0 for none.
uint32_t firstSource(const tagOlvar_NetDigitChnConfig& entry)
{
    // Slots are indexed from zero but numbered from one in the result, which keeps 0 free for
    // none. If the first slot is empty and the second filled, the result is 2.
    for (int s = 0; s < DigitalChannelRecord::kRemoteSources; ++s) {
        if (configured(entry.NetDecorderConf[s]))
            return uint32_t(s) + 1;
    }
    return 0;
}
} // namespace

CDigiChannelCfgPanel::CDigiChannelCfgPanel(QWidget* parent)
    : QDialog(parent), m_remote(new CRemoteChannelCfgPanel(this)), m_cfg(new tagOlvar_DigitalChannelConfig{})
{
    setObjectName(QStringLiteral("CDigiChannelCfgPanel"));
    resize(361, 401);
    auto* layout = new QVBoxLayout(this);
    m_titlebar = framePanel(this, layout, QStringLiteral("CDigiChannelCfgPanel{border:1px solid black;}"));

    auto* grid = new QGridLayout;
    grid->setSpacing(6);
    grid->setContentsMargins(0, 0, 0, 0);
    m_lbChannel = new QLabel(this);
    m_lbChannel->setMinimumWidth(85);
    m_cmbChannel = new QComboBox(this);
    m_cmbChannel->setMinimumWidth(100);
    m_ckbEnable = new QCheckBox(this);
    m_ckbTimeSyn = new QCheckBox(this);
    m_lbLinkMode = new QLabel(this);
    m_cmbLinkMode = new QComboBox(this);
    m_cmbLinkMode->setFixedWidth(140);
    m_lbStayTime = new QLabel(this);
    m_sbTourTime = new QSpinBox(this);
    m_sbTourTime->setFixedWidth(80);
    // The lower bound also serves as the value shown when no channel is selected.
    m_sbTourTime->setRange(10, 600);
    m_lbSecond = new QLabel(this);
    m_lbCfgList = new QLabel(this);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    m_channelList = new QTreeWidget(this);
    grid->addWidget(m_lbChannel, 0, 0, 1, 2);
    grid->addWidget(m_cmbChannel, 0, 2, 1, 2);
    grid->addWidget(m_ckbEnable, 0, 4);
    grid->addWidget(m_ckbTimeSyn, 1, 2);
    grid->addWidget(m_lbLinkMode, 2, 0);
    grid->addWidget(m_cmbLinkMode, 2, 2, 1, 2);
    grid->addWidget(m_lbStayTime, 3, 0);
    grid->addWidget(m_sbTourTime, 3, 2);
    grid->addWidget(m_lbSecond, 3, 3);
    grid->addWidget(m_lbCfgList, 4, 0);
    grid->addWidget(line, 4, 1, 1, 4);
    grid->addWidget(m_channelList, 5, 0, 1, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QToolButton** b : {&m_btnDelete, &m_btnInsert, &m_btnUpdate, &m_btnSave, &m_btnClose}) {
        *b = new QToolButton(this);
        (*b)->setMinimumSize(60, 21);
        buttons->addWidget(*b);
    }
    grid->addLayout(buttons, 6, 0, 1, 5);
    layout->addLayout(grid);

    m_channelList->setColumnCount(3);
    m_channelList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_channelList->setRootIsDecorated(false);
    m_channelList->setIndentation(0);
    m_channelList->setItemDelegate(new CTreeGridDelegate(m_channelList));
    m_channelList->header()->setDefaultSectionSize(40);
    m_channelList->header()->setDefaultAlignment(Qt::AlignCenter);
    m_channelList->setColumnWidth(0, 40);
    m_channelList->setColumnWidth(1, 140);
    // Runs before the connections below, as does the disabling of the inputs, so no handler is
    // called while the panel is being set up.
    translations();
    m_ckbTimeSyn->hide();
    updateUIEnable(false);

    connect(m_cmbChannel, &QComboBox::currentIndexChanged, this,
            &CDigiChannelCfgPanel::onCurrentChannelChanged);
    connect(m_cmbLinkMode, &QComboBox::currentIndexChanged, this, &CDigiChannelCfgPanel::onLinkModeChanged);
    connect(m_channelList, &QTreeWidget::itemDoubleClicked, this,
            &CDigiChannelCfgPanel::onTreeItemDoubleClicked);
    // clicked is emitted for user input but not for setChecked(), so filling the panel can't
    // trigger these two handlers.
    connect(m_ckbEnable, &QCheckBox::clicked, this, &CDigiChannelCfgPanel::onEnableChanged);
    connect(m_ckbTimeSyn, &QCheckBox::clicked, this, &CDigiChannelCfgPanel::onTimeCheckChanged);
    connect(m_sbTourTime, &QSpinBox::valueChanged, this, &CDigiChannelCfgPanel::onStayTimeChanged);
    connect(m_btnUpdate, &QToolButton::clicked, this, &CDigiChannelCfgPanel::onBtnUpdate);
    connect(m_btnSave, &QToolButton::clicked, this, &CDigiChannelCfgPanel::onBtnSave);
    connect(m_btnClose, &QToolButton::clicked, this, &CDigiChannelCfgPanel::onBtnCancel);
    connect(m_btnDelete, &QToolButton::clicked, this, &CDigiChannelCfgPanel::onBtnDelete);
    connect(m_btnInsert, &QToolButton::clicked, this, &CDigiChannelCfgPanel::onBtnInsert);
}

// Defined here because the header only forward-declares the record, and unique_ptr needs the
// complete type to delete it.
CDigiChannelCfgPanel::~CDigiChannelCfgPanel() = default;

void CDigiChannelCfgPanel::translations()
{
    m_titlebar->setTitle(tr("Digital Channel"));
    m_lbChannel->setText(tr("Channel"));
    m_ckbEnable->setText(tr("Enable"));
    m_ckbTimeSyn->setText(tr("Time Sync"));
    m_lbLinkMode->setText(tr("Link Mode"));
    {
        // Clearing and refilling the box changes its current index, which would otherwise reach
        // onLinkModeChanged() and overwrite the entry's mode.
        const QSignalBlocker quiet(m_cmbLinkMode);
        m_cmbLinkMode->clear();
        m_cmbLinkMode->addItems({tr("Single"), tr("Multiple")});
    }
    m_lbStayTime->setText(tr("Stay Time"));
    m_lbSecond->setText(tr("Second"));
    m_lbCfgList->setText(tr("Config List"));
    m_channelList->setHeaderLabels({tr("No"), tr("Config Name"), tr("Remote Channel")});
    m_btnDelete->setText(tr("Delete"));
    m_btnInsert->setText(tr("Insert"));
    m_btnUpdate->setText(tr("Update"));
    m_btnSave->setText(tr("save"));
    m_btnClose->setText(tr("Close"));
}

bool CDigiChannelCfgPanel::setDecoder(long device)
{
    m_currentDecId = device;
    m_loaded = false;
    {
        const QSignalBlocker quiet(m_cmbChannel);
        m_cmbChannel->clear();
    }
    // Blanks the panel before anything can fail, so after an error no channel of the previous
    // decoder can be edited or saved.
    onCurrentChannelChanged(-1);
    Olvar_DeviceInfo info{};
    if (CGlobalLogic::Instance()->getDeviceInfo(device, &info) != 1) {
        FancyMessageBox::showMessage(
            tr("The device's ID does not exist. Please delete this programme and add the device again."));
        return false;
    }
    if (DigitalChannelRecord::read(device, -1, m_cfg.get()) <= 0) {
        FancyMessageBox::showMessage(tr("Get digital channel config failed."));
        return false;
    }
    // Must be set before the channel is shown below, since onCurrentChannelChanged() shows nothing
    // while it is false.
    m_loaded = true;
    // Channels the decoder claims beyond those its record holds are not offered.
    const int channels = std::clamp(info.digtalChanNum, 0, DigitalChannelRecord::kChannels);
    {
        // The first item added to an empty box becomes current and would emit a change. The
        // explicit call below shows the channel once instead; with no channels the index is -1 and
        // the panel stays blank.
        const QSignalBlocker quiet(m_cmbChannel);
        for (int i = 0; i < channels; ++i)
            m_cmbChannel->addItem(QString::number(i + 1));
    }
    onCurrentChannelChanged(m_cmbChannel->currentIndex());
    return true;
}

// Points into m_cfg, so edits through the result change the record in memory. Saving assigns to
// the same object, which keeps the pointer valid.
tagOlvar_NetDigitChnConfig* CDigiChannelCfgPanel::shownEntry() const
{
    return m_nCurrentChannelId < 0 ? nullptr : &m_cfg->stDecordCfgs.DigitChnConf[m_nCurrentChannelId];
}

void CDigiChannelCfgPanel::onCurrentChannelChanged(int index)
{
    const bool shown = m_loaded && index >= 0 && index < m_cmbChannel->count();
    // -1 marks that no channel is shown, and shownEntry() turns it into null for the handlers.
    m_nCurrentChannelId = shown ? index : -1;
    const tagOlvar_NetDigitChnConfig* entry = shownEntry();
    {
        // Without the blockers the link mode and stay time would be written back as displayed. A
        // stored time of 5 shows as 10, the spin box's minimum, yet stays 5 in the record until
        // the user changes it.
        const QSignalBlocker a(m_ckbEnable), b(m_ckbTimeSyn), c(m_cmbLinkMode), d(m_sbTourTime);
        m_ckbEnable->setChecked(entry && entry->Enable);
        m_ckbTimeSyn->setChecked(entry && entry->EnCheckTime);
        m_cmbLinkMode->setCurrentIndex(entry && entry->ConnType != 0 ? 1 : 0);
        m_sbTourTime->setValue(entry ? entry->TourIntv : m_sbTourTime->minimum());
    }
    m_ckbEnable->setEnabled(entry != nullptr);
    m_btnSave->setEnabled(entry != nullptr);
    showSources();
    updateUIEnable(entry && entry->Enable);
}

// Rebuilds the list from the shown entry, so it has to be called after every change to a slot.
// Clearing the list also drops its current row.
void CDigiChannelCfgPanel::showSources()
{
    m_channelList->clear();
    const tagOlvar_NetDigitChnConfig* entry = shownEntry();
    if (entry == nullptr)
        return;
    for (int s = 0; s < DigitalChannelRecord::kRemoteSources; ++s) {
        const tagOlvar_NetDecorderConfigV3& source = entry->NetDecorderConf[s];
        if (!configured(source))
            continue;
        auto* item =
            new QTreeWidgetItem(m_channelList, {QString::number(s + 1), ReadFixedText(source.ConfName),
                                                DigitalChannelRecord::sourceText(source)});
        // The first column shows the slot counted from one, while the stored value counts from
        // zero.
        item->setData(0, kSlotRole, s);
        for (int column = 0; column < 3; ++column)
            item->setTextAlignment(column, Qt::AlignCenter);
    }
}

// Leaves out the enable box and the save button, so a channel that is switched off can be switched
// on again and the change saved.
void CDigiChannelCfgPanel::updateUIEnable(bool enable)
{
    for (QWidget* w : {static_cast<QWidget*>(m_ckbTimeSyn), static_cast<QWidget*>(m_cmbLinkMode),
                       static_cast<QWidget*>(m_sbTourTime), static_cast<QWidget*>(m_channelList),
                       static_cast<QWidget*>(m_btnInsert), static_cast<QWidget*>(m_btnUpdate),
                       static_cast<QWidget*>(m_btnDelete)})
        w->setEnabled(enable);
}

void CDigiChannelCfgPanel::onEnableChanged(bool enable)
{
    if (tagOlvar_NetDigitChnConfig* entry = shownEntry())
        entry->Enable = enable ? 1 : 0;
    updateUIEnable(enable && shownEntry() != nullptr);
}

void CDigiChannelCfgPanel::onTimeCheckChanged(bool checked)
{
    if (tagOlvar_NetDigitChnConfig* entry = shownEntry())
        entry->EnCheckTime = checked ? 1 : 0;
}

void CDigiChannelCfgPanel::onLinkModeChanged(int mode)
{
    // The box index is stored as it is: 0 for a single source, 1 for several.
    if (tagOlvar_NetDigitChnConfig* entry = shownEntry())
        entry->ConnType = mode;
}

void CDigiChannelCfgPanel::onStayTimeChanged(int seconds)
{
    if (tagOlvar_NetDigitChnConfig* entry = shownEntry())
        entry->TourIntv = seconds;
}

// Needs a shown channel and a valid slot, since neither is checked here; the callers see to both.
// Cancelling the dialog leaves the slot untouched, and an accepted edit changes only the record in
// memory.
bool CDigiChannelCfgPanel::editSource(int slot)
{
    tagOlvar_NetDecorderConfigV3& source = shownEntry()->NetDecorderConf[slot];
    m_remote->init(source);
    if (m_remote->exec() != QDialog::Accepted)
        return false;
    source = m_remote->config();
    showSources();
    return true;
}

void CDigiChannelCfgPanel::onBtnInsert()
{
    const tagOlvar_NetDigitChnConfig* entry = shownEntry();
    if (entry == nullptr)
        return;
    const auto* sources = entry->NetDecorderConf;
    // Takes the first empty slot, so a gap left by a deletion is filled before later ones: with
    // the first and third slots in use, the new source becomes number 2.
    const auto* slot = std::find_if(sources, sources + DigitalChannelRecord::kRemoteSources,
                                    [](const tagOlvar_NetDecorderConfigV3& s) { return !configured(s); });
    if (slot == sources + DigitalChannelRecord::kRemoteSources) {
        FancyMessageBox::showMessage(tr("A channel holds 32 remote sources at most."));
        return;
    }
    // The slot is filled only if the dialog is accepted, so cancelling an insert leaves it empty.
    editSource(int(slot - sources));
}

void CDigiChannelCfgPanel::onBtnUpdate()
{
    // Shares the double-click path, including its message when no row is current.
    onTreeItemDoubleClicked(m_channelList->currentItem(), 0);
}

void CDigiChannelCfgPanel::onTreeItemDoubleClicked(QTreeWidgetItem* item, int)
{
    if (item == nullptr || shownEntry() == nullptr) {
        FancyMessageBox::showMessage(tr("Please select a remote source."));
        return;
    }
    editSource(item->data(0, kSlotRole).toInt());
}

void CDigiChannelCfgPanel::onBtnDelete()
{
    tagOlvar_NetDigitChnConfig* entry = shownEntry();
    QTreeWidgetItem* item = m_channelList->currentItem();
    if (entry == nullptr || item == nullptr) {
        FancyMessageBox::showMessage(tr("Please select a remote source."));
        return;
    }
    const int slot = item->data(0, kSlotRole).toInt();
    // Empties the slot without moving later ones up, so their numbers, which SingleConnId refers
    // to, stay valid.
    entry->NetDecorderConf[slot] = tagOlvar_NetDecorderConfigV3{};
    // SingleConnId counts from one: deleting slot 2 clears it if it holds 3. onBtnSave() then
    // picks another source if the mode needs one.
    if (entry->SingleConnId == uint32_t(slot) + 1)
        entry->SingleConnId = 0;
    showSources();
}

void CDigiChannelCfgPanel::onBtnSave()
{
    tagOlvar_NetDigitChnConfig* entry = shownEntry();
    if (entry == nullptr)
        return;
    // A single connection names a configured source; the decoder's number may name none or lie
    // beyond the record's sources.
    const uint32_t single = entry->SingleConnId;
    // The range checks come first because single - 1 is used as an index; 0 would wrap round,
    // being unsigned. If no source is configured, firstSource() gives 0 and the entry names none.
    if (entry->ConnType == 0 && (single == 0 || single > uint32_t(DigitalChannelRecord::kRemoteSources) ||
                                 !configured(entry->NetDecorderConf[single - 1])))
        entry->SingleConnId = firstSource(*entry);
    // The rest of the record goes back as the decoder has it now, not as it was when the panel read it.
    auto fresh = std::make_unique<tagOlvar_DigitalChannelConfig>();
    // A failure here or in the write returns with m_cfg still holding the edits, so the user can
    // try again.
    if (DigitalChannelRecord::read(m_currentDecId, m_nCurrentChannelId, fresh.get()) <= 0) {
        FancyMessageBox::showMessage(tr("Could not set the channel"));
        return;
    }
    fresh->stDecordCfgs.DigitChnConf[m_nCurrentChannelId] = *entry;
    // Unlike read(), where 0 already counts as failure, only a negative result is an error here.
    if (DigitalChannelRecord::write(m_currentDecId, m_nCurrentChannelId, fresh.get()) < 0) {
        FancyMessageBox::showMessage(tr("Could not set the channel"));
        return;
    }
    *m_cfg = *fresh;
    FancyMessageBox::showMessage(tr("Saved"));
}

void CDigiChannelCfgPanel::onBtnCancel()
{
    // Doesn't undo edits in m_cfg; they last until setDecoder() reads the record anew.
    reject();
}
