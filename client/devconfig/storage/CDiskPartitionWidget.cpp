/*
 * Lets the user divide a fixed total between recordings and pictures, in megabytes. The caller
 * sets m_nRecord, m_nSnap and m_nTotal before showing the dialog, and showEvent copies the first
 * two into the fields. Each edit passes through follow, which keeps the two sizes adding up to the
 * total, and the caller reads them back once the dialog is accepted.
 */
#include "devconfig/storage/CDiskPartitionWidget.h"

#include "kit/CenterOnDesktop.h"
#include "kit/DialogKeys.h"
#include "kit/FancyMessageBox.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {
// In megabytes, so 1 GB; it applies to both partitions.
constexpr int kSmallestPartitionMb = 1024;

QLabel* PartitionText(QWidget* parent, const char* name, const QString& text)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(name));
    return label;
}
} // namespace

CDiskPartitionWidget::CDiskPartitionWidget(QWidget* parent)
    : CBoxDialog(parent), lineEditRecordPartition(new QLineEdit(this)),
      lineEditPicturePartition(new QLineEdit(this))
{
    setObjectName(QStringLiteral("BoxDialog_CDiskPartitionWidget"));
    setWindowTitle(tr("Partition"));
    resize(380, 220);
    lineEditRecordPartition->setObjectName(QStringLiteral("lineEditRecordPartition"));
    lineEditPicturePartition->setObjectName(QStringLiteral("lineEditPicturePartition"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(30, 50, 30, 20);
    auto* form = new QGridLayout;
    form->addWidget(PartitionText(this, "labelRecordPartition", tr("Record Partition")), 0, 0);
    form->addWidget(lineEditRecordPartition, 0, 1);
    form->addWidget(PartitionText(this, "label_3", tr("M")), 0, 2);
    form->addWidget(PartitionText(this, "labelPicturePartition", tr("Picture Partition")), 1, 0);
    form->addWidget(lineEditPicturePartition, 1, 1);
    form->addWidget(PartitionText(this, "label_4", tr("M")), 1, 2);
    layout->addLayout(form);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    toolButtonOK = new QToolButton(this);
    toolButtonOK->setText(tr("OK"));
    toolButtonCancel = new QToolButton(this);
    toolButtonCancel->setText(tr("Cancel"));
    for (QToolButton* button : {toolButtonOK, toolButtonCancel}) {
        button->setObjectName(QStringLiteral("NormalControlButton"));
        button->setFixedSize(80, 32);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);
    centerOnDesktop(this);

    connect(lineEditPicturePartition, &QLineEdit::textChanged, this,
            &CDiskPartitionWidget::onPicPartitionChanged);
    connect(lineEditRecordPartition, &QLineEdit::textChanged, this,
            &CDiskPartitionWidget::onRecPartitionChanged);
    connect(toolButtonOK, &QToolButton::clicked, this, &CDiskPartitionWidget::onBtnOK);
    connect(toolButtonCancel, &QToolButton::clicked, this, &CDiskPartitionWidget::onBtnCancel);
    AnswerKeys(this, toolButtonOK, toolButtonCancel);
}

// The fields are filled here and not in the constructor, because the caller sets the sizes after
// construction.
void CDiskPartitionWidget::showEvent(QShowEvent* event)
{
    m_bChangedRecord = true;
    m_bChangedSnap = true;
    lineEditRecordPartition->setText(QString::number(m_nRecord));
    lineEditPicturePartition->setText(QString::number(m_nSnap));
    CBoxDialog::showEvent(event);
}

// With a total of 100000, typing 30000 leaves 70000 for the other field, and 120000 is cut to
// 100000 and 0. Empty text counts as 0 but stays empty, so the user can go on typing.
void CDiskPartitionWidget::follow(const QString& text, int& own, int& other, QLineEdit* ownField,
                                  QLineEdit* otherField)
{
    const int value = text.toInt();
    if (value < 0 || value > m_nTotal) {
        own = value < 0 ? 0 : m_nTotal;
        other = m_nTotal - own;
        // This setText runs the field's own handler again, now with a value in range. That inner
        // call already fills the other field, so the setText at the end changes nothing and emits
        // no signal.
        ownField->setText(QString::number(own));
    } else {
        own = value;
        other = m_nTotal - value;
    }
    otherField->setText(QString::number(other));
}

void CDiskPartitionWidget::onRecPartitionChanged(const QString& text)
{
    if (!m_bChangedRecord)
        return;
    // Mutes the picture handler while follow writes its field. Otherwise that handler would write
    // back into the field being typed in, and a field just emptied would turn into 0.
    m_bChangedSnap = false;
    follow(text, m_nRecord, m_nSnap, lineEditRecordPartition, lineEditPicturePartition);
    m_bChangedSnap = true;
}

void CDiskPartitionWidget::onPicPartitionChanged(const QString& text)
{
    if (!m_bChangedSnap)
        return;
    // The same guard in the other direction.
    m_bChangedRecord = false;
    follow(text, m_nSnap, m_nRecord, lineEditPicturePartition, lineEditRecordPartition);
    m_bChangedRecord = true;
}

// As the sizes add up to the total, a disk below 2048 MB cannot pass both checks. A disk without a
// picture partition opens with 0 there and needs at least 1024 before it is accepted.
void CDiskPartitionWidget::onBtnOK()
{
    if (m_nRecord < kSmallestPartitionMb) {
        FancyMessageBox::showMessage(tr("The record partition cannot be smaller than 1 GB"));
        return;
    }
    if (m_nSnap < kSmallestPartitionMb) {
        FancyMessageBox::showMessage(tr("The snapshot partition cannot be smaller than 1 GB"));
        return;
    }
    accept();
}

void CDiskPartitionWidget::onBtnCancel()
{
    // Closing does not accept, so the caller's test for Accepted fails and the edited sizes are
    // not used.
    close();
}
