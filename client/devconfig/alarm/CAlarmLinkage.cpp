/*
 * Builds the rows of controls for one alarm event, fills them from a tagOlvar_EventHandler and
 * writes the edits back into one. load() turns the masks and PTZ links into list items, whose item
 * data hold the values while the page is open; the box or field beside a list shows the selected
 * item and writes into it through the slots. remember() copies the item data, and save() compares
 * the lists with that copy to find what changed. So load() has to come before save(), and a saved
 * state becomes the new starting point through remember() or another load().
 */
#include "devconfig/alarm/CAlarmLinkage.h"

#include "devconfig/ConfigWindow.h"
#include "kit/CFieldRanges.h"
#include "kit/FancyMessageBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>

#include <algorithm>
#include <iterator>

namespace {
// Read from the record's own array, so the bound follows its declaration. fillMask uses it for the
// output, record, snapshot and tour masks alike, so the other three arrays must be at least as
// long as dwRecord.
constexpr int kMaskChannels = static_cast<int>(std::size(tagOlvar_EventHandler{}.dwRecord));
constexpr int kPtzChannels = static_cast<int>(std::size(tagOlvar_EventHandler{}.PtzLink));
// A PTZ link is kept as one int in the item data: the type from bit 16 up, the value in the low 16
// bits. Type 1 with value 5 is (1 << 16) + 5 = 65541; shifting right gives 1 again and masking
// gives 5.
constexpr int kTypeShift = 16;
constexpr int kValueMask = 0xFFFF;
constexpr int kMostIntervalSeconds = 600;
constexpr int kMostPtzParam = 255;
// The position is both the type code in a link and the index in the operation list, so the order
// is fixed. The texts are marked for translation here and pass through tr() when shown. An added
// operation also needs the upper bound in ptzText raised.
const char* const kPtzOperations[] = {
    QT_TRANSLATE_NOOP("CAlarmLinkage", "None"), QT_TRANSLATE_NOOP("CAlarmLinkage", "Preset"),
    QT_TRANSLATE_NOOP("CAlarmLinkage", "Cruise"), QT_TRANSLATE_NOOP("CAlarmLinkage", "Pattern")};

// Keeps a count taken from the device within an array of the record: -1 becomes 0 and gives an
// empty list, and a count above limit stops at limit.
int Bounded(int count, int limit)
{
    return std::clamp(count, 0, limit);
}

void ShowAll(std::initializer_list<QWidget*> widgets, bool shown)
{
    for (QWidget* w : widgets)
        w->setVisible(shown);
}
} // namespace

void AddOffOn(QComboBox* combo)
{
    // The first item added to an empty list becomes the current one, so a fresh list reads OFF.
    combo->clear();
    combo->addItem(CAlarmLinkage::tr("OFF"));
    combo->addItem(CAlarmLinkage::tr("ON"));
}

