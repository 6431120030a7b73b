/*
 * Shows the channel combinations a recorder can run as a table and lets the operator tick one. An
 * update fills the table from the record, a click moves the tick and refreshes the playback
 * figures, and saving writes the ticked row into the record before the base class takes over.
 * These steps share one rule: a row's number is the mode's index in the capability array, and its
 * tick sits in column 0. Sorting, filtering or inserting rows would therefore select the wrong
 * mode.
 */
#include "devconfig/channel/CChannelModeConfig.h"

#include "core/ClientLog.h"
#include "devconfig/channel/ChannelTable.h"
#include "kit/CEmptyHint.h"

#include <QDebug>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace {
// Ties a column header to the count it shows, so that one loop can handle the different members of
// the capability struct.
struct ModeClass
{
    const char* header;
    std::size_t field; // offset in tagOlvar_HVRChnCapV2
};

// Takes the offset from the member's name, so the tables below follow the struct if its layout
// changes.
#define CLASS(text, field)                                                                                   \
    {                                                                                                        \
        text, offsetof(tagOlvar_HVRChnCapV2, field)                                                          \
    }
// The order here is the column order. QT_TRANSLATE_NOOP only marks the texts for translation; tr()
// looks them up when the headers are built, so the context must stay the class name.
constexpr ModeClass kLocalClasses[] = {
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "AHDH"), n1080PChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "AHDNH"), n1080NChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "AHDM"), n720PChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "AHDL"), n960HChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "D1"), nD1Chn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "HD1"), nHD1Chn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "CIF"), nCIFChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "4M"), n4MChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "720N"), n720NChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "3M"), n3MChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "5M"), n5MChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "4K"), n4KChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "3M_N"), n3M_NChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "4M_N"), n4M_NChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "5M_N"), n5M_NChn),
    CLASS(QT_TRANSLATE_NOOP("CChannelModeConfig", "4K_N"), n4K_NChn),
};
// These headers are shown untranslated. The offsets are applied to DigitalCap, whereas those of
// the local table are applied to AnalogCap; both have the same struct type.
constexpr ModeClass kNetworkClasses[] = {
    CLASS("1080P", n1080PChn), CLASS("960P", n960PChn), CLASS("720P", n720PChn), CLASS("960H", n960HChn),
    CLASS("D1", nD1Chn),       CLASS("3M", n3MChn),     CLASS("5M", n5MChn),     CLASS("1080N", n1080NChn),
    CLASS("4M", n4MChn),       CLASS("720N", n720NChn), CLASS("4K", n4KChn),     CLASS("3M_N", n3M_NChn),
    CLASS("4M_N", n4M_NChn),   CLASS("5M_N", n5M_NChn), CLASS("4K_N", n4K_NChn),
};
#undef CLASS
constexpr int kMaxModes = 32;
constexpr int kMinColumnWidth = 50;

// Reads a single byte at the offset, so a member listed in the tables has to be one byte wide.
uint8_t Count(const tagOlvar_HVRChnCapV2& cap, const ModeClass& c)
{
    return reinterpret_cast<const uint8_t*>(&cap)[c.field];
}

// Being checkable is also what marks a cell as a mode's tick: the click and save handlers pass
// over items that are not.
QStandardItem* TickItem(bool ticked)
{
    auto* item = new QStandardItem;
    item->setEditable(false);
    item->setCheckable(true);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    return item;
}
} // namespace

