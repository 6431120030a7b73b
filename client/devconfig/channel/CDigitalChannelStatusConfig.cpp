/*
 * Shows the state of a recorder's digital channels in a table. onUpdateConfig rebuilds the rows
 * from the device's answer and translates the words it knows; the table model is the page's one
 * store of them. Nothing is edited here, so saving gathers nothing and Cancel is the one button
 * left visible.
 */
#include "devconfig/channel/CDigitalChannelStatusConfig.h"

#include "core/ClientLog.h"
#include "devconfig/channel/ChannelTable.h"

#include <FixedText.h>

#include <QDebug>
#include <QGridLayout>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <iterator>

namespace {
// The status words as they are compared with the device's text. QT_TRANSLATE_NOOP leaves a word
// unchanged and marks it for translation under this class's name, the context in which tr() looks
// it up later.
constexpr const char* kStates[] = {
    QT_TRANSLATE_NOOP("CDigitalChannelStatusConfig", "Offline"),
    QT_TRANSLATE_NOOP("CDigitalChannelStatusConfig", "ExceedMaxLink"),
    QT_TRANSLATE_NOOP("CDigitalChannelStatusConfig", "None"),
    QT_TRANSLATE_NOOP("CDigitalChannelStatusConfig", "NoConfig"),
    QT_TRANSLATE_NOOP("CDigitalChannelStatusConfig", "NoLogin"),
    QT_TRANSLATE_NOOP("CDigitalChannelStatusConfig", "NoConnect"),
    QT_TRANSLATE_NOOP("CDigitalChannelStatusConfig", "Connected"),
    QT_TRANSLATE_NOOP("CDigitalChannelStatusConfig", "UnKnown"),
    QT_TRANSLATE_NOOP("CDigitalChannelStatusConfig", "ForbitLocalIP"),
    QT_TRANSLATE_NOOP("CDigitalChannelStatusConfig", "LoginFailed"),
};
constexpr int kStatusChannels = 64;
} // namespace

CDigitalChannelStatusConfig::CDigitalChannelStatusConfig(QWidget* parent)
    : CConfigPage(parent, "CDigitalChannelStatusConfig", QSize(891, 670))
{
    tableViewDigitalChannelStatus = new QTableView(this);
    tableViewDigitalChannelStatus->setObjectName(QStringLiteral("tableViewDigitalChannelStatus"));
    tableViewDigitalChannelStatus->setFixedWidth(750);
    tableViewDigitalChannelStatus->setMinimumHeight(450);
    m_grid->addWidget(tableViewDigitalChannelStatus, 0, 0);
    m_ChannelStatusModel = new QStandardItemModel(this);
    SetUpChannelTable(tableViewDigitalChannelStatus, m_ChannelStatusModel,
                      {tr("Channel"), tr("Max Resolution"), tr("Current Resolution"), tr("Connect Status")},
                      {100, 150, 150, 150});
    tableViewDigitalChannelStatus->horizontalHeader()->setSectionsClickable(false);
    // addButtons makes all three buttons, so the two that would save are hidden afterwards.
    const PageButtons buttons = addButtons(2);
    buttons.ok->hide();
    buttons.apply->hide();
}

// Clears the old rows even after a failed read, so no outdated state stays on screen.
void CDigitalChannelStatusConfig::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    if (!isMine(type, device, channel))
        return;
    qCDebug(lcClientConfig) << "update DigitalChannelStatusConfig";
    onEnableAllControl(ok != 0);
    m_ChannelStatusModel->removeRows(0, m_ChannelStatusModel->rowCount());
    // A failed read carries an empty text, which ends the list at once.
    const auto* all = ok != 0 ? reinterpret_cast<const tagOlvar_NetDecorderChnStatusAll*>(config) : nullptr;
    const QString unknown = tr("Unknown");
    for (int i = 0; all != nullptr && i < kStatusChannels; ++i) {
        const tagOlvar_NetDecorderChnStatus& s = all->ChnStatusAll[i];
        const QString name = ReadFixedText(s.ChnName);
        // The first channel without a name ends the list; records behind it are not looked at.
        if (name.isEmpty())
            break;
        QString maxRes = ReadFixedText(s.pMaxResName);
        if (maxRes == QLatin1String("Unknown") || maxRes == QLatin1String("0x0"))
            maxRes = unknown;
        QString curRes = ReadFixedText(s.pCurResName);
        // Here 0x0 is replaced wherever it stands in the text, while the maximum above is replaced
        // only when it is the whole text.
        curRes = curRes == QLatin1String("Unknown") ? unknown : curRes.replace(QLatin1String("0x0"), unknown);
        QString state = ReadFixedText(s.pStatus);
        // A word that is not in the table is shown as the device sent it.
        for (const char* word : kStates) {
            if (state == QLatin1String(word)) {
                state = tr(word);
                break;
            }
        }
        m_ChannelStatusModel->appendRow(
            {CentredItem(name), CentredItem(maxRes), CentredItem(curRes), CentredItem(state)});
    }
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CDigitalChannelStatusConfig::onSaveConfig()
{
    CConfigPageBase::onSaveConfig();
}
