#pragma once

#include "kit/CDropWidget.h"

class QComboBox;
class QModelIndex;
class QTableView;
class QToolButton;

// The alarm list page: the alarms received since start-up, with the unprocessed count, processing by
// double click or all at once, and clearing.
class CAlarmInfoWidget : public CDropWidget
{
    Q_OBJECT
public:
    explicit CAlarmInfoWidget(QWidget* parent = nullptr);

    QTableView* table() const { return _alarmInfoview; }
    QToolButton* countButton() const { return btnAlarmInfoNum; }
    QToolButton* clearButton() const { return m_btnClear; }

public slots:
    void onUpdateAlarmNum(int total, int unprocessed);
    void onProcessAllInfo();
    void onItemDoubleClicked(const QModelIndex& index);
    void onLogsNumChanged(int index);

private:
    QTableView* _alarmInfoview;
    QToolButton* btnAlarmInfoNum;
    QToolButton* m_btnClear;
};
