/*
 * Builds the search form in a grid, with the channel tree on top and the record type, begin time,
 * end time and search button below it, and checks the chosen span. The record type travels as a
 * number kept in the combo box's item data, so the translated text plays no part in a search. The
 * view mode set through onChangeRecordPannelType decides how strict checkSpan is: time mode also
 * demands that both ends fall on one day. The span starts out as the whole of the current day.
 */
#include "playback/CRecordSearchForm.h"

#include "kit/CDeviceTreeWidget.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include <iterator>

namespace {
constexpr int kRecordSearchFormLabelWidth = 45;
constexpr int kRecordSearchFormButtonHeight = 30;
constexpr int kSwatchSize = 20;
// The mode starts at 0, so the one-day rule is off until onChangeRecordPannelType receives this
// value.
constexpr int kSearchTimeMode = 1;

struct RecordTypeEntry
{
    const char* text;
    int skinColor; // -1: no colour
};

// The position in this table is the record type number, from 0 for All to 4 for Manual. Inserting
// or reordering entries changes the numbers that currentRecordType returns. The macro only marks
// the text; tr() in the constructor looks it up, so the context must stay equal to the class name.
const RecordTypeEntry kRecordTypes[] = {
    {QT_TRANSLATE_NOOP("CRecordSearchForm", "All"), -1},
    {QT_TRANSLATE_NOOP("CRecordSearchForm", "IO Alarm"), Color_RecordIOAlarm},
    {QT_TRANSLATE_NOOP("CRecordSearchForm", "Motion Alarm"), Color_RecordMotion},
    {QT_TRANSLATE_NOOP("CRecordSearchForm", "Regular"), Color_RecordRegular},
    {QT_TRANSLATE_NOOP("CRecordSearchForm", "Manual"), Color_RecordMannal},
};

QIcon Swatch(int skinColor)
{
    QPixmap pixmap(CStyleManager::styleDir() + "/buttons/skin.png");
    // The fill below overwrites the image's pixels, so only its size matters; when it cannot be
    // loaded, a 20 by 20 square takes its place.
    if (pixmap.isNull())
        pixmap = QPixmap(kSwatchSize, kSwatchSize);
    pixmap.fill(skinColor < 0 ? QColor(Qt::transparent) : CStyleManager::color(skinColor));
    return QIcon(pixmap);
}

QLabel* FormLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedWidth(kRecordSearchFormLabelWidth);
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    return label;
}
} // namespace

CRecordSearchForm::CRecordSearchForm(int treeType, int treeColumns, int treeMinimumWidth, QWidget* parent)
    : QWidget(parent), treeWidget(new CDeviceTreeWidget(this, treeType)), _cmbRecordType(new QComboBox(this)),
      _dateTimeEditBegin(new QDateTimeEdit(QDateTime(QDate::currentDate(), QTime(0, 0, 0)), this)),
      _dateTimeEditEnd(new QDateTimeEdit(QDateTime(QDate::currentDate(), QTime(23, 59, 59)), this)),
      m_searchButton(new QToolButton(this))
{
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    treeWidget->setMinimumWidth(treeMinimumWidth);
    treeWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The tree spans the full grid width. Labels take column 0 and the time edits the remaining
    // columns, so treeColumns must be at least 2; with 3, each edit spans columns 1 and 2.
    layout->addWidget(treeWidget, 0, 0, 1, treeColumns);

    _cmbRecordType->setIconSize(QSize(kSwatchSize, kSwatchSize));
    _cmbRecordType->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    for (int i = 0; i < int(std::size(kRecordTypes)); ++i)
        _cmbRecordType->addItem(Swatch(kRecordTypes[i].skinColor), tr(kRecordTypes[i].text), i);
    _cmbRecordType->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(FormLabel(tr("Type"), this), 2, 0);
    layout->addWidget(_cmbRecordType, 2, 1);

    const int editColumns = treeColumns - 1;
    for (QDateTimeEdit* edit : {_dateTimeEditBegin, _dateTimeEditEnd}) {
        // Stepping with the arrows starts on the day rather than on the first section of the
        // format.
        edit->setCurrentSection(QDateTimeEdit::DaySection);
        edit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    layout->addWidget(FormLabel(tr("Begin"), this), 3, 0);
    layout->addWidget(_dateTimeEditBegin, 3, 1, 1, editColumns);
    layout->addWidget(FormLabel(tr("End"), this), 4, 0);
    layout->addWidget(_dateTimeEditEnd, 4, 1, 1, editColumns);

    m_searchButton->setObjectName("CommonToolButton");
    m_searchButton->setText(tr("Search"));
    m_searchButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_searchButton->setFixedHeight(kRecordSearchFormButtonHeight);
    layout->addWidget(m_searchButton, 5, 0, 1, treeColumns);
    // Has to follow the filling of the box, since the entry is found through its item data.
    setCurrentRecordType(0);
}

void CRecordSearchForm::setCurrentRecordType(int type)
{
    const int index = _cmbRecordType->findData(type);
    _cmbRecordType->setCurrentIndex(index < 0 ? 0 : index);
}

int CRecordSearchForm::currentRecordType() const
{
    return _cmbRecordType->currentData().toInt();
}

void CRecordSearchForm::onChangeRecordPannelType(int type)
{
    _recordPannelType = type;
    if (type == kSearchTimeMode)
        _dateTimeEditEnd->setDate(_dateTimeEditBegin->date());
}

bool CRecordSearchForm::checkSpan()
{
    const auto begin = static_cast<uint64_t>(_dateTimeEditBegin->dateTime().toSecsSinceEpoch());
    const auto end = static_cast<uint64_t>(_dateTimeEditEnd->dateTime().toSecsSinceEpoch());
    // Compared in whole seconds; equal times pass.
    if (begin > end) {
        FancyMessageBox::showMessage(tr("The begin time must be earlier than the end time"));
        return false;
    }
    if (_recordPannelType == kSearchTimeMode && _dateTimeEditBegin->date() != _dateTimeEditEnd->date()) {
        FancyMessageBox::showMessage(tr("Time mode searches one day of recordings only"));
        // The end date is corrected, yet the caller still gets a refusal. The next call finds
        // equal dates and checks the order of the clock times again.
        _dateTimeEditEnd->setDate(_dateTimeEditBegin->date());
        return false;
    }
    return true;
}
