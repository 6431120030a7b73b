#pragma once

#include "OlvarClientDefine.h"

#include <QDateTime>
#include <QDialog>

class QDateTimeEdit;

// Asks for the span of a record to download; both ends stay within the record.
class CDownloadByTimeDialog : public QDialog
{
    Q_OBJECT

public:
    CDownloadByTimeDialog(const Olvar_RecordInfo* record, QWidget* parent);

    QDateTime GetBeginTime() const;
    QDateTime GetEndTime() const;
    QDateTimeEdit* beginEdit() const { return m_pEditBeginTime; }
    QDateTimeEdit* endEdit() const { return m_pEditEndTime; }

public slots:
    void onOK();
    void onCancel();

private:
    QDateTimeEdit* m_pEditBeginTime;
    QDateTimeEdit* m_pEditEndTime;
    const Olvar_RecordInfo* m_pRecord;
};
