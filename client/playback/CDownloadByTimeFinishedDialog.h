/*
 * Declares a three-way question: the caller runs it with exec() and then reads GetClickType(), not
 * the dialog's result.
 */
#pragma once

#include <QDialog>

// What to do with a record whose span download has finished.
class CDownloadByTimeFinishedDialog : public QDialog
{
    Q_OBJECT

public:
    enum ClickType
    {
        // Remains the answer when the dialog is closed without a button, for example with Escape.
        DownloadByTime_Finished_Dlg_Click_Type_Unknown = 0,
        DownloadByTime_Finished_Dlg_Click_Type_Open_File,
        DownloadByTime_Finished_Dlg_Click_Type_Continue_Download,
        DownloadByTime_Finished_Dlg_Click_Type_Cancel,
    };

    explicit CDownloadByTimeFinishedDialog(QWidget* parent);

    int GetClickType() const { return m_nType; }

public slots:
    void onOpenFileBtnClick();
    void onContinueDownloadBtnClick();
    void onCancel();

private:
    void choose(int type);

    int m_nType = DownloadByTime_Finished_Dlg_Click_Type_Unknown;
};
