/*
 * Shows three buttons in a column, and each of them stores its own answer through choose() and
 * closes the dialog. The dialog does none of the work itself; the caller acts on the stored
 * answer.
 */
#include "playback/CDownloadByTimeFinishedDialog.h"

#include "playback/DialogButton.h"

#include <QToolButton>
#include <QVBoxLayout>

CDownloadByTimeFinishedDialog::CDownloadByTimeFinishedDialog(QWidget* parent) : QDialog(parent, kDialogFlags)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(5);
    layout->setContentsMargins(15, 15, 15, 15);
    const QSize size(155, 30);
    QToolButton* open = DialogButton(tr("Open file path"), size, this);
    QToolButton* more = DialogButton(tr("Continue download"), size, this);
    QToolButton* cancel = DialogButton(tr("Cancel"), size, this);
    for (QToolButton* b : {open, more, cancel})
        layout->addWidget(b);
    connect(open, &QToolButton::clicked, this, &CDownloadByTimeFinishedDialog::onOpenFileBtnClick);
    connect(more, &QToolButton::clicked, this, &CDownloadByTimeFinishedDialog::onContinueDownloadBtnClick);
    connect(cancel, &QToolButton::clicked, this, &CDownloadByTimeFinishedDialog::onCancel);
}

// The answer is stored before the dialog closes, so it is ready when exec() returns. close() ends
// a shown dialog through reject(), so the result is Rejected for all three buttons and only
// GetClickType() tells them apart.
void CDownloadByTimeFinishedDialog::choose(int type)
{
    m_nType = type;
    close();
}

void CDownloadByTimeFinishedDialog::onOpenFileBtnClick()
{
    choose(DownloadByTime_Finished_Dlg_Click_Type_Open_File);
}

void CDownloadByTimeFinishedDialog::onContinueDownloadBtnClick()
{
    choose(DownloadByTime_Finished_Dlg_Click_Type_Continue_Download);
}

void CDownloadByTimeFinishedDialog::onCancel()
{
    choose(DownloadByTime_Finished_Dlg_Click_Type_Cancel);
}
