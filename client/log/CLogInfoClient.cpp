/*
 * Lets the operator search the operation log and page through the result. Search and page buttons
 * all end in one query, which empties the table, locks the buttons and hands the criteria to the
 * store. The store answers through two signals: one slot appends a row per entry, the other takes
 * the closing summary, ends the search and decides which page buttons apply. The searching flag
 * ties these steps together, and both slots ignore signals that arrive while it is off.
 */
#include "log/CLogInfoClient.h"

#include "core/CGlobalLogic.h"
#include "core/CSqlLogManager.h"
#include "core/LogTime.h"
#include "kit/FancyMessageBox.h"
#include "log/LogPageParts.h"

#include "FixedText.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

#include <iterator>

namespace {

constexpr int kLabelWidth = 120;
constexpr int kEditWidth = 220;
constexpr int kTypeWidth = 130;
constexpr int kSubTypeWidth = 165;
constexpr int kColumns = 7;

// Links a stored sub-type number to its untranslated text. The text is translated at the point of
// use, so the table can stay constant.
struct OperationRow
{
    int subType;
    const char* text;
    // False keeps the sub-type out of the filter list, yet a row that carries it still gets its
    // text.
    bool offered;
};

// The operation sub-types the page names, in the order the list offers them.
const OperationRow kOperations[] = {
    {1, QT_TRANSLATE_NOOP("CLogInfoClient", "Login"), true},
    {2, QT_TRANSLATE_NOOP("CLogInfoClient", "Logout"), true},
    {5, QT_TRANSLATE_NOOP("CLogInfoClient", "Start Preview"), true},
    {6, QT_TRANSLATE_NOOP("CLogInfoClient", "Stop Preview"), true},
    {7, QT_TRANSLATE_NOOP("CLogInfoClient", "Start Record"), true},
    {8, QT_TRANSLATE_NOOP("CLogInfoClient", "Stop Record"), true},
    {9, QT_TRANSLATE_NOOP("CLogInfoClient", "Start Playback"), true},
    {10, QT_TRANSLATE_NOOP("CLogInfoClient", "Stop Playback"), true},
    {11, QT_TRANSLATE_NOOP("CLogInfoClient", "Download Record"), true},
    {12, QT_TRANSLATE_NOOP("CLogInfoClient", "Open Sound"), true},
    {13, QT_TRANSLATE_NOOP("CLogInfoClient", "Close Sound"), true},
    {14, QT_TRANSLATE_NOOP("CLogInfoClient", "Start Talk"), true},
    {15, QT_TRANSLATE_NOOP("CLogInfoClient", "Stop Talk"), true},
    {16, QT_TRANSLATE_NOOP("CLogInfoClient", "PTZ Control"), true},
    {17, QT_TRANSLATE_NOOP("CLogInfoClient", "Change Video Color"), true},
    {18, QT_TRANSLATE_NOOP("CLogInfoClient", "Save View"), true},
    {19, QT_TRANSLATE_NOOP("CLogInfoClient", "Remove View"), true},
    {20, QT_TRANSLATE_NOOP("CLogInfoClient", "Call View"), true},
    {21, QT_TRANSLATE_NOOP("CLogInfoClient", "Save Tour Node"), false},
    {22, QT_TRANSLATE_NOOP("CLogInfoClient", "Remove Tour Node"), false},
    {23, QT_TRANSLATE_NOOP("CLogInfoClient", "Call Tour"), false},
};

QLabel* label(const QString& text, QWidget* parent)
{
    auto* widget = new QLabel(text, parent);
    widget->setFixedWidth(kLabelWidth);
    return widget;
}

} // namespace