CAlarmLinkage::CAlarmLinkage(QWidget* page, QGridLayout* grid, int firstRow, bool interval)
    : QObject(page), m_page(page)
{
    auto label = [page](const QString& text, const char* name) {
        auto* l = new QLabel(text, page);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto combo = [page](const char* name) {
        auto* c = new QComboBox(page);
        c->setObjectName(QLatin1String(name));
        c->setMinimumWidth(130);
        return c;
    };
    auto enable = [page](const char* name) {
        auto* b = new QCheckBox(tr("Enable"), page);
        b->setObjectName(QLatin1String(name));
        // Right to left puts the caption before the box.
        b->setLayoutDirection(Qt::RightToLeft);
        return b;
    };
    auto edit = [page](const char* name, int top) {
        auto* e = new QLineEdit(page);
        e->setObjectName(QLatin1String(name));
        e->setFixedWidth(60);
        // The validator alone does not keep the range: a number with no more digits than top
        // passes as unfinished input, so 999 can be typed where top is 255. That is why save()
        // checks the ranges again.
        e->setValidator(new QIntValidator(0, top, e));
        return e;
    };
    int row = firstRow;
    // The optional row moves all later ones down. With firstRow 2 and an interval, the alarm
    // output is in row 3, PTZ in row 7 and the two action lines in rows 8 and 9, so lastRow() is
    // 9; without it, it is 8. lineEditInterval stays null then, which load(), save() and
    // switchable() test for.
    if (interval) {
        grid->addWidget(label(tr("Interval"), "labelInterval"), row, 0);
        lineEditInterval = edit("lineEditInterval", kMostIntervalSeconds);
        grid->addWidget(lineEditInterval, row, 1);
        grid->addWidget(label(tr("Seconds"), "labelSecondInterval"), row, 2);
        ++row;
    }
    labelAlarmOut = label(tr("Alarm Out"), "labelAlarmOut");
    comboBoxAlarmOutChannel = combo("comboBoxAlarmOutChannel");
    checkBoxEnableAlarmOut = enable("checkBoxEnableAlarmOut");
    labelDelayAlarmOut = label(tr("Delay"), "labelDelayAlarmOut");
    lineEditAlarmOutDelay = edit("lineEditAlarmOutDelay", 3000);
    labelSecondAlarmOut = label(tr("Seconds"), "labelSecondAlarmOut");
    labelRecord = label(tr("Record"), "labelRecord");
    comboBoxRecordChannel = combo("comboBoxRecordChannel");
    checkBoxEnableRecord = enable("checkBoxEnableRecord");
    labelDelayRecord = label(tr("Delay"), "labelDelayRecord");
    lineEditRecordDelay = edit("lineEditRecordDelay", 300);
    labelSecondRecord = label(tr("Seconds"), "labelSecondRecord");
    // A widget's position in its inner list is its grid column, so reordering a line moves its
    // controls.
    const QList<QList<QWidget*>> delayRows = {{labelAlarmOut, comboBoxAlarmOutChannel, checkBoxEnableAlarmOut,
                                               labelDelayAlarmOut, lineEditAlarmOutDelay,
                                               labelSecondAlarmOut},
                                              {labelRecord, comboBoxRecordChannel, checkBoxEnableRecord,
                                               labelDelayRecord, lineEditRecordDelay, labelSecondRecord}};
    for (const QList<QWidget*>& line : delayRows) {
        for (int c = 0; c < line.size(); ++c)
            grid->addWidget(line[c], row, c);
        ++row;
    }
    labelSnapshot = label(tr("Snapshot"), "labelSnapshot");
    comboBoxSnapshotChannel = combo("comboBoxSnapshotChannel");
    checkBoxEnableSnapshot = enable("checkBoxEnableSnapshot");
    labelTour = label(tr("Tour"), "labelTour");
    comboBoxTourChannel = combo("comboBoxTourChannel");
    checkBoxEnableTour = enable("checkBoxEnableTour");
    labelPTZLink = label(tr("PTZ Activation"), "labelPTZLink");
    comboBoxPTZActivitionChannel = combo("comboBoxPTZActivitionChannel");
    comboBoxPTZActionOpr = combo("comboBoxPTZActionOpr");
    lineEditPTZActivitionParam = edit("lineEditPTZActivitionParam", kMostPtzParam);
    const QList<QList<QWidget*>> listRows = {
        {labelSnapshot, comboBoxSnapshotChannel, checkBoxEnableSnapshot},
        {labelTour, comboBoxTourChannel, checkBoxEnableTour},
        {labelPTZLink, comboBoxPTZActivitionChannel, comboBoxPTZActionOpr, lineEditPTZActivitionParam}};
    for (const QList<QWidget*>& line : listRows) {
        for (int c = 0; c < line.size(); ++c)
            grid->addWidget(line[c], row, c);
        ++row;
    }

    // horizontalSpacing() is negative when the grid has no single spacing set, and the style's
    // value is used then. It is read once here, so a page has to set its grid's spacing before it
    // creates this object.
    const int spacing = grid->horizontalSpacing() >= 0
                            ? grid->horizontalSpacing()
                            : page->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing);
    // Each label and its list spaced as the grid's columns, so that a line's lists start where the
    // rows' lists above start once the labels share the first column's width (alignActions).
    auto action = [&](QHBoxLayout* line, const QString& text, const char* labelName, const char* comboName,
                      QLabel*& l, QComboBox*& c) {
        l = label(text, labelName);
        c = combo(comboName);
        c->setMinimumWidth(80);
        AddOffOn(c);
        auto* pair = new QHBoxLayout;
        pair->setSpacing(spacing);
        pair->addWidget(l);
        pair->addWidget(c);
        line->addLayout(pair);
        // Collected because these labels sit in nested layouts, where the grid scan in
        // alignActions does not find them.
        m_actionLabels << l;
    };
    // Spacing rather than spacers: a hidden action leaves no gap.
    auto* first = new QHBoxLayout;
    first->setSpacing(14);
    action(first, tr("Show Message"), "labelShowMessage", "comboBoxShowMessage", labelShowMessage,
           comboBoxShowMessage);
    action(first, tr("Send Email"), "labelSendEmail", "comboBoxSendEmail", labelSendEmail, comboBoxSendEmail);
    action(first, tr("Write Log"), "labelWriteLog", "comboBoxWriteLog", labelWriteLog, comboBoxWriteLog);
    first->addStretch();
    // Spans the six columns the delay rows use, so the width of an action does not stretch a
    // single column.
    grid->addLayout(first, row++, 0, 1, 6);
    auto* second = new QHBoxLayout;
    second->setSpacing(14);
    action(second, tr("Buzzer"), "labelBuzzer", "comboBoxBuzzer", labelBuzzer, comboBoxBuzzer);
    action(second, tr("FTP"), "labelFTP", "comboBoxFTP", labelFTP, comboBoxFTP);
    action(second, tr("Phone Report"), "labelPMS", "comboBoxPhoneReport", labelPMS, comboBoxPhoneReport);
    second->addStretch();
    grid->addLayout(second, row, 0, 1, 6);
    m_lastRow = row;
    m_grid = grid;

    connect(comboBoxRecordChannel, &QComboBox::currentIndexChanged, this,
            &CAlarmLinkage::onRecordChannelSelected);
    connect(comboBoxAlarmOutChannel, &QComboBox::currentIndexChanged, this,
            &CAlarmLinkage::onAlarmOutChannelSelected);
    connect(comboBoxSnapshotChannel, &QComboBox::currentIndexChanged, this,
            &CAlarmLinkage::onSnapshotChannelSelected);
    connect(comboBoxTourChannel, &QComboBox::currentIndexChanged, this,
            &CAlarmLinkage::onTourChannelSelected);
    connect(checkBoxEnableRecord, &QCheckBox::stateChanged, this,
            &CAlarmLinkage::onRecordEnableStatusChanged);
    connect(checkBoxEnableAlarmOut, &QCheckBox::stateChanged, this,
            &CAlarmLinkage::onAlarmOutEnableStatusChanged);
    connect(checkBoxEnableSnapshot, &QCheckBox::stateChanged, this,
            &CAlarmLinkage::onSnapshotEnableStatusChanged);
    connect(checkBoxEnableTour, &QCheckBox::stateChanged, this, &CAlarmLinkage::onTourEnableStatusChanged);
    connect(comboBoxPTZActivitionChannel, &QComboBox::currentIndexChanged, this,
            &CAlarmLinkage::onPTZActivitionChannelSelected);
    connect(comboBoxPTZActionOpr, &QComboBox::currentIndexChanged, this,
            &CAlarmLinkage::onPTZActiveOprSelected);
    // textEdited fires for typing but not for setText(), so the slots that show another channel's
    // value do not come back through the edit handler.
    connect(lineEditPTZActivitionParam, &QLineEdit::textEdited, this,
            &CAlarmLinkage::onPTZActivitionParamEdit);
}

