#pragma once

#include "kit/CBoxDialog.h"

class QLineEdit;
class QToolButton;

// Divides a disk into a record and a picture partition; either size follows the other to the total.
class CDiskPartitionWidget : public CBoxDialog
{
    Q_OBJECT
public:
    explicit CDiskPartitionWidget(QWidget* parent = nullptr);

    int m_nRecord = 0;
    int m_nSnap = 0;
    int m_nTotal = 0;

public slots:
    void onPicPartitionChanged(const QString& text);
    void onRecPartitionChanged(const QString& text);
    void onBtnOK();
    void onBtnCancel();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The edited size, clamped into the total, and the other size what is left.
    void follow(const QString& text, int& own, int& other, QLineEdit* ownField, QLineEdit* otherField);

    bool m_bChangedRecord = true;
    bool m_bChangedSnap = true;
    QLineEdit* lineEditRecordPartition;
    QLineEdit* lineEditPicturePartition;
    QToolButton* toolButtonOK;
    QToolButton* toolButtonCancel;
};