CLogInfoClient::CLogInfoClient(QWidget* parent)
    : QWidget(parent), _dateTimeEditBeginTime(LogPageParts::timeEdit(this, QTime(0, 0, 0))),
      _dateTimeEditEndTime(LogPageParts::timeEdit(this, QTime(23, 59, 59))),
      TypeComboBox(new QComboBox(this)), SubTypeComboBox(new QComboBox(this)),
      SearchLogInfoButton(LogPageParts::searchButton(this, tr("Search"))),
      m_searchedLogInfoModel(new QStandardItemModel(0, kColumns, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_searchedLogInfoModel->setHorizontalHeaderLabels(
        {tr("No."), tr("Time"), tr("User Name"), tr("Type"), tr("Device"), tr("Channel"), tr("Remark")});
    // One width per column, in header order; a new column needs a width here, a header, a cell in
    // the row slot and a higher kColumns.
    logInfoTableView =
        LogPageParts::resultTable(this, m_searchedLogInfoModel, {40, 150, 100, 150, 150, 150, 100});
    logInfoTableView->setSelectionMode(QAbstractItemView::NoSelection);
    _dateTimeEditBeginTime->setFixedWidth(kEditWidth);
    _dateTimeEditEndTime->setFixedWidth(kEditWidth);
    _dateTimeEditEndTime->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    TypeComboBox->setFixedWidth(kTypeWidth);
    SubTypeComboBox->setFixedWidth(kSubTypeWidth);
    // Takes up the spare width of the two criteria rows, so the fixed-width edits stay together at
    // the left.
    auto* stretch = new QWidget(this);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label(tr("Begin Time:"), this), 0, 0);
    grid->addWidget(_dateTimeEditBeginTime, 0, 1, 1, 2);
    grid->addWidget(new QLabel(tr("End Time:"), this), 0, 3);
    grid->addWidget(_dateTimeEditEndTime, 0, 4);
    grid->addWidget(label(tr("Type:"), this), 1, 0);
    grid->addWidget(TypeComboBox, 1, 1);
    grid->addWidget(SubTypeComboBox, 1, 2);
    grid->addWidget(SearchLogInfoButton, 0, 5, 2, 1);
    grid->addWidget(stretch, 0, 6, 2, 1);
    grid->addWidget(logInfoTableView, 3, 0, 1, kColumns);
    // Fills in btnPrevious and btnNext, which are null until here, so it must run before their
    // clicks are connected.
    grid->addWidget(
        LogPageParts::pageButtons(this, {tr("Previous Page"), tr("Next Page")}, &btnPrevious, &btnNext), 4, 0,
        1, kColumns);

    // Connected before the first item is added: that item moves the current index from -1 to 0,
    // and the signal then fills the sub-type list.
    connect(TypeComboBox, &QComboBox::currentIndexChanged, this, &CLogInfoClient::onChangeTypeItem);
    TypeComboBox->addItem(tr("Operation Log"));
    connect(SearchLogInfoButton, &QToolButton::clicked, this, &CLogInfoClient::onSearchLogInfo);
    connect(btnPrevious, &QToolButton::clicked, this, &CLogInfoClient::onSearchPreviousLogInfo);
    connect(btnNext, &QToolButton::clicked, this, &CLogInfoClient::onSearchNextLogInfo);
    CSqlLogManager* store = CSqlLogManager::Instance();
    connect(store, &CSqlLogManager::queryLogInfoResult, this, &CLogInfoClient::onQueryLogInfoResult);
    connect(store, &CSqlLogManager::getQueryLogInfoNumResult, this,
            &CLogInfoClient::ongetQueryLogInfoNumResult);
}

// Searches the whole table, including the sub-types the filter list leaves out.
QString CLogInfoClient::operationText(int subType)
{
    for (const OperationRow& row : kOperations) {
        if (row.subType == subType)
            return tr(row.text);
    }
    return QString();
}

void CLogInfoClient::onChangeTypeItem(int)
{
    SubTypeComboBox->clear();
    // "All" must stay at index 0, because the summary slot recognises an unfiltered search by that
    // index. Its data 0 is what the store receives as the sub-type.
    SubTypeComboBox->addItem(tr("All"), 0);
    for (const OperationRow& row : kOperations) {
        if (row.offered)
            SubTypeComboBox->addItem(tr(row.text), row.subType);
    }
}

void CLogInfoClient::onSearchLogInfo()
{
    // Equal times are refused too. Page turns go straight to the query without this check.
    if (_dateTimeEditBeginTime->dateTime() >= _dateTimeEditEndTime->dateTime()) {
        FancyMessageBox::showMessage(tr("The begin time must be earlier than the end time"));
        return;
    }
    query(CSqlLogManager::SearchLogType_Search);
}