// The channel, operation and action lists are not part of the result, so a page that switches just
// these widgets leaves the lists as they are.
QList<QWidget*> CAlarmLinkage::switchable() const
{
    QList<QWidget*> all{checkBoxEnableAlarmOut,    checkBoxEnableRecord,  checkBoxEnableSnapshot,
                        checkBoxEnableTour,        lineEditAlarmOutDelay, lineEditRecordDelay,
                        lineEditPTZActivitionParam};
    if (lineEditInterval != nullptr)
        all << lineEditInterval;
    return all;
}

QString CAlarmLinkage::channelText(int index, bool set)
{
    QString text = QStringLiteral("%1%2").arg(tr("Channel")).arg(index + 1);
    if (set)
        text += QLatin1Char(' ') + tr("Enable");
    return text;
}

// Type 1 with value 5 on index 2 reads "Channel3-Preset-5"; type 0 leaves the value out and reads
// "Channel3-None". A type above 3 has no name here and is shown as None, but with its value, so it
// can be told from a real type 0.
QString CAlarmLinkage::ptzText(int index, int link)
{
    const int type = link >> kTypeShift;
    const QString name = tr(type >= 1 && type <= 3 ? kPtzOperations[type] : kPtzOperations[0]);
    if (type == 0)
        return QStringLiteral("%1%2-%3").arg(tr("Channel")).arg(index + 1).arg(name);
    return QStringLiteral("%1%2-%3-%4").arg(tr("Channel")).arg(index + 1).arg(name).arg(link & kValueMask);
}

