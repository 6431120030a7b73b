/*
 * Runs the new plan dialog, whose tabs and buttons are kept in step through one signal loop.
 * Previous and Next change nowIndex and emit changeTabShow, which sets the tab; the tab widget's
 * currentChanged then runs onchangeBtnShow, which adjusts the buttons and stores the index back in
 * nowIndex. A click on a tab enters the same loop at currentChanged. On the source tab, the device
 * tree's signals add rows to a table model or empty it, using the alarm type chosen at that
 * moment.
 */
#include "alarm/CAlarmConfigNewPlanWidget.h"

#include "core/CGlobalLogic.h"
#include "core/ClientLog.h"
#include "kit/CDeviceTreeWidget.h"
#include "kit/DeviceTreeTypes.h"
#include "kit/DialogKeys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

#include <iterator>

namespace {
// Index of the last of the three tabs the constructor adds to newPlanTab; it has to change along
// with them.
constexpr int kLastTab = 2;

// Headers and widths are matched by position. The labels create the model's columns and setModel
// brings them to the view, so both must come before the widths, which have no effect on missing
// columns. The view does not own the model; the callers give it a parent instead.
QTableView* planTable(QWidget* parent, QStandardItemModel* model, const QStringList& headers,
                      const QList<int>& widths)
{
    model->setHorizontalHeaderLabels(headers);
    auto* table = new QTableView(parent);
    table->setModel(model);
    for (int c = 0; c < widths.size(); ++c)
        table->setColumnWidth(c, widths[c]);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    table->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    return table;
}

// Returns the widget so that it can be created, sized and placed in a single addWidget call.
QWidget* sized(QWidget* w, int width, int height)
{
    w->setFixedSize(width, height);
    return w;
}
} // namespace

CNewPlanSource::CNewPlanSource(QWidget* parent)
    : QWidget(parent), m_planshowModel(new QStandardItemModel(this))
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(5, 5, 5, 5);
    grid->setSpacing(5);
    grid->addWidget(sized(new QLabel(tr("Alarm Type"), this), 85, 25), 0, 0);
    alarmTypeComboBox = new QComboBox(this);
    alarmTypeComboBox->setFixedSize(100, 25);
    alarmTypeComboBox->addItems({tr("Null"), tr("Camera Masking"), tr("Motion Detect"), tr("Video Loss"),
                                 tr("Disk Full"), tr("Disk Error"), tr("External")});
    grid->addWidget(alarmTypeComboBox, 0, 1);
    auto* filler = new QWidget(this);
    filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    grid->addWidget(filler, 0, 2);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setStyleSheet(QStringLiteral("QSplitter::handle { background-color: black }"));
    grid->addWidget(splitter, 1, 0, 1, 3);
    auto* tree = new CDeviceTreeWidget(this, DeviceTreeType_AlarmConfigSource);
    grid->addWidget(tree, 2, 0, 1, 2);
    sourceNewPlanTable =
        planTable(this, m_planshowModel, {tr("No."), tr("Channel Name"), tr("Alarm Type"), tr("Operation")},
                  {40, 200, 150, 150});
    grid->addWidget(sourceNewPlanTable, 2, 2);
    connect(tree, &CDeviceTreeWidget::changedChannelCheck, this, &CNewPlanSource::onchangedChannelCheck);
    connect(tree, &CDeviceTreeWidget::clearSourcetable, this, &CNewPlanSource::onclearSourcetable);
    // Connected after the items are added, so the initial index 0 does not reach the slot;
    // strAlarmType starts out empty, which is also the text for index 0.
    connect(alarmTypeComboBox, &QComboBox::currentIndexChanged, this, &CNewPlanSource::onchangedAlarmType);
}

