/*
 * Builds the device log tab and runs its searches. A search or page turn clears the table and
 * hands the criteria to CGlobalLogic, whose signals bring back the entries one at a time and the
 * state of the page buttons. DeviceLogTexts puts each entry into words before it becomes a row.
 * Every edit of a field is compared with the criteria stored by the last search, which decides
 * whether the reported button states apply. The device list is filled from outside, between
 * onUpdateDevicesInfo(0) and onUpdateDevicesInfo(1).
 */
#include "log/CLogInfoDevice.h"

#include "core/CGlobalLogic.h"
#include "core/LogTime.h"
#include "kit/FancyMessageBox.h"
#include "log/DeviceLogText.h"
#include "log/LogPageParts.h"

#include "FixedText.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QLabel>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {
constexpr int kDeviceLogLabelWidth = 120;
constexpr int kLogInfoDeviceFieldWidth = 220;
// Grid columns spanned by the table and the button row; unrelated to the five columns of the
// model.
constexpr int kTableColumns = 7;
constexpr int kModelColumns = 5;

enum ESearchType
{
    Search_New = 0,
    Search_Previous = 1,
    Search_Next = 2
};

// Index = the engine's log type; 0 asks for all.
const char* const kTypes[] = {
    QT_TRANSLATE_NOOP("CLogInfoDevice", "All"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "System Management"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Config Operation"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Storage Management"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Alarm Event"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "Record Operation"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "User Management"),
    QT_TRANSLATE_NOOP("CLogInfoDevice", "File Access"),
};
} // namespace

CLogInfoDevice::CLogInfoDevice(QWidget* parent)
    : QWidget(parent), _dateTimeEditBeginTime(LogPageParts::timeEdit(this, QTime(0, 0, 0))),
      _dateTimeEditEndTime(LogPageParts::timeEdit(this, QTime(23, 59, 59))),
      TypeComboBox(new QComboBox(this)), DeviceNameComboBox(new QComboBox(this)),
      _btnSearch(LogPageParts::searchButton(this, tr("Search"))),
      m_searchedLogInfoModel(new QStandardItemModel(0, kModelColumns, this))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_searchedLogInfoModel->setHorizontalHeaderLabels(
        {tr("No."), tr("Time"), tr("User Name"), tr("Type"), tr("Remark")});
    m_tableView = LogPageParts::resultTable(this, m_searchedLogInfoModel, {40, 150, 100, 150, 300});
    // Items go in table order, so currentIndex() can be passed on as the log type without a
    // lookup.
    for (const char* type : kTypes)
        TypeComboBox->addItem(tr(type));
    for (QWidget* field :
         {static_cast<QWidget*>(_dateTimeEditBeginTime), static_cast<QWidget*>(_dateTimeEditEndTime),
          static_cast<QWidget*>(TypeComboBox), static_cast<QWidget*>(DeviceNameComboBox)})
        field->setFixedWidth(kLogInfoDeviceFieldWidth);
    _dateTimeEditEndTime->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* stretch = new QWidget(this);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* beginLabel = new QLabel(tr("Begin Time:"), this);
    beginLabel->setFixedWidth(kDeviceLogLabelWidth);
    auto* typeLabel = new QLabel(tr("Type:"), this);
    typeLabel->setFixedWidth(kDeviceLogLabelWidth);

    auto* grid = new QGridLayout(this);
    grid->addWidget(beginLabel, 0, 0);
    grid->addWidget(_dateTimeEditBeginTime, 0, 1);
    grid->addWidget(new QLabel(tr("End Time:"), this), 0, 2);
    grid->addWidget(_dateTimeEditEndTime, 0, 3);
    grid->addWidget(typeLabel, 1, 0);
    grid->addWidget(TypeComboBox, 1, 1);
    grid->addWidget(new QLabel(tr("Device Name:"), this), 1, 2);
    grid->addWidget(DeviceNameComboBox, 1, 3);
    grid->addWidget(_btnSearch, 0, 4, 2, 1);
    // Takes the spare width, so the labels and fields keep their fixed sizes at the left.
    grid->addWidget(stretch, 0, 5, 2, 1);
    grid->addWidget(m_tableView, 2, 0, 1, kTableColumns);
    // pageButtons fills btnPrevious and btnNext through the pointers passed, so this has to run
    // before the two are connected below.
    grid->addWidget(
        LogPageParts::pageButtons(this, {tr("Previous Page"), tr("Next Page")}, &btnPrevious, &btnNext), 3, 0,
        1, kTableColumns);

    connect(_btnSearch, &QToolButton::clicked, this, &CLogInfoDevice::onSearchDeviceLogInfo);
    connect(btnPrevious, &QToolButton::clicked, this, &CLogInfoDevice::onSearchPreviousLogInfo);
    connect(btnNext, &QToolButton::clicked, this, &CLogInfoDevice::onSearchNextLogInfo);
    CGlobalLogic* logic = CGlobalLogic::Instance();
    connect(logic, &CGlobalLogic::deviceLogInfoSearch, this, &CLogInfoDevice::onDeviceLogInfoSearch);
    connect(logic, &CGlobalLogic::emitLoginfoDeviceBtnState, this, &CLogInfoDevice::onSetBtnState);
    connect(DeviceNameComboBox, &QComboBox::currentIndexChanged, this,
            &CLogInfoDevice::onCurrenIndexDeviceName);
    // Connected only after the list is filled: the first addItem moves the index from -1 to 0, and
    // an earlier connection would run followCriteria while the page buttons are still null.
    connect(TypeComboBox, &QComboBox::currentIndexChanged, this, &CLogInfoDevice::onCurrenIndexType);
    connect(_dateTimeEditBeginTime, &QDateTimeEdit::dateTimeChanged, this,
            &CLogInfoDevice::onDateTimeChangedBegin);
    connect(_dateTimeEditEndTime, &QDateTimeEdit::dateTimeChanged, this,
            &CLogInfoDevice::onDateTimeChangedEnd);
}