// The mask lists hold bools and the PTZ list holds packed links; toInt() brings both to ints, true
// as 1, so one comparison serves all five lists.
QVector<int> CAlarmLinkage::itemValues(const QComboBox* list)
{
    QVector<int> values;
    for (int i = 0; i < list->count(); ++i)
        values << list->itemData(i).toInt();
    return values;
}

// Each channel becomes one item whose text and data both carry its state. A mask {0, 2, 1} with
// count 3 gives "Channel1", "Channel2 Enable" and "Channel3 Enable" with the data false, true,
// true; any nonzero byte counts as set.
void CAlarmLinkage::fillMask(QComboBox* list, const uint8_t* mask, int count)
{
    list->clear();
    for (int i = 0; i < Bounded(count, kMaskChannels); ++i)
        list->addItem(channelText(i, mask[i] != 0), mask[i] != 0);
    list->setCurrentIndex(list->count() > 0 ? 0 : -1);
}

void CAlarmLinkage::alignActions()
{
    // Runs on the first load() and then not again, so labels put into the grid later do not take
    // part in the width.
    if (m_aligned)
        return;
    m_aligned = true;
    int width = 0;
    for (int i = 0; i < m_grid->count(); ++i) {
        int row = 0;
        int column = 0;
        int rows = 0;
        int columns = 0;
        m_grid->getItemPosition(i, &row, &column, &rows, &columns);
        // Nested layouts return a null widget, which the cast passes on as null, so the action
        // lines are skipped. A label spanning several columns does not determine the width of the
        // first one and is left out too.
        if (const auto* l = qobject_cast<const QLabel*>(m_grid->itemAt(i)->widget());
            l != nullptr && column == 0 && columns == 1)
            width = std::max(width, l->sizeHint().width());
    }
    for (const QLabel* l : std::as_const(m_actionLabels))
        width = std::max(width, l->sizeHint().width());
    // If the widest label needs 90 pixels, the first column gets at least 90 and each action label
    // exactly 90, so the lists after both start at the same place.
    m_grid->setColumnMinimumWidth(0, width);
    for (QLabel* l : std::as_const(m_actionLabels))
        l->setFixedWidth(width);
}

