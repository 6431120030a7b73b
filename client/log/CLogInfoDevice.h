#pragma once

#include "core/EngineMetaTypes.h"

#include <QDateTime>
#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QStandardItemModel;
class QTableView;
class QToolButton;

// The "Device" tab of the log page: a logged-in device's own log, fetched by the engine 128 entries a
// page. The engine keeps the pages and says which page buttons apply; the tab keeps the criteria of its
// last search so the buttons come back when the operator returns to exactly those criteria.
class CLogInfoDevice : public QWidget
{
    Q_OBJECT
public:
    explicit CLogInfoDevice(QWidget* parent = nullptr);

    // Fills strSubType, strDescrType and strData for one entry.
    void getStrType(int category, int subType, const QString& data);

    QComboBox* deviceNameComboBox() const { return DeviceNameComboBox; }
    QComboBox* typeList() const { return TypeComboBox; }
    QDateTimeEdit* beginEdit() const { return _dateTimeEditBeginTime; }
    QDateTimeEdit* endEdit() const { return _dateTimeEditEndTime; }
    QToolButton* searchButton() const { return _btnSearch; }
    QToolButton* previousButton() const { return btnPrevious; }
    QToolButton* nextButton() const { return btnNext; }
    QStandardItemModel* rows() const { return m_searchedLogInfoModel; }
    int currentDeviceId() const { return m_lCurDeviceID; }

    QString strSubType;
    QString strDescrType;
    QString strData;

public slots:
    void onSearchDeviceLogInfo();
    void onSearchPreviousLogInfo();
    void onSearchNextLogInfo();
    void onDeviceLogInfoSearch(Olvar_LogInfo info, int count);
    void onSetBtnState(long device, int previous, int next);
    void onCurrenIndexDeviceName(int index);
    void onCurrenIndexType(int index);
    void onDateTimeChangedBegin(const QDateTime& time);
    void onDateTimeChangedEnd(const QDateTime& time);
    void onUpdateDevicesInfo(int flag);
    void onClearLogInfo();

private:
    void turnPage(int searchType);
    // The page buttons as last reported when the criteria are those of the last search, else off.
    void followCriteria(const QDateTime& begin, const QDateTime& end, int type, int device);

    QDateTimeEdit* _dateTimeEditBeginTime;
    QDateTimeEdit* _dateTimeEditEndTime;
    QComboBox* TypeComboBox;
    QComboBox* DeviceNameComboBox;
    QToolButton* _btnSearch;
    QToolButton* btnPrevious = nullptr;
    QToolButton* btnNext = nullptr;
    QTableView* m_tableView;
    QStandardItemModel* m_searchedLogInfoModel;
    QDateTime _beginTime;
    QDateTime _endTime;
    int nLastType = -1;
    int nLastDeviceType = -1;
    bool _bPreviousState = false;
    bool _bNextState = false;
    int m_lCurDeviceID = -1;
    bool m_bNeedUpdateCurDevID = true;
};