// The results stay in the three members until the next call. All three are assigned each time, so
// an entry without a known text leaves empty strings, not those of the entry before it.
void CLogInfoDevice::getStrType(int category, int subType, const QString& data)
{
    const DeviceLogText texts = DeviceLogTexts(category, subType, data);
    strSubType = texts.category;
    strDescrType = texts.subType;
    strData = texts.remark;
}

void CLogInfoDevice::onSearchDeviceLogInfo()
{
    const QDateTime begin = _dateTimeEditBeginTime->dateTime();
    const QDateTime end = _dateTimeEditEndTime->dateTime();
    // Equal times are refused too. Returning here, before anything is cleared or stored, leaves
    // the rows and criteria of the previous search as they were.
    if (begin >= end) {
        FancyMessageBox::showMessage(tr("The begin time must be earlier than the end time"));
        return;
    }
    onClearLogInfo();
    // These four values are what followCriteria compares the fields with from now on.
    _beginTime = begin;
    _endTime = end;
    nLastType = TypeComboBox->currentIndex();
    nLastDeviceType = DeviceNameComboBox->currentIndex();
    if (DeviceNameComboBox->count() == 0) {
        FancyMessageBox::showMessage(tr("There is no device"));
        return;
    }
    // The item data is the device ID that CLogInfoWidget::refreshDevices stored. The query goes by
    // name; the ID serves to find the same device again after the list is rebuilt.
    m_lCurDeviceID = DeviceNameComboBox->currentData().toInt();
    CGlobalLogic::Instance()->queryDeviceLogInfo(DeviceNameComboBox->currentText(), 0, nLastType, begin, end,
                                                 Search_New);
}

void CLogInfoDevice::onSearchPreviousLogInfo()
{
    turnPage(Search_Previous);
}

void CLogInfoDevice::onSearchNextLogInfo()
{
    turnPage(Search_Next);
}

// The criteria are read from the fields, not from the stored copies; followCriteria turns the
// buttons off as soon as an edit makes the two differ.
void CLogInfoDevice::turnPage(int searchType)
{
    onClearLogInfo();
    // The stored states are cleared along with the buttons. Otherwise changing a field and
    // changing it back while the page is awaited would enable the buttons again through
    // followCriteria.
    _bPreviousState = false;
    _bNextState = false;
    btnPrevious->setEnabled(false);
    btnNext->setEnabled(false);
    if (DeviceNameComboBox->count() == 0) {
        FancyMessageBox::showMessage(tr("There is no device"));
        return;
    }
    CGlobalLogic::Instance()->queryDeviceLogInfo(
        DeviceNameComboBox->currentText(), 0, TypeComboBox->currentIndex(),
        _dateTimeEditBeginTime->dateTime(), _dateTimeEditEndTime->dateTime(), searchType);
}