void CAlarmLinkage::load(const tagOlvar_EventHandler& e, const LinkageOffers& o, bool showMessageRow)
{
    alignActions();
    ShowAll({labelAlarmOut, comboBoxAlarmOutChannel, checkBoxEnableAlarmOut, lineEditAlarmOutDelay,
             labelDelayAlarmOut, labelSecondAlarmOut},
            o.alarmOuts > 0);
    fillMask(comboBoxAlarmOutChannel, e.dwAlarmOut, o.alarmOuts);
    // Called directly so that the box matches the selected item even when the list signals no
    // change of index.
    onAlarmOutChannelSelected(comboBoxAlarmOutChannel->currentIndex());
    lineEditAlarmOutDelay->setText(QString::number(e.iAOLatch));

    ShowAll({labelRecord, comboBoxRecordChannel, checkBoxEnableRecord, lineEditRecordDelay, labelDelayRecord,
             labelSecondRecord},
            o.record);
    fillMask(comboBoxRecordChannel, e.dwRecord, o.channels);
    onRecordChannelSelected(comboBoxRecordChannel->currentIndex());
    lineEditRecordDelay->setText(QString::number(e.iRecordLatch));

    ShowAll({labelSnapshot, comboBoxSnapshotChannel, checkBoxEnableSnapshot}, o.snapshot);
    fillMask(comboBoxSnapshotChannel, e.dwSnapShot, o.channels);
    onSnapshotChannelSelected(comboBoxSnapshotChannel->currentIndex());

    // A tour needs channels to move between, so the row is hidden for a single channel; its list
    // is filled all the same.
    ShowAll({labelTour, comboBoxTourChannel, checkBoxEnableTour}, o.channels > 1);
    fillMask(comboBoxTourChannel, e.dwTour, o.channels);
    onTourChannelSelected(comboBoxTourChannel->currentIndex());

    ShowAll({comboBoxPTZActivitionChannel, labelPTZLink, comboBoxPTZActionOpr, lineEditPTZActivitionParam},
            o.ptz);
    // The operations have to be refilled before the channel list. Adding "None" to the empty list
    // selects index 0 and runs onPTZActiveOprSelected(0), which writes type 0 into the selected
    // channel. At this point that can only hit an item of the previous load, which is cleared
    // below; after the refill it would wipe the first channel's new link.
    comboBoxPTZActionOpr->clear();
    for (const char* name : kPtzOperations)
        comboBoxPTZActionOpr->addItem(tr(name));
    // ShowAll has just shown the field if the device offers PTZ. When the first channel has type
    // 0, the operation list stays at index 0 and signals nothing, so the field would remain
    // visible without this.
    lineEditPTZActivitionParam->hide();
    comboBoxPTZActivitionChannel->clear();
    for (int i = 0; i < Bounded(o.channels, kPtzChannels); ++i) {
        // Masking keeps a value wider than 16 bits from changing the type bits above it.
        const int link = (e.PtzLink[i].iType << kTypeShift) + (e.PtzLink[i].iValue & kValueMask);
        comboBoxPTZActivitionChannel->addItem(ptzText(i, link), link);
    }
    comboBoxPTZActivitionChannel->setCurrentIndex(comboBoxPTZActivitionChannel->count() > 0 ? 0 : -1);
    onPTZActivitionChannelSelected(comboBoxPTZActivitionChannel->currentIndex());

    ShowAll({comboBoxWriteLog, labelWriteLog}, o.writeLog);
    ShowAll({comboBoxPhoneReport, labelPMS}, o.phoneReport);
    ShowAll({comboBoxFTP, labelFTP}, o.ftp);
    // With showMessageRow false the visibility of this row is left to the page; its value is still
    // loaded below.
    if (showMessageRow)
        ShowAll({comboBoxShowMessage, labelShowMessage}, BoundOf(m_page).nDeviceType != DeviceType_IPC);
    comboBoxShowMessage->setCurrentIndex(e.bTip ? 1 : 0);
    comboBoxSendEmail->setCurrentIndex(e.bMail ? 1 : 0);
    comboBoxWriteLog->setCurrentIndex(e.bLog ? 1 : 0);
    comboBoxPhoneReport->setCurrentIndex(e.bMessage ? 1 : 0);
    comboBoxFTP->setCurrentIndex(e.bFTP ? 1 : 0);
    comboBoxBuzzer->setCurrentIndex(e.bBeep ? 1 : 0);
    if (lineEditInterval != nullptr)
        lineEditInterval->setText(QString::number(e.iEventLatch));
    // Taken last and from the lists, not from the event, so both sides of the later comparison
    // have gone through the same conversion: a mask byte of 2 is 1 in both and does not look
    // edited.
    remember();
}

// save() is const and does not refresh these copies. Suppose a channel was loaded as 0 and saved
// as 1: without this call, setting it back to 0 would equal the old copy, and saveMask would leave
// the 1 in the record.
void CAlarmLinkage::remember()
{
    m_loadedAlarmOut = itemValues(comboBoxAlarmOutChannel);
    m_loadedRecord = itemValues(comboBoxRecordChannel);
    m_loadedSnapshot = itemValues(comboBoxSnapshotChannel);
    m_loadedTour = itemValues(comboBoxTourChannel);
    m_loadedPtz = itemValues(comboBoxPTZActivitionChannel);
}

void CAlarmLinkage::saveMask(const QComboBox* list, const QVector<int>& loaded, uint8_t* mask,
                             uint8_t& enable)
{
    // An untouched list leaves both the mask and its enable flag as the device sent them, even
    // where the flag and the mask do not agree.
    if (itemValues(list) == loaded)
        return;
    enable = CConfigPageBase::getPower(reinterpret_cast<char*>(mask), const_cast<QComboBox*>(list)) ? 1 : 0;
}

