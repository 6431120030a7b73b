/*
 * Lets the user pick a begin and an end time within one record. The constructor limits both
 * editors to the record's span, onOK() accepts only a begin before the end, and the caller reads
 * the choice with GetBeginTime() and GetEndTime() after exec() returns Accepted.
 */
#include "playback/CDownloadByTimeDialog.h"

#include "kit/FancyMessageBox.h"
#include "playback/DialogButton.h"

#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

// The record is read here without a check, so it must not be null.
CDownloadByTimeDialog::CDownloadByTimeDialog(const Olvar_RecordInfo* record, QWidget* parent)
    : QDialog(parent, kDialogFlags), m_pEditBeginTime(new QDateTimeEdit(this)),
      m_pEditEndTime(new QDateTimeEdit(this)), m_pRecord(record)
{
    setObjectName("CDownloadByTimeDialog");
    auto* layout = new QGridLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(10, 25, 10, 10);
    layout->addWidget(new QLabel(tr("Begin Time:"), this), 0, 0);
    layout->addWidget(m_pEditBeginTime, 0, 1);
    layout->addWidget(new QLabel(tr("End Time:"), this), 1, 0);
    layout->addWidget(m_pEditEndTime, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(4);
    QToolButton* ok = DialogButton(tr("Download"), QSize(85, 25), this);
    QToolButton* cancel = DialogButton(tr("Cancel"), QSize(85, 25), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 2, 1);

    const QDateTime begin = QDateTime::fromSecsSinceEpoch(m_pRecord->stBeginTime);
    const QDateTime end = QDateTime::fromSecsSinceEpoch(m_pRecord->stEndTime);
    // The range comes first and holds both editors within the record. They then start at its two
    // ends, so pressing the button at once asks for the whole record.
    for (QDateTimeEdit* edit : {m_pEditBeginTime, m_pEditEndTime})
        edit->setDateTimeRange(begin, end);
    m_pEditBeginTime->setDateTime(begin);
    m_pEditEndTime->setDateTime(end);
    connect(ok, &QToolButton::clicked, this, &CDownloadByTimeDialog::onOK);
    connect(cancel, &QToolButton::clicked, this, &CDownloadByTimeDialog::onCancel);
}

QDateTime CDownloadByTimeDialog::GetBeginTime() const
{
    return m_pEditBeginTime->dateTime();
}

QDateTime CDownloadByTimeDialog::GetEndTime() const
{
    return m_pEditEndTime->dateTime();
}

void CDownloadByTimeDialog::onOK()
{
    // Moving the focus commits a value being typed.
    if (m_pEditBeginTime->hasFocus())
        m_pEditEndTime->setFocus();
    else
        m_pEditBeginTime->setFocus();
    m_pEditBeginTime->interpretText();
    m_pEditEndTime->interpretText();
    // Equal times are refused as well, so an accepted span is never empty. After the message the
    // dialog stays open and the user can correct the times.
    if (GetBeginTime() < GetEndTime()) {
        accept();
        return;
    }
    FancyMessageBox::showMessage(tr("The begin time must be earlier than the end time"));
}

// Closes with Rejected, on which the record list starts no download.
void CDownloadByTimeDialog::onCancel()
{
    reject();
}