// Runs once for each entry. A count of 0 means that the search found nothing, and info is then not
// read.
void CLogInfoDevice::onDeviceLogInfoSearch(Olvar_LogInfo info, int count)
{
    if (count == 0) {
        FancyMessageBox::showMessage(tr("No logs"));
        return;
    }
    // The entry's subType is the category here and its DescrType the sub-type within that
    // category.
    getStrType(info.subType, info.DescrType, ReadFixedText(info.DescrInfo));
    // The number is the row count before the append plus one, so an empty table starts at 1, and
    // so does every new page because turnPage clears the rows. The Type column shows the category;
    // the sub-type has no column of its own.
    LogPageParts::appendRow(m_searchedLogInfoModel,
                            {QString::number(m_searchedLogInfoModel->rowCount() + 1),
                             FromLogTime(info.time).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
                             ReadFixedText(info.UserName), strSubType, strData});
}

// Both states are stored as well as applied, so that followCriteria can restore them later. Any
// value other than 0 enables the button.
void CLogInfoDevice::onSetBtnState(long, int previous, int next)
{
    _bPreviousState = previous != 0;
    _bNextState = next != 0;
    btnPrevious->setEnabled(_bPreviousState);
    btnNext->setEnabled(_bNextState);
}

// Each change handler passes the new value of its own field and reads the others. For example,
// after a search with type 4, choosing type 0 turns both buttons off, and choosing 4 again
// restores them as last reported.
void CLogInfoDevice::followCriteria(const QDateTime& begin, const QDateTime& end, int type, int device)
{
    const bool same =
        begin == _beginTime && end == _endTime && type == nLastType && device == nLastDeviceType;
    btnPrevious->setEnabled(same && _bPreviousState);
    btnNext->setEnabled(same && _bNextState);
}

void CLogInfoDevice::onCurrenIndexDeviceName(int index)
{
    // Skipped while the list is being rebuilt: clear() reports index -1 and the first new item
    // index 0, and either would overwrite the ID that has to be found again afterwards.
    if (m_bNeedUpdateCurDevID)
        m_lCurDeviceID = index < 0 ? 0 : DeviceNameComboBox->itemData(index).toInt();
    followCriteria(_dateTimeEditBeginTime->dateTime(), _dateTimeEditEndTime->dateTime(),
                   TypeComboBox->currentIndex(), index);
}

void CLogInfoDevice::onCurrenIndexType(int index)
{
    followCriteria(_dateTimeEditBeginTime->dateTime(), _dateTimeEditEndTime->dateTime(), index,
                   DeviceNameComboBox->currentIndex());
}

void CLogInfoDevice::onDateTimeChangedBegin(const QDateTime& time)
{
    followCriteria(time, _dateTimeEditEndTime->dateTime(), TypeComboBox->currentIndex(),
                   DeviceNameComboBox->currentIndex());
}

void CLogInfoDevice::onDateTimeChangedEnd(const QDateTime& time)
{
    followCriteria(_dateTimeEditBeginTime->dateTime(), time, TypeComboBox->currentIndex(),
                   DeviceNameComboBox->currentIndex());
}

// Called with 0 before the device list is emptied and with another value once it is refilled. In
// between, the remembered device ID is frozen.
void CLogInfoDevice::onUpdateDevicesInfo(int flag)
{
    if (flag == 0) {
        m_bNeedUpdateCurDevID = false;
        return;
    }
    // Set before the index is moved below, so that onCurrenIndexDeviceName records the ID of the
    // device it moves to.
    m_bNeedUpdateCurDevID = true;
    // Searches by ID because a device's position can shift when others log in or out. If it is
    // still listed, its rows stay in the table.
    const int found = DeviceNameComboBox->findData(m_lCurDeviceID, Qt::UserRole);
    if (found >= 0) {
        DeviceNameComboBox->setCurrentIndex(found);
        return;
    }
    DeviceNameComboBox->setCurrentIndex(DeviceNameComboBox->count() > 0 ? 0 : -1);
    // The device selected until now is no longer listed, so its rows go too.
    onClearLogInfo();
}

void CLogInfoDevice::onClearLogInfo()
{
    // Removes the rows only; the model's clear() would also drop the header labels set in the
    // constructor.
    m_searchedLogInfoModel->removeRows(0, m_searchedLogInfoModel->rowCount());
}