bool CAlarmLinkage::save(tagOlvar_EventHandler& e, const Edited& edited) const
{
    // Only a delay the operator typed is checked; one the device sent goes back as it came.
    const bool alarmOutTyped = edited(lineEditAlarmOutDelay);
    // An emptied field reads as 0, so it is refused if it was typed. Both ends of the range pass:
    // 10 and 3000 are accepted, 9 and 3001 are not.
    const int alarmOutDelay = lineEditAlarmOutDelay->text().toInt();
    if (alarmOutTyped && alarmOutDelay < 10) {
        FancyMessageBox::showMessage(tr("The alarm output delay must be more than 10"));
        return false;
    }
    if (alarmOutTyped && alarmOutDelay > 3000) {
        FancyMessageBox::showMessage(tr("The alarm output delay must be less than 3000"));
        return false;
    }
    const bool recordTyped = edited(lineEditRecordDelay);
    const int recordDelay = lineEditRecordDelay->text().toInt();
    if (recordTyped && recordDelay < 10) {
        FancyMessageBox::showMessage(tr("The record delay must be more than 10"));
        return false;
    }
    if (recordTyped && recordDelay > 300) {
        FancyMessageBox::showMessage(tr("The record delay must be less than 300"));
        return false;
    }
    // The null test has to come first, since a page without the interval row has no such field to
    // ask about.
    const bool intervalTyped = lineEditInterval != nullptr && edited(lineEditInterval);
    if (intervalTyped && !CFieldRanges::holds(lineEditInterval, 0, kMostIntervalSeconds)) {
        CFieldRanges::refuse(lineEditInterval,
                             CFieldRanges::rangeMessage(tr("Interval"), 0, kMostIntervalSeconds));
        return false;
    }
    // The links are checked for all channels, not just the selected one, and still before the
    // first write to the event. A link equal to its loaded value is skipped, so a larger value
    // that came from the device does not block the save.
    const QVector<int> links = itemValues(comboBoxPTZActivitionChannel);
    for (int i = 0; i < links.size(); ++i) {
        // Each channel keeps its typed value in its list item; the field shows the selected one.
        if (links[i] != m_loadedPtz.value(i) && (links[i] & kValueMask) > kMostPtzParam) {
            // Selecting the channel puts its value into the field before the message refers to it.
            // With 300 typed for the third channel, the link is 65536 + 300 = 65836, the masked
            // value 300 is above 255, and the list moves to index 2.
            comboBoxPTZActivitionChannel->setCurrentIndex(i);
            CFieldRanges::refuse(lineEditPTZActivitionParam,
                                 CFieldRanges::rangeMessage(tr("PTZ Activation"), 0, kMostPtzParam));
            return false;
        }
    }
    if (intervalTyped)
        e.iEventLatch = lineEditInterval->text().toInt();
    if (alarmOutTyped)
        e.iAOLatch = alarmOutDelay;
    if (recordTyped)
        e.iRecordLatch = recordDelay;
    saveMask(comboBoxAlarmOutChannel, m_loadedAlarmOut, e.dwAlarmOut, e.bAlarmOutEn);
    saveMask(comboBoxRecordChannel, m_loadedRecord, e.dwRecord, e.bRecordEn);
    saveMask(comboBoxSnapshotChannel, m_loadedSnapshot, e.dwSnapShot, e.bSnapEn);
    saveMask(comboBoxTourChannel, m_loadedTour, e.dwTour, e.bTourEn);
    // One changed link writes all of them back. The signed shift returns a negative type as it was
    // loaded.
    if (links != m_loadedPtz) {
        for (int i = 0; i < links.size(); ++i) {
            e.PtzLink[i].iType = links[i] >> kTypeShift;
            e.PtzLink[i].iValue = links[i] & kValueMask;
        }
        e.bPtzEn = 1;
    }
    // Pairs each ON/OFF list with its byte in the event. Bytes whose list was not edited keep the
    // device's value, also one that is neither 0 nor 1.
    const std::pair<QComboBox*, uint8_t*> actions[] = {
        {comboBoxShowMessage, &e.bTip},     {comboBoxSendEmail, &e.bMail}, {comboBoxWriteLog, &e.bLog},
        {comboBoxPhoneReport, &e.bMessage}, {comboBoxFTP, &e.bFTP},        {comboBoxBuzzer, &e.bBeep}};
    for (const auto& [combo, flag] : actions) {
        if (edited(combo))
            *flag = combo->currentIndex() != 0 ? 1 : 0;
    }
    return true;
}

void CAlarmLinkage::select(QComboBox* list, QCheckBox* box, int index)
{
    // Showing a channel's state must not pass for the operator toggling it, so the box's signal
    // does not reach setFlag from here.
    const QSignalBlocker blocker(box);
    box->setChecked(index >= 0 && list->itemData(index).toBool());
}