void CLogInfoClient::onSearchPreviousLogInfo()
{
    query(CSqlLogManager::SearchLogType_Previous);
}

void CLogInfoClient::onSearchNextLogInfo()
{
    query(CSqlLogManager::SearchLogType_Next);
}

void CLogInfoClient::query(int mode)
{
    // Rows of two searches must not mix: the buttons come back with the page's summary.
    if (m_bSearching)
        return;
    onClearLogInfo();
    Olvar_UserInfo user{};
    // The name is read once per search and reused for the rows that follow; it is empty when the
    // engine returns no current user.
    m_userName = CGlobalLogic::Instance()->getCurrentUser(&user) == 1 ? ReadFixedText(user.name) : QString();
    // Set before the store is called, since rows that arrive with the flag off are dropped.
    m_bSearching = true;
    SearchLogInfoButton->setEnabled(false);
    btnPrevious->setEnabled(false);
    btnNext->setEnabled(false);
    // The sub-type comes from the item's data, not its index: "Start Preview" is third in the list
    // after "All" but is sent as 5.
    CSqlLogManager::Instance()->searchLogInfo(kPageSize, _dateTimeEditBeginTime->dateTime(),
                                              _dateTimeEditEndTime->dateTime(), TypeComboBox->currentIndex(),
                                              SubTypeComboBox->currentData().toInt(), -1, mode);
}

void CLogInfoClient::onClearLogInfo()
{
    // Removing the rows keeps the column headers, which clearing the model would also drop.
    m_searchedLogInfoModel->removeRows(0, m_searchedLogInfoModel->rowCount());
}

void CLogInfoClient::onQueryLogInfoResult(Olvar_LogInfo info)
{
    if (!m_bSearching)
        return;
    QString device;
    // An entry without a positive device id leaves the device cell empty. If the lookup fails, the
    // cell shows the engine's error text instead of a name.
    if (info.lDevID > 0) {
        Olvar_DeviceInfo found{};
        const int result = CGlobalLogic::Instance()->getDeviceInfo(info.lDevID, &found);
        device = result > 0 ? ReadFixedText(found.name) : CGlobalLogic::parseError(result);
    }
    // Numbering follows the rows already in the table, so it starts at 1 again on each page.
    // Channels are stored from zero: 0 shows as "1", and a negative one leaves the cell empty.
    LogPageParts::appendRow(m_searchedLogInfoModel,
                            {QString::number(m_searchedLogInfoModel->rowCount() + 1),
                             FromLogTime(info.time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                             m_userName, operationText(info.subType), device,
                             info.nChannel >= 0 ? QString::number(info.nChannel + 1) : QString(),
                             ReadFixedText(info.DescrInfo)});
}

void CLogInfoClient::ongetQueryLogInfoNumResult(int page, int count, int firstId, int lastId)
{
    if (!m_bSearching)
        return;
    // Ends the search: later rows are ignored and the next query is let through. The page buttons
    // stay off until the page has been judged below.
    m_bSearching = false;
    SearchLogInfoButton->setEnabled(true);
    if (count == 0)
        FancyMessageBox::showMessage(tr("No logs"));
    // Without a filter the store reports the page size, so a full page shows in the span of numbers.
    const bool all = SubTypeComboBox->currentIndex() == 0;
    // Unfiltered, with a count of 128, ids 301 to 428 span 127, which equals 128 - 1, so the page
    // is full; ids 401 to 440 span 39, so it is not. Filtered, the count itself is compared with
    // 128, as matching ids may have gaps.
    const int span = lastId - firstId;
    const int full = all ? count - 1 : kPageSize;
    const int measured = all ? span : count;
    // A negative page turns both buttons off, and page 0 has nothing before it. On later pages a
    // partly filled page, say 40 filtered rows, allows going back but not forward; a full one
    // allows both.
    if (page < 0)
        setPageButtons(false, false);
    else if (page == 0)
        setPageButtons(false, measured == full);
    else
        setPageButtons(measured <= full, measured == full);
}

void CLogInfoClient::setPageButtons(bool previous, bool next)
{
    btnPrevious->setEnabled(previous);
    btnNext->setEnabled(next);
}