void CNewPlanSource::onchangedAlarmType(int index)
{
    // Runs parallel to the items of alarmTypeComboBox, so the two lists must keep the same order
    // and length. Index 2 gives "Motion Detect"; an index outside 0 to 6, such as -1 for no
    // selection, gives an empty string.
    static const char* const kTexts[] = {"",          "Camera Masking", "Motion Detect", "Video Loss",
                                         "Disk Full", "Disk Error",     "External"};
    strAlarmType = index >= 0 && index < int(std::size(kTexts)) ? QLatin1String(kTexts[index]) : QString();
}

void CNewPlanSource::onchangedChannelCheck(long device, int channel)
{
    // Index 0 is the "Null" entry and -1 means no selection; neither names an alarm kind, so no
    // row is added.
    if (alarmTypeComboBox->currentIndex() <= 0)
        return;
    Olvar_DeviceInfo info;
    // The struct is otherwise uninitialised; the terminator makes the name read as empty if the
    // call below fills nothing in.
    info.name[0] = '\0';
    CGlobalLogic::Instance()->getDeviceInfo(device, &info);
    // Read before the row is appended, so three existing rows give the new one number 4. The
    // channel is shown counting from 1 too: channel 0 of a device named "Gate" becomes "Gate/1".
    const int row = m_planshowModel->rowCount();
    const QStringList texts = {
        QStringLiteral("%1").arg(row + 1),
        QStringLiteral("%1%2%3").arg(QString::fromLocal8Bit(info.name), tr("/")).arg(channel + 1),
        strAlarmType, tr("")};
    QList<QStandardItem*> cells;
    for (const QString& text : texts) {
        auto* cell = new QStandardItem(text);
        cell->setTextAlignment(Qt::AlignCenter);
        // The table view was set to NoEditTriggers, so this flag alone does not let the user type
        // into a cell.
        cell->setEditable(true);
        cells << cell;
    }
    // The model takes ownership of the cells here.
    m_planshowModel->appendRow(cells);
}

void CNewPlanSource::onclearSourcetable()
{
    qCDebug(lcClientAlarm) << "NewPlanSource---clearSpans";
    // Removes the rows only; clear() would take the header labels away as well.
    m_planshowModel->removeRows(0, m_planshowModel->rowCount());
}

CNewPlanLinkageTable::CNewPlanLinkageTable(QWidget* parent)
    : QWidget(parent), m_planshowModel(new QStandardItemModel(this))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);
    auto* tree = new CDeviceTreeWidget(this, DeviceTreeType_AlarmConfigSource);
    tree->setFixedWidth(190);
    row->addWidget(tree);
    // The model starts with headers and no rows; the six widths follow the six headers, from 150
    // for the linkage channel to 50 for the operation.
    linkageChannelNewPlanTable = planTable(this, m_planshowModel,
                                           {tr("Linkage Channel"), tr("Video"), tr("Record"), tr("Preset"),
                                            tr("Remaining Time (s)"), tr("Operation")},
                                           {150, 70, 50, 50, 70, 50});
    row->addWidget(linkageChannelNewPlanTable);
}

