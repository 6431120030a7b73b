/*
 * Shows the alarm model obtained from CModelManager in a table, with a button giving the
 * unprocessed and total counts. The page keeps no alarm data of its own: clicks and double clicks
 * are passed to the manager, and the manager's updateUnprocessedAlarmNum signal brings new counts
 * back to the button. The log number choice is read from and written to the settings store, though
 * its controls are hidden.
 */
#include "alarm/CAlarmInfoWidget.h"

#include "ini/CMainIni.h"
#include "kit/CModelManager.h"
#include "kit/TableSizing.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>

namespace {
constexpr int kStatusColumn = 1;
} // namespace

CAlarmInfoWidget::CAlarmInfoWidget(QWidget* parent) : CDropWidget(parent)
{
    setObjectName(QStringLiteral("MainWidget_CAlarmInfoWidget"));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(35, 30, 35, 30);
    CModelManager* models = CModelManager::Instance();
    QStandardItemModel* model = models->getModel(ModelType_AlarmInfo);

    auto* countLabel = new QLabel(tr("Untreated") + QStringLiteral("/") + tr("All"), this);
    btnAlarmInfoNum = new QToolButton(this);
    btnAlarmInfoNum->setObjectName(QStringLiteral("CommonToolButton"));
    // Both places take the row count, so 4 rows read 4/4 until the first signal brings separate
    // counts.
    btnAlarmInfoNum->setText(QStringLiteral("%1/%1").arg(model->rowCount()));
    auto* spacer = new QWidget(this);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_btnClear = new QToolButton(this);
    m_btnClear->setObjectName(QStringLiteral("CommonToolButton"));
    m_btnClear->setText(tr("Clear List"));
    auto* logsLabel = new QLabel(tr("Log Number"), this);
    auto* logsNum = new QComboBox(this);
    // Entries read 3, 6 and 9 and carry 1, 2 and 3 as data; the store keeps the entry's index, 0
    // to 2.
    for (int i = 1; i <= 3; ++i)
        logsNum->addItem(QString::number(i * 3), i);
    // Set before currentIndexChanged is connected below, so restoring the choice doesn't write it
    // back.
    logsNum->setCurrentIndex(CMainIni::GetLogsNumType());
    logsLabel->hide();
    logsNum->hide();

    _alarmInfoview = new QTableView(this);
    _alarmInfoview->verticalHeader()->hide();
    _alarmInfoview->setModel(model);
    _alarmInfoview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int widths[] = {40, 300, 180, 180, 180, 180};
    for (int c = 0; c < 6; ++c)
        _alarmInfoview->setColumnWidth(c, widths[c]);
    ShowCutTextAsToolTip(_alarmInfoview);
    _alarmInfoview->setSelectionMode(QAbstractItemView::NoSelection);
    _alarmInfoview->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    _alarmInfoview->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));

    layout->addWidget(countLabel, 0, 0);
    layout->addWidget(btnAlarmInfoNum, 0, 1);
    layout->addWidget(m_btnClear, 0, 2);
    layout->addWidget(spacer, 0, 3);
    layout->addWidget(logsLabel, 0, 4);
    layout->addWidget(logsNum, 0, 5);
    layout->addWidget(_alarmInfoview, 1, 0, 1, 6);

    connect(models, &CModelManager::updateUnprocessedAlarmNum, this, &CAlarmInfoWidget::onUpdateAlarmNum);
    connect(btnAlarmInfoNum, &QToolButton::clicked, this, &CAlarmInfoWidget::onProcessAllInfo);
    connect(m_btnClear, &QToolButton::clicked, models, &CModelManager::onClearList);
    connect(_alarmInfoview, &QTableView::doubleClicked, this, &CAlarmInfoWidget::onItemDoubleClicked);
    connect(logsNum, &QComboBox::currentIndexChanged, this, &CAlarmInfoWidget::onLogsNumChanged);
}

// The signal gives the total first, the button shows it last: total 7 with 2 unprocessed reads
// 2/7.
void CAlarmInfoWidget::onUpdateAlarmNum(int total, int unprocessed)
{
    btnAlarmInfoNum->setText(QStringLiteral("%1/%2").arg(unprocessed).arg(total));
}

void CAlarmInfoWidget::onProcessAllInfo()
{
    CModelManager::Instance()->onProcessSatusChanged(-1, true);
}

void CAlarmInfoWidget::onItemDoubleClicked(const QModelIndex& index)
{
    if (index.column() != kStatusColumn)
        return;
    // Sends the opposite of the flag stored in the cell, so a double click can also ask to undo
    // processing. The row fits the manager's model directly because no proxy stands between it and
    // the view.
    CModelManager::Instance()->onProcessSatusChanged(index.row(), !index.data(MyDataRole).toBool());
}

void CAlarmInfoWidget::onLogsNumChanged(int index)
{
    // A combo box reports -1 when it has no current entry, which isn't a choice to store.
    if (index != -1)
        CMainIni::SetLogsNumType(index);
}
