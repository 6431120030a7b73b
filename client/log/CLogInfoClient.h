#pragma once

#include "core/EngineMetaTypes.h"

#include <QWidget>

class QComboBox;
class QDateTimeEdit;
class QStandardItemModel;
class QTableView;
class QToolButton;

// The "Client" tab of the log page: the operator's own operation log in the user's logs.db, one sub-type
// and time range at a time, in pages of 128 rows. The store searches on its own thread; until its page
// has arrived the tab takes no other search.
class CLogInfoClient : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPageSize = 128;

    explicit CLogInfoClient(QWidget* parent = nullptr);

    // The Type column's text for an operation sub-type; empty for those the page does not name.
    static QString operationText(int subType);

    QDateTimeEdit* beginEdit() const { return _dateTimeEditBeginTime; }
    QDateTimeEdit* endEdit() const { return _dateTimeEditEndTime; }
    QComboBox* subTypeList() const { return SubTypeComboBox; }
    QToolButton* searchButton() const { return SearchLogInfoButton; }
    QToolButton* previousButton() const { return btnPrevious; }
    QToolButton* nextButton() const { return btnNext; }
    QStandardItemModel* rows() const { return m_searchedLogInfoModel; }
    // A search or page turn is waiting for its rows.
    bool searching() const { return m_bSearching; }

public slots:
    void onChangeTypeItem(int index);
    void onSearchLogInfo();
    void onSearchPreviousLogInfo();
    void onSearchNextLogInfo();
    void onClearLogInfo();
    void onQueryLogInfoResult(Olvar_LogInfo info);
    void ongetQueryLogInfoNumResult(int page, int count, int firstId, int lastId);

private:
    void query(int mode);
    void setPageButtons(bool previous, bool next);

    QDateTimeEdit* _dateTimeEditBeginTime;
    QDateTimeEdit* _dateTimeEditEndTime;
    QComboBox* TypeComboBox;
    QComboBox* SubTypeComboBox;
    QToolButton* SearchLogInfoButton;
    QToolButton* btnPrevious = nullptr;
    QToolButton* btnNext = nullptr;
    QTableView* logInfoTableView;
    QStandardItemModel* m_searchedLogInfoModel;
    bool m_bSearching = false;
    QString m_userName;
};
