#pragma once

#include "playback/CPlaybackRecordBase.h"

#include "core/EngineMetaTypes.h"

#include <QIcon>
#include <QList>

class QButtonGroup;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QToolButton;

enum DownloadByFile_State
{
    DownloadByFile_State_None = -1,
    DownloadByFile_State_Finished = 0,
    DownloadByFile_State_Downloading = 1,
};

enum Download_By_Time_State
{
    Download_By_Time_State_None = 0,
    Download_By_Time_State_Downloading = 1,
    Download_By_Time_State_Finished = 2,
};

// The file list of the playback page: one row per record found, played by double click, downloaded
// whole or by a span into the engine's download folder, one download at a time.
class CPlaybackRecordList : public CPlaybackRecordBase
{
    Q_OBJECT

public:
    enum Column
    {
        Col_DeviceName,
        Col_ChannelName,
        Col_RecordType,
        Col_BeginTime,
        Col_EndTime,
        Col_Length,
        Col_Operation,
        Col_Count
    };

    CPlaybackRecordList(int windowBase, QWidget* parent);

    QStandardItemModel* model() const { return m_searchedRecordModel; }
    QTableView* table() const { return SearchRecords; }
    bool isDownloading() const { return m_bDownload; }
    // The row's download-by-file button and its download-by-time button, null when it has none.
    QToolButton* downloadButton(int row) const;
    QToolButton* timeDownloadButton(int row) const;
    void GetRecordInfoFromRecordModel(const QStandardItem* item, Olvar_RecordInfo* out) const;
    int FindRecordStandardItem(long deviceId, int channel, const QString& fileName,
                               QStandardItem** out) const;
    QIcon GetTimeDownloadBtnIcon(int pos) const;

    void onPlayRecord(int index) override;

public slots:
    void onRecordSearched(long deviceId, long channel, Olvar_RecordInfo record, int result);
    void onClearRecordList();
    void onIsDownloading(bool& downloading);
    void onDoubleClickedRow(const QModelIndex& index);
    void onRecordTypeSearch(int type);
    void onGetRecordSource(int tab);
    void onOpenFile(int row);
    void onTimeDownloadBtnClicked(int row);
    void onUpdateDownloadFilesPos(long deviceId, int channel, int playId, char* recordFileName,
                                  char* downloadFileName, long pos);
    void onUpdateDownloadFileState(long deviceId, int channel, const char* recordFileName, int state);
    void onDownloadByTimePosChanged(long deviceId, int channel, int, QString downloadFileName,
                                    QString recordFileName, long pos);
    void onDownloadByTimeState(long deviceId, int channel, QString recordFileName, int state);

signals:
    void playAlarmRecord(Olvar_RecordInfo record);
    void playRecords(QList<Olvar_RecordInfo> records);
    void playbackStoped(bool);
    void playbackPaused(bool);

private:
    void appendRow(long deviceId, const Olvar_RecordInfo& record);
    void setProgress(int row, int pos);
    void setButton(QToolButton* button, const QString& icon, const QString& tip);
    void chooseSpanAndDownload(int row);
    // Opens the folder holding the file in the desktop's file manager.
    static void showInFolder(const QString& path);
    // A finished download says which file it wrote and in which folder.
    static void tellWhereDownloaded(const QString& path);

    int nrRecordType = 0;
    int nRecordSource = 1;
    QStandardItemModel* m_searchedRecordModel;
    QTableView* SearchRecords;
    QButtonGroup* m_editBtnGroup;
    QButtonGroup* m_btnTimeDownloadGroup;
    bool m_bDownload = false;
    int m_lRecordTimeLong = 1000;
    int m_lDownRecordTimeLong = 1000;
};