CAlarmConfigNewPlanWidget::CAlarmConfigNewPlanWidget(QWidget* parent) : CBoxDialog(parent)
{
    setObjectName(QStringLiteral("NewPlanDlg"));
    setContentsMargins(6, 38, 6, 6);
    setMinimumSize(900, 700);
    resize(900, 700);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(15, 15, 15, 15);
    grid->setSpacing(10);
    // An empty widget of fixed size that reserves column 0; the one in column 6 does the same at
    // the width of the button placed below it.
    grid->addWidget(sized(new QWidget(this), 150, 25), 0, 0);
    grid->addWidget(sized(new QLabel(tr("Name"), this), 55, 25), 0, 1);
    grid->addWidget(sized(new QLineEdit(this), 150, 25), 0, 2);
    grid->addWidget(new QLabel(tr("Describe"), this), 0, 3);
    grid->addWidget(sized(new QLineEdit(this), 200, 25), 0, 4);
    grid->addWidget(sized(new QCheckBox(tr("Enable"), this), 85, 25), 0, 5);
    grid->addWidget(sized(new QWidget(this), 85, 25), 0, 6);

    newPlanTab = new QTabWidget(this);
    newPlanTab->setStyleSheet(QStringLiteral("QTabWidget{background:transparent;}"));
    newPlanTab->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_source = new CNewPlanSource(this);
    auto* linkage = new QTabWidget(this);
    linkage->setStyleSheet(QStringLiteral("QTabWidget{background:transparent;}"));
    linkage->addTab(new CNewPlanLinkageTable(linkage), tr("Channel"));
    linkage->addTab(new CNewPlanLinkageTable(linkage), tr("Alarm Output"));
    newPlanTab->addTab(m_source, tr("Source"));
    newPlanTab->addTab(linkage, tr("Linkage"));
    newPlanTab->addTab(new QWidget(this), tr("Time"));
    // Spans all seven columns used by the row above.
    grid->addWidget(newPlanTab, 1, 0, 1, 7);

    btnPrevious = new QToolButton(this);
    btnPrevious->setText(QStringLiteral("Previous"));
    // Set by hand because tab 0 has nothing before it and onchangeBtnShow is not connected yet.
    btnPrevious->hide();
    btnNext = new QToolButton(this);
    btnNext->setText(tr("Next"));
    btnCancel = new QToolButton(this);
    btnCancel->setText(tr("Cancel"));
    for (QToolButton* b : {btnPrevious, btnNext, btnCancel})
        b->setFixedSize(85, 30);
    grid->addWidget(btnPrevious, 2, 4);
    grid->addWidget(btnNext, 2, 5);
    grid->addWidget(btnCancel, 2, 6);

    // Connected after the tabs are added, so filling newPlanTab does not call the slot during
    // construction. nowIndex at 0 and the button states set above already describe the first tab.
    connect(newPlanTab, &QTabWidget::currentChanged, this, &CAlarmConfigNewPlanWidget::onchangeBtnShow);
    connect(btnPrevious, &QToolButton::clicked, this, &CAlarmConfigNewPlanWidget::onPreChangeTabShow);
    connect(btnNext, &QToolButton::clicked, this, &CAlarmConfigNewPlanWidget::onNextChangeTabShow);
    connect(btnCancel, &QToolButton::clicked, this, &CAlarmConfigNewPlanWidget::onCancel);
    AnswerKeys(this, btnNext, btnCancel);
    // Closes the loop from the buttons to the tabs. It cannot run on endlessly, since
    // onchangeBtnShow does not emit changeTabShow.
    connect(this, &CAlarmConfigNewPlanWidget::changeTabShow, newPlanTab, &QTabWidget::setCurrentIndex);
}

void CAlarmConfigNewPlanWidget::onPreChangeTabShow()
{
    // There is no lower limit here: the slot relies on Previous being hidden on tab 0, so that a
    // click finds nowIndex at 1 or more. Other callers have to keep to that as well.
    emit changeTabShow(--nowIndex);
}

void CAlarmConfigNewPlanWidget::onNextChangeTabShow()
{
    // Holds the index within the tabs: 1 becomes 2, and 2 stays 2.
    nowIndex = qMin(nowIndex + 1, kLastTab);
    emit changeTabShow(nowIndex);
}

void CAlarmConfigNewPlanWidget::onchangeBtnShow(int index)
{
    // The tab widget reports -1 when it has no current tab; nowIndex then keeps its last valid
    // value.
    if (index < 0 || index > kLastTab)
        return;
    btnPrevious->setVisible(index > 0);
    btnNext->setText(index == kLastTab ? tr("Save") : tr("Next"));
    btnNext->show();
    btnCancel->show();
    // Needed for direct clicks on a tab: after a jump from 0 to 2, Previous leads to 1 because
    // nowIndex was brought up to 2 here.
    nowIndex = index;
}

void CAlarmConfigNewPlanWidget::onCancel()
{
    close();
}