CChannelModeConfig::CChannelModeConfig(QWidget* parent)
    : CConfigPage(parent, "CChannelModeConfig", QSize(819, 630))
{
    const auto label = [this](const char* name, const QString& text) {
        QLabel* l = namedLabel(name, text);
        l->setMinimumHeight(25);
        return l;
    };
    auto* groups = new QHBoxLayout;
    groups->setSpacing(10);
    labelVirtualChannel = label("labelVirtualChannel", tr("Virtual Channel"));
    widgetSpace = new QWidget(this);
    widgetSpace->setMinimumWidth(200);
    labelNetChannel = label("labelNetChannel", tr("Net Channel"));
    groups->addStretch();
    groups->addWidget(labelVirtualChannel);
    groups->addWidget(widgetSpace);
    groups->addWidget(labelNetChannel);
    groups->addStretch();
    m_grid->addLayout(groups, 0, 0, 1, 6);
    tableViewChannelMode = new QTableView(this);
    tableViewChannelMode->setObjectName(QStringLiteral("tableViewChannelMode"));
    tableViewChannelMode->setSelectionMode(QAbstractItemView::SingleSelection);
    tableViewChannelMode->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->addWidget(tableViewChannelMode, 1, 0, 1, 6);
    m_emptyHint = new CEmptyHint(tableViewChannelMode);
    labelPlayback = label("labelPlayback", tr("Max Playback Channels"));
    // The figures here are initial texts; showPlaybackInfo replaces them before it shows them.
    labelPlsybackNum = label("labelPlsybackNum", QStringLiteral("4"));
    labelPlaybackDefault = label("labelPlaybackDefault", tr("Playback Default"));
    labelPlaybackDefaultNum = label("labelPlaybackDefaultNum", QStringLiteral("2"));
    m_grid->addWidget(labelPlayback, 3, 0);
    m_grid->addWidget(labelPlsybackNum, 3, 1);
    m_grid->addWidget(labelPlaybackDefault, 3, 3);
    m_grid->addWidget(labelPlaybackDefaultNum, 3, 4);
    m_grid->setColumnStretch(2, 1);
    m_grid->setColumnStretch(5, 1);
    m_ChannelModeModel = new QStandardItemModel(this);
    connect(tableViewChannelMode, &QTableView::clicked, this, &CChannelModeConfig::onClickedDevicesTable);
    addButtons(5).apply->hide();
}

void CChannelModeConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    qCDebug(lcClientConfig) << "update ChannelModeConfig";
    // A failed result disables the controls, yet the table is still filled from what the record
    // holds.
    onEnableAllControl(ok != 0);
    // setTableViewInfo can only hide these group titles, so they are shown again first; otherwise
    // a title hidden for one device would stay hidden for the next.
    labelVirtualChannel->show();
    widgetSpace->show();
    labelNetChannel->show();
    setTableViewInfo();
    showPlaybackInfo(record().stChannelModeCfg.HVRCurCapMode);
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CChannelModeConfig::setTableViewInfo()
{
    const tagOlvar_NetDecorderChnModeConfig& cfg = record().stChannelModeCfg;
    // Modes past the record's 32 do not exist.
    const int modes = std::clamp(cfg.HVRTotalCap.nHVRCap, 0, kMaxModes);
    const int current = cfg.HVRCurCapMode;
    QList<const ModeClass*> local;
    QList<const ModeClass*> network;
    // A class earns a column when at least one mode has a count for it. The break keeps it from
    // being added once per mode.
    for (const ModeClass& c : kLocalClasses) {
        for (int m = 0; m < modes; ++m) {
            if (Count(cfg.HVRTotalCap.HVRCap[m].AnalogCap, c) > 0) {
                local.append(&c);
                break;
            }
        }
    }
    for (const ModeClass& c : kNetworkClasses) {
        for (int m = 0; m < modes; ++m) {
            if (Count(cfg.HVRTotalCap.HVRCap[m].DigitalCap, c) > 0) {
                network.append(&c);
                break;
            }
        }
    }
    m_headers.clear();
    if (!local.isEmpty()) {
        // The blank header stands over the column that leads the group. With two local classes and
        // one network class the table has five columns: tick, two counts, spacer, one count.
        m_headers << QStringLiteral(" ");
        for (const ModeClass* c : local)
            m_headers << tr(c->header);
    }
    if (!network.isEmpty()) {
        m_headers << QStringLiteral(" ");
        for (const ModeClass* c : network)
            m_headers << QLatin1String(c->header);
    }
    // Clearing the model drops its header labels along with the rows, so the labels have to be set
    // afterwards.
    m_ChannelModeModel->clear();
    m_ChannelModeModel->setHorizontalHeaderLabels(m_headers);
    tableViewChannelMode->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    tableViewChannelMode->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    tableViewChannelMode->setModel(m_ChannelModeModel);
    tableViewChannelMode->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_emptyHint->setHint(tr("The device offers no channel mode. Pick a recorder in the tree on the left to "
                            "choose one of its channel modes."));
    // The check also prevents a division by zero when no class is offered. A table 800 wide gives
    // 5 columns 160 each; with 20 columns the share of 40 is raised to 50.
    if (!m_headers.isEmpty()) {
        const int width = tableViewChannelMode->width() / int(m_headers.size());
        for (int i = 0; i < m_headers.size(); ++i)
            tableViewChannelMode->setColumnWidth(i, std::max(width, kMinColumnWidth));
    }
    if (network.isEmpty() && !local.isEmpty()) {
        widgetSpace->hide();
        labelNetChannel->hide();
    } else if (local.isEmpty() && !network.isEmpty()) {
        labelVirtualChannel->hide();
        widgetSpace->hide();
    }
    tableViewChannelMode->verticalHeader()->hide();
    tableViewChannelMode->horizontalHeader()->setStretchLastSection(true);
    tableViewChannelMode->horizontalHeader()->setSectionsClickable(false);
    tableViewChannelMode->horizontalHeader()->setSortIndicatorShown(true);
    tableViewChannelMode->setSelectionMode(QAbstractItemView::SingleSelection);
    tableViewChannelMode->setSelectionBehavior(QAbstractItemView::SelectRows);

    // One row is appended per mode, in array order, which keeps row number and mode index equal. A
    // current mode outside the range leaves all rows unticked.
    for (int m = 0; m < modes; ++m) {
        QList<QStandardItem*> row;
        const auto counts = [&row](const tagOlvar_HVRChnCapV2& cap, const QList<const ModeClass*>& classes) {
            for (const ModeClass* c : classes) {
                const uint8_t n = Count(cap, *c);
                // A zero count appears as a dot, so the classes a mode does offer stand out.
                row << CentredItem(n > 0 ? QString::number(n) : QStringLiteral("."));
            }
        };
        if (!local.isEmpty()) {
            row << TickItem(m == current);
            counts(cfg.HVRTotalCap.HVRCap[m].AnalogCap, local);
        }
        if (!network.isEmpty()) {
            // The tick must be in column 0. With no local group the network group leads the row
            // and carries it; otherwise this cell is just a spacer between the groups.
            if (local.isEmpty()) {
                row << TickItem(m == current);
            } else {
                row << CentredItem(QString());
            }
            counts(cfg.HVRTotalCap.HVRCap[m].DigitalCap, network);
        }
        // With no columns to fill, a plain item still holds the mode's place. It is not checkable,
        // so saving leaves the record's mode as it was.
        if (row.isEmpty())
            m_ChannelModeModel->appendRow(new QStandardItem);
        else
            m_ChannelModeModel->appendRow(row);
    }
}