// Writes the box's state into the selected item, the working copy that saveMask later compares and
// stores. Without a selected channel there is nothing to write to.
void CAlarmLinkage::setFlag(QComboBox* list, int state)
{
    const int index = list->currentIndex();
    if (index < 0)
        return;
    const bool set = state == Qt::Checked;
    list->setItemText(index, channelText(index, set));
    list->setItemData(index, set);
}

void CAlarmLinkage::onRecordChannelSelected(int index)
{
    select(comboBoxRecordChannel, checkBoxEnableRecord, index);
}

void CAlarmLinkage::onAlarmOutChannelSelected(int index)
{
    select(comboBoxAlarmOutChannel, checkBoxEnableAlarmOut, index);
}

void CAlarmLinkage::onSnapshotChannelSelected(int index)
{
    select(comboBoxSnapshotChannel, checkBoxEnableSnapshot, index);
}

void CAlarmLinkage::onTourChannelSelected(int index)
{
    select(comboBoxTourChannel, checkBoxEnableTour, index);
}

void CAlarmLinkage::onRecordEnableStatusChanged(int state)
{
    setFlag(comboBoxRecordChannel, state);
}

void CAlarmLinkage::onAlarmOutEnableStatusChanged(int state)
{
    setFlag(comboBoxAlarmOutChannel, state);
}

void CAlarmLinkage::onSnapshotEnableStatusChanged(int state)
{
    setFlag(comboBoxSnapshotChannel, state);
}

void CAlarmLinkage::onTourEnableStatusChanged(int state)
{
    setFlag(comboBoxTourChannel, state);
}

// Shows the link of the newly selected channel. Changing the operation list runs
// onPTZActiveOprSelected, which packs the same type and value into the same item again, so
// browsing the channels does not make them look edited.
void CAlarmLinkage::onPTZActivitionChannelSelected(int index)
{
    if (index < 0)
        return;
    const int link = comboBoxPTZActivitionChannel->itemData(index).toInt();
    lineEditPTZActivitionParam->setText(QString::number(link & kValueMask));
    // The unsigned shift makes a negative type a large number, so it fails the count test below
    // like any other type the list does not hold.
    const int type = static_cast<int>(static_cast<unsigned>(link) >> kTypeShift);
    // A type the list does not hold leaves the operation without a selection.
    comboBoxPTZActionOpr->setCurrentIndex(type < comboBoxPTZActionOpr->count() ? type : -1);
}

// Puts the chosen type into the selected channel's link and keeps its value. Going from Preset 5
// to None gives the link 5, and back to Preset gives 65541 again. The index -1, which stands for
// an unlisted type or a cleared list, changes nothing, so such a link survives.
void CAlarmLinkage::onPTZActiveOprSelected(int type)
{
    const int index = comboBoxPTZActivitionChannel->currentIndex();
    if (type < 0 || index < 0)
        return;
    // isVisibleTo asks whether the row is shown within the page, which also holds while the page
    // itself is not on screen yet; isVisible would be false then.
    lineEditPTZActivitionParam->setVisible(type != 0 && comboBoxPTZActivitionChannel->isVisibleTo(m_page));
    const int value = comboBoxPTZActivitionChannel->itemData(index).toInt() & kValueMask;
    lineEditPTZActivitionParam->setText(QString::number(value));
    const int link = (type << kTypeShift) + value;
    comboBoxPTZActivitionChannel->setItemText(index, ptzText(index, link));
    comboBoxPTZActivitionChannel->setItemData(index, link);
}

// Stores the typed value at once, because the field is shared by all channels and is overwritten
// when another one is selected. With no listed operation selected the typing is not stored.
void CAlarmLinkage::onPTZActivitionParamEdit(const QString& text)
{
    const int index = comboBoxPTZActivitionChannel->currentIndex();
    const int type = comboBoxPTZActionOpr->currentIndex();
    if (index < 0 || type < 0)
        return;
    comboBoxPTZActivitionChannel->setItemText(index, QStringLiteral("%1%2-%3-%4")
                                                         .arg(tr("Channel"))
                                                         .arg(index + 1)
                                                         .arg(tr(kPtzOperations[type]))
                                                         .arg(text));
    // An empty field counts as 0. Values above 255 are accepted here and refused in save().
    comboBoxPTZActivitionChannel->setItemData(index, (type << kTypeShift) + text.toInt());
}
