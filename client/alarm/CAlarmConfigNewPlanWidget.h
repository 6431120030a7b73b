#pragma once

#include "kit/CBoxDialog.h"

#include <QWidget>

class QComboBox;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QToolButton;

// The source tab: the channels checked in the device tree, each listed with the chosen alarm kind.
class CNewPlanSource : public QWidget
{
    Q_OBJECT
public:
    explicit CNewPlanSource(QWidget* parent = nullptr);

    QStandardItemModel* model() const { return m_planshowModel; }
    QComboBox* alarmTypeBox() const { return alarmTypeComboBox; }

public slots:
    void onchangedChannelCheck(long device, int channel);
    void onchangedAlarmType(int index);
    void onclearSourcetable();

private:
    QTableView* sourceNewPlanTable;
    QStandardItemModel* m_planshowModel;
    QComboBox* alarmTypeComboBox;
    QString strAlarmType;
};

// The linked channels or alarm outputs of a plan: a device tree beside an empty list.
class CNewPlanLinkageTable : public QWidget
{
    Q_OBJECT
public:
    explicit CNewPlanLinkageTable(QWidget* parent = nullptr);

private:
    QTableView* linkageChannelNewPlanTable;
    QStandardItemModel* m_planshowModel;
};

// The new alarm plan wizard: source, linkage and time tabs walked through with Previous and Next.
class CAlarmConfigNewPlanWidget : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CAlarmConfigNewPlanWidget(QWidget* parent = nullptr);

    QTabWidget* tabs() const { return newPlanTab; }
    QToolButton* previousButton() const { return btnPrevious; }
    QToolButton* nextButton() const { return btnNext; }
    CNewPlanSource* source() const { return m_source; }

signals:
    void changeTabShow(int index);

public slots:
    void onCancel();
    void onchangeBtnShow(int index);
    void onPreChangeTabShow();
    void onNextChangeTabShow();

private:
    int nowIndex = 0;
    QTabWidget* newPlanTab;
    CNewPlanSource* m_source;
    QToolButton* btnPrevious;
    QToolButton* btnNext;
    QToolButton* btnCancel;
};