// Takes the maximum from the mode's DigitalCap and the default from its AnalogCap. With 16 and 4
// both pairs of labels appear; with 8 and 8 the default is hidden, as it would add nothing. A mode
// outside the array, a maximum of 0 or a cleared bShowMaxNum hides all four labels.
void CChannelModeConfig::showPlaybackInfo(int mode)
{
    bool shown = false;
    if (mode >= 0 && mode < kMaxModes) {
        const tagOlvar_CaptrureHVRCapV2& cap = record().stChannelModeCfg.HVRTotalCap.HVRCap[mode];
        const int most = cap.DigitalCap.nPlayChn;
        const int usual = cap.AnalogCap.nPlayChn;
        if (record().bShowMaxNum && most != 0) {
            shown = true;
            labelPlsybackNum->setText(QString::number(most));
            labelPlaybackDefaultNum->setText(QString::number(usual));
            labelPlaybackDefault->setVisible(usual != most);
            labelPlaybackDefaultNum->setVisible(usual != most);
        }
    }
    labelPlayback->setVisible(shown);
    labelPlsybackNum->setVisible(shown);
    if (!shown) {
        labelPlaybackDefault->hide();
        labelPlaybackDefaultNum->hide();
    }
}

void CChannelModeConfig::onClickedDevicesTable(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // Makes the ticks exclusive, whichever cell of the row was clicked. Clicking a tick box
    // toggles it before this slot runs, so setting the state here also restores a tick the click
    // had just removed.
    for (int r = 0; r < m_ChannelModeModel->rowCount(); ++r) {
        QStandardItem* tick = m_ChannelModeModel->item(r, 0);
        if (tick != nullptr && tick->isCheckable())
            tick->setCheckState(r == index.row() ? Qt::Checked : Qt::Unchecked);
    }
    tableViewChannelMode->setCurrentIndex(index);
    // The figures preview the clicked mode; the record keeps its old mode until the page is saved.
    showPlaybackInfo(index.row());
}

void CChannelModeConfig::onSaveConfig()
{
    // The first ticked row wins, and its number is stored as the mode. This must come before the
    // base call, which would otherwise work with the old mode. Without a ticked row the record's
    // mode stays unchanged.
    for (int r = 0; r < m_ChannelModeModel->rowCount(); ++r) {
        const QStandardItem* tick = m_ChannelModeModel->item(r, 0);
        if (tick != nullptr && tick->isCheckable() && tick->checkState() == Qt::Checked) {
            record().stChannelModeCfg.HVRCurCapMode = r;
            break;
        }
    }
    CConfigPageBase::onSaveConfig();
}
