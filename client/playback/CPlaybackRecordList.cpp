/*
 * Lists the recordings a search has found, one table row each, and plays or downloads them.
 * onRecordSearched() feeds appendRow(), which stores the record in data roles on the row's first
 * item; later actions rebuild an Olvar_RecordInfo from those roles. Downloads of a whole file or
 * of a time span start in CGlobalLogic and report back by signals, matched to a row by device,
 * channel and file name. Their states also sit on the first item, while m_bDownload, shared by
 * both kinds, blocks a new download as long as it is set.
 */
#include "playback/CPlaybackRecordList.h"

#include "core/CGlobalLogic.h"
#include "kit/CItemOperationWidget.h"
#include "kit/CItemProcessbarDelegate.h"
#include "kit/CMessageBox.h"
#include "kit/CModelManager.h"
#include "kit/CStyleManager.h"
#include "kit/FancyMessageBox.h"
#include "kit/TableSizing.h"
#include "playback/CDownloadByTimeDialog.h"
#include "playback/CDownloadByTimeFinishedDialog.h"
#include "playback/PlaybackTypes.h"
#include "playback/RecordText.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cstring>

namespace {
// Least widths; titles and cells widen them.
constexpr int kColumnWidths[] = {80, 80, 80, 120, 120, 100, 25};
constexpr int kPlaybackRecordListRowHeight = 20;
constexpr int kPlaybackRecordListButtonSize = 18;
// Download positions run to 1000, not 100: 250 is a quarter, and 1000 is finished.
constexpr int kPerMille = 1000;
constexpr int kNoRecordFile = -1;
constexpr int kNotSupported = -25;
// These two belong to the download state signals; kNoRecordFile is also -1 but is a search result.
constexpr int kStateRefused = -1;
constexpr int kStateEnded = -2;
const char* const kTimeFormat = "yyyy-MM-dd,hh:mm:ss";

QString Skin(const char* file)
{
    return CStyleManager::styleDir() + file;
}

// The struct starts zeroed, so the name is empty if the call fills nothing in. strnlen() keeps the
// read inside the array when a name fills it without a closing zero.
QString DeviceName(long deviceId)
{
    Olvar_DeviceInfo device{};
    CGlobalLogic::Instance()->getDeviceInfo(deviceId, &device);
    return QString::fromLocal8Bit(device.name, qsizetype(strnlen(device.name, sizeof device.name)));
}

QString FileName(const Olvar_RecordInfo& record)
{
    return QString::fromLocal8Bit(record.sFileName,
                                  qsizetype(strnlen(record.sFileName, sizeof record.sFileName)));
}
} // namespace

CPlaybackRecordList::CPlaybackRecordList(int windowBase, QWidget* parent)
    : CPlaybackRecordBase(windowBase, parent),
      m_searchedRecordModel(new QStandardItemModel(0, Col_Count, this)), SearchRecords(new QTableView(this)),
      m_editBtnGroup(new QButtonGroup(this)), m_btnTimeDownloadGroup(new QButtonGroup(this))
{
    m_searchedRecordModel->setHorizontalHeaderLabels({tr("Device Name"), tr("Channel Name"),
                                                      tr("Record Type"), tr("Begin Time"), tr("End Time"),
                                                      tr("Record Length"), tr("Operation")});
    // The model goes in before the widths are set: until then the header has no columns to resize.
    SearchRecords->setModel(m_searchedRecordModel);
    // kColumnWidths is indexed by column, so a new column needs an entry there as well as a header
    // label.
    for (int c = 0; c < Col_Count; ++c)
        SearchRecords->setColumnWidth(c, kColumnWidths[c]);
    KeepColumnsFitted(SearchRecords, {std::begin(kColumnWidths), std::end(kColumnWidths)});
    ShowCutTextAsToolTip(SearchRecords);
    SearchRecords->horizontalHeader()->setStretchLastSection(true);
    SearchRecords->verticalHeader()->hide();
    SearchRecords->setEditTriggers(QAbstractItemView::NoEditTriggers);
    SearchRecords->setSelectionMode(QAbstractItemView::SingleSelection);
    SearchRecords->setSelectionBehavior(QAbstractItemView::SelectRows);
    SearchRecords->verticalScrollBar()->setObjectName("VerticalScrollBar");
    SearchRecords->horizontalScrollBar()->setObjectName("HorizontalScrollBar");
    SearchRecords->setItemDelegateForColumn(
        Col_Length, new CItemProcessbarDelegate(this, CItemProcessbarDelegate::Look::Readable));
    auto* layout = new QGridLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(SearchRecords);

    connect(SearchRecords, &QTableView::doubleClicked, this, &CPlaybackRecordList::onDoubleClickedRow);
    // A button's id within its group is its row number, so idClicked gives both slots the row
    // directly.
    connect(m_editBtnGroup, &QButtonGroup::idClicked, this, &CPlaybackRecordList::onOpenFile);
    connect(m_btnTimeDownloadGroup, &QButtonGroup::idClicked, this,
            &CPlaybackRecordList::onTimeDownloadBtnClicked);
    CGlobalLogic* logic = CGlobalLogic::Instance();
    connect(logic, &CGlobalLogic::updateDownloadFilesPos, this,
            &CPlaybackRecordList::onUpdateDownloadFilesPos);
    connect(logic, &CGlobalLogic::downloadByTimePosChanged, this,
            &CPlaybackRecordList::onDownloadByTimePosChanged);
    connect(logic, &CGlobalLogic::updateDownloadFileState, this,
            &CPlaybackRecordList::onUpdateDownloadFileState);
    connect(logic, &CGlobalLogic::downloadByTimeState, this, &CPlaybackRecordList::onDownloadByTimeState);
}

// Null when the row has no such button, as for a local motion alarm record; setButton() accepts
// that.
QToolButton* CPlaybackRecordList::downloadButton(int row) const
{
    return qobject_cast<QToolButton*>(m_editBtnGroup->button(row));
}

// Null for local records and for remote ones whose size is 0.
QToolButton* CPlaybackRecordList::timeDownloadButton(int row) const
{
    return qobject_cast<QToolButton*>(m_btnTimeDownloadGroup->button(row));
}

void CPlaybackRecordList::onRecordSearched(long deviceId, long channel, Olvar_RecordInfo record, int result)
{
    // A result that carries a record becomes a row. Of the others, those from 0 up pass silently
    // and the negative ones are failures shown to the user.
    if (CarriesRecord(record, result)) {
        appendRow(deviceId, record);
        return;
    }
    if (result >= 0)
        return;
    const QString name = DeviceName(deviceId);
    // Channels count from 0 but are shown from 1, so channel 0 is named as channel 1 in the
    // message.
    if (result == kNotSupported)
        FancyMessageBox::showMessage(tr("This function is not supported"));
    else if (result == kNoRecordFile)
        FancyMessageBox::showMessage(tr("%1 channel %2: no record file").arg(name).arg(channel + 1));
    else
        FancyMessageBox::showMessage(tr("Could not search the recordings"));
}

void CPlaybackRecordList::appendRow(long deviceId, const Olvar_RecordInfo& record)
{
    // Taken before the append, the row count is the new row's index, and it also becomes the id of
    // its buttons. The ids stay right because this class adds rows only at the end and removes
    // them all at once.
    const int row = m_searchedRecordModel->rowCount();
    const QDateTime begin = QDateTime::fromSecsSinceEpoch(record.stBeginTime);
    const QDateTime end = QDateTime::fromSecsSinceEpoch(record.stEndTime);
    QList<QStandardItem*> items;
    for (const QString& text :
         {DeviceName(deviceId),
          CModelManager::Instance()->GetChannelNameByIDAndChannelNo(deviceId, record.nChannelNo),
          RecordText::typeName(record.nType), begin.toString(kTimeFormat), end.toString(kTimeFormat)}) {
        auto* item = new QStandardItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        items << item;
    }
    auto* length = new QStandardItem(RecordText::duration(record.stEndTime - record.stBeginTime) + " " +
                                     RecordText::size(record.nFileSize));
    length->setTextAlignment(Qt::AlignHCenter);
    length->setEditable(false);
    // The last item stays empty; it only gives the operation cell an index on which the button
    // widget is set below.
    items << length << new QStandardItem;
    // The first item carries the record. GetRecordInfoFromRecordModel() reads the same roles back,
    // so a field added here needs its counterpart there. nIndex travels under MyDataRolePlayWndID
    // in both directions.
    QStandardItem* first = items[Col_DeviceName];
    first->setData(record.nIndex, MyDataRolePlayWndID);
    first->setData(record.lDevID, MyDataRoleDeviceID);
    first->setData(record.nChannelNo, MyDataRoleChannelNo);
    first->setData(record.nType, MyDataRoleRecordType);
    // The times are stored as qint64 to match toLongLong() on the way back.
    first->setData(qint64(record.stBeginTime), MyDataRoleBeginTime);
    first->setData(qint64(record.stEndTime), MyDataRoleEndTime);
    first->setData(record.nFileSize, MyDataRoleFileLength);
    first->setData(record.nSource, MyDataRoleFileSource);
    first->setData(FileName(record), MyDataRoleFileName);
    first->setData(record.nProvider, MyDataRoleProvider);
    m_searchedRecordModel->appendRow(items);
    SearchRecords->setRowHeight(row, kPlaybackRecordListRowHeight);

    auto* cell = new CItemOperationWidget(SearchRecords);
    auto addButton = [&](QButtonGroup* group, const char* icon, const QString& tip) {
        auto* b = new QToolButton;
        b->setObjectName("EditDeviceButton");
        b->setFixedSize(kPlaybackRecordListButtonSize, kPlaybackRecordListButtonSize);
        b->setIconSize(QSize(kPlaybackRecordListButtonSize, kPlaybackRecordListButtonSize));
        setButton(b, icon, tip);
        cell->appendSubWidget(b, -1);
        group->addButton(b, row);
    };
    // A local file needs no download: its button opens the folder, and a motion alarm record gets
    // no button. A remote record can be downloaded whole, and by time span only if its size is not
    // 0.
    if (record.nSource == FileSource_Local) {
        if (record.nType != RecordType_MotionAlarm)
            addButton(m_editBtnGroup, "/icons/flag.png", tr("Go to File"));
    } else {
        addButton(m_editBtnGroup, "/icons/download.png", tr("Download"));
        if (record.nFileSize != 0)
            addButton(m_btnTimeDownloadGroup, "/icons/TimeDownload.png", tr("Time Download"));
    }
    // This works only once the row is in the model, since the index must be valid. The view takes
    // ownership of the cell and disposes of it with the row.
    SearchRecords->setIndexWidget(m_searchedRecordModel->index(row, Col_Operation), cell);
}

// The button may be null, because callers pass the result of a lookup by row and not every row has
// both buttons.
void CPlaybackRecordList::setButton(QToolButton* button, const QString& icon, const QString& tip)
{
    if (!button)
        return;
    button->setIcon(QIcon(CStyleManager::styleDir() + icon));
    button->setToolTip(tip);
}

// The buttons leave their groups before the rows go. Row numbers start at 0 again with the next
// search, and an old button still in a group could be found in place of the new row's.
void CPlaybackRecordList::onClearRecordList()
{
    for (QButtonGroup* group : {m_editBtnGroup, m_btnTimeDownloadGroup})
        for (QAbstractButton* b : group->buttons())
            group->removeButton(b);
    m_searchedRecordModel->removeRows(0, m_searchedRecordModel->rowCount());
}

// The answer is only ever set to true, so the caller must pass in a variable that is false. A file
// download and a time span download both count.
void CPlaybackRecordList::onIsDownloading(bool& downloading)
{
    for (int row = m_searchedRecordModel->rowCount() - 1; row >= 0; --row) {
        const QStandardItem* item = m_searchedRecordModel->item(row, Col_DeviceName);
        if (item->data(MyDataRoleDownloadStatus).toInt() == DownloadByFile_State_Downloading ||
            item->data(MyDataRoleDownloadByTimeStatus).toInt() == Download_By_Time_State_Downloading) {
            downloading = true;
            return;
        }
    }
}

// Reverses what appendRow() stored; fields without a role stay zero.
void CPlaybackRecordList::GetRecordInfoFromRecordModel(const QStandardItem* item, Olvar_RecordInfo* out) const
{
    *out = Olvar_RecordInfo{};
    out->lDevID = item->data(MyDataRoleDeviceID).toInt();
    out->nChannelNo = item->data(MyDataRoleChannelNo).toInt();
    out->nType = item->data(MyDataRoleRecordType).toInt();
    out->stBeginTime = item->data(MyDataRoleBeginTime).toLongLong();
    out->stEndTime = item->data(MyDataRoleEndTime).toLongLong();
    out->nFileSize = item->data(MyDataRoleFileLength).toInt();
    out->nSource = item->data(MyDataRoleFileSource).toInt();
    out->nIndex = item->data(MyDataRolePlayWndID).toInt();
    out->nProvider = item->data(MyDataRoleProvider).toInt();
    const QByteArray name = item->data(MyDataRoleFileName).toString().toLocal8Bit();
    // At most one byte less than the array is copied, so its last byte keeps the zero set above
    // and the name is always terminated; a longer name is cut.
    std::memcpy(out->sFileName, name.constData(),
                std::min<std::size_t>(std::size_t(name.size()), sizeof out->sFileName - 1));
}

// Returns the first row where device, channel and file name all agree, or -1. The item is handed
// out only on a match, and a caller that needs just the row may pass null.
int CPlaybackRecordList::FindRecordStandardItem(long deviceId, int channel, const QString& fileName,
                                                QStandardItem** out) const
{
    for (int row = 0; row < m_searchedRecordModel->rowCount(); ++row) {
        QStandardItem* item = m_searchedRecordModel->item(row, Col_DeviceName);
        if (item->data(MyDataRoleDeviceID).toLongLong() == deviceId &&
            item->data(MyDataRoleChannelNo).toInt() == channel &&
            item->data(MyDataRoleFileName).toString() == fileName) {
            if (out)
                *out = item;
            return row;
        }
    }
    return -1;
}

void CPlaybackRecordList::onDoubleClickedRow(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    Olvar_RecordInfo record;
    GetRecordInfoFromRecordModel(m_searchedRecordModel->item(index.row(), Col_DeviceName), &record);
    // A motion alarm record has a signal of its own; other records go out as a list of one.
    if (record.nType == RecordType_MotionAlarm)
        emit playAlarmRecord(record);
    else
        emit playRecords({record});
}

void CPlaybackRecordList::onRecordTypeSearch(int type)
{
    nrRecordType = type;
}

// Tab and source count in opposite directions: tab 0 gives source 1, and a later tab gives 0. A
// negative index, meaning no tab, keeps the last source.
void CPlaybackRecordList::onGetRecordSource(int tab)
{
    if (tab >= 0)
        nRecordSource = tab == 0 ? 1 : 0;
}

// Plays the selected row, whatever window is passed in. Without a selection no record goes out,
// and the user is asked to pick one while stopped and paused are both signalled as true.
void CPlaybackRecordList::onPlayRecord(int)
{
    const QModelIndexList selected = SearchRecords->selectionModel()->selectedIndexes();
    if (m_searchedRecordModel->rowCount() > 0 && !selected.isEmpty()) {
        Olvar_RecordInfo record;
        GetRecordInfoFromRecordModel(m_searchedRecordModel->item(selected.first().row(), Col_DeviceName),
                                     &record);
        emit playRecords({record});
        return;
    }
    FancyMessageBox::showMessage(tr("Please select a record file"));
    emit playbackStoped(true);
    emit playbackPaused(true);
}

// Opens the folder, not the file: absolutePath() drops the file name, so /rec/day/a.mp4 opens
// /rec/day.
void CPlaybackRecordList::showInFolder(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void CPlaybackRecordList::tellWhereDownloaded(const QString& path)
{
    const QFileInfo file(path);
    // Both texts go into a single arg() call, so a "%2" within the file name is not taken for the
    // folder's place.
    FancyMessageBox::showMessage(tr("Downloaded %1 into %2; the row's button opens the folder")
                                     .arg(file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
}

// One button serves several purposes. A local record opens its folder. For a remote one the
// progress in Qt::UserRole decides: 0 starts the download, 1 to 999 offers to cancel it, and 1000
// opens the folder of the downloaded file.
void CPlaybackRecordList::onOpenFile(int row)
{
    QStandardItem* item = m_searchedRecordModel->item(row, Col_DeviceName);
    if (!item)
        return;
    Olvar_RecordInfo record;
    GetRecordInfoFromRecordModel(item, &record);
    if (record.nSource == FileSource_Local) {
        showInFolder(item->data(MyDataRoleFileName).toString());
        return;
    }
    // Remote records of this provider stop here, so this button does nothing for them.
    if (record.nProvider == DeviceVendor_YuShi)
        return;
    const int progress = item->data(Qt::UserRole).toInt();
    if (progress > kPerMille - 1) {
        showInFolder(item->data(MyDataRoleDownloadName).toString());
        return;
    }
    if (progress > 0) {
        // Answer 0 is "Yes". The row is not changed here; onUpdateDownloadFileState() resets it
        // when the end is reported.
        if (CMessageBox::question(QApplication::activeWindow(), tr("Prompt"), tr("Cancel the download?"),
                                  tr("Yes"), tr("No")) == 0)
            CGlobalLogic::Instance()->stopDownloadRecordFile(item->data(MyDataRoleDownloadPlayID).toInt());
        return;
    }
    // The flag may stand for a download in another row, or for this row's own one that has not
    // moved past 0 yet.
    if (m_bDownload) {
        FancyMessageBox::showMessage(tr("The recording is downloading, please wait a moment"));
        return;
    }
    // The status, the button and the flag change only if the engine took the request; otherwise
    // the row stays ready for another click.
    if (CGlobalLogic::Instance()->startDownloadRecordFile(&record) > 0) {
        item->setData(DownloadByFile_State_Downloading, MyDataRoleDownloadStatus);
        setButton(downloadButton(row), "/icons/delete.png", tr("Cancel Download"));
        m_bDownload = true;
    }
}

// The position goes into two cells: the length cell, which the progress delegate draws, and the
// first item, where onOpenFile() looks to choose what a click does.
void CPlaybackRecordList::setProgress(int row, int pos)
{
    m_searchedRecordModel->item(row, Col_Length)->setData(pos, Qt::UserRole);
    m_searchedRecordModel->item(row, Col_DeviceName)->setData(pos, Qt::UserRole);
    SearchRecords->viewport()->update();
}

void CPlaybackRecordList::onUpdateDownloadFilesPos(long deviceId, int channel, int playId,
                                                   char* recordFileName, char* downloadFileName, long pos)
{
    QStandardItem* item = nullptr;
    const int row = FindRecordStandardItem(deviceId, channel, QString::fromLocal8Bit(recordFileName), &item);
    if (row < 0)
        return;
    // The path and the play id are kept for onOpenFile(), which needs the first to open the folder
    // and the second to cancel the download.
    item->setData(QString::fromLocal8Bit(downloadFileName), MyDataRoleDownloadName);
    item->setData(playId, MyDataRoleDownloadPlayID);
    // A late report must not move a row that was reset or is already finished. This also keeps the
    // message about the finished file from showing twice.
    if (item->data(MyDataRoleDownloadStatus).toInt() != DownloadByFile_State_Downloading)
        return;
    // The bar never passes its end: a position of 1200 is stored as 1000.
    setProgress(row, int(qMin<long>(pos, kPerMille)));
    if (pos >= kPerMille) {
        item->setData(DownloadByFile_State_Finished, MyDataRoleDownloadStatus);
        setButton(downloadButton(row), "/icons/flag.png", tr("Go to File"));
        tellWhereDownloaded(QString::fromLocal8Bit(downloadFileName));
    }
}

void CPlaybackRecordList::onUpdateDownloadFileState(long deviceId, int channel, const char* recordFileName,
                                                    int state)
{
    if (state != kStateRefused && state != kStateEnded)
        return;
    QStandardItem* item = nullptr;
    const int row = FindRecordStandardItem(deviceId, channel, QString::fromLocal8Bit(recordFileName), &item);
    // The flag is cleared before the row is checked: the table may have been emptied while the
    // download ran, and returning first would leave new downloads blocked.
    if (state == kStateEnded)
        m_bDownload = false;
    if (row < 0)
        return;
    // The engine did not take the download, so the row gets its download button back and the flag
    // is released.
    if (state == kStateRefused) {
        item->setData(DownloadByFile_State_None, MyDataRoleDownloadStatus);
        setButton(downloadButton(row), "/icons/download.png", tr("Download"));
        m_bDownload = false;
        FancyMessageBox::showMessage(tr("The current channel is being downloaded, please wait"));
        return;
    }
    // An end report can also follow a completed download; that row keeps its full bar and its
    // button to the folder.
    if (item->data(MyDataRoleDownloadStatus).toInt() == DownloadByFile_State_Finished)
        return;
    item->setData(DownloadByFile_State_None, MyDataRoleDownloadStatus);
    // Without this the old position would stay on the row, and the next click would offer to
    // cancel instead of starting again.
    setProgress(row, 0);
    setButton(downloadButton(row), "/icons/download.png", tr("Download"));
}

void CPlaybackRecordList::onTimeDownloadBtnClicked(int row)
{
    QStandardItem* item = m_searchedRecordModel->item(row, Col_DeviceName);
    if (!item)
        return;
    switch (item->data(MyDataRoleDownloadByTimeStatus).toInt()) {
    case Download_By_Time_State_Downloading:
        FancyMessageBox::showMessage(tr("The recording is downloading, please wait a moment"));
        break;
    // A finished row offers its folder or another span. Cancel, or closing the dialog without a
    // button, matches neither branch and leaves the row as it is.
    case Download_By_Time_State_Finished: {
        CDownloadByTimeFinishedDialog dialog(nullptr);
        dialog.exec();
        if (dialog.GetClickType() ==
            CDownloadByTimeFinishedDialog::DownloadByTime_Finished_Dlg_Click_Type_Open_File)
            showInFolder(QDir(CGlobalLogic::Instance()->getDownloadPath())
                             .filePath(item->data(MyDataRoleDownloadByTimeFileName).toString()));
        else if (dialog.GetClickType() ==
                 CDownloadByTimeFinishedDialog::DownloadByTime_Finished_Dlg_Click_Type_Continue_Download)
            chooseSpanAndDownload(row);
        break;
    }
    case Download_By_Time_State_None:
        chooseSpanAndDownload(row);
        break;
    default:
        break;
    }
}

// Used for a first span and for another one after a finished download. The shared flag is checked
// before the dialog opens, so the user does not pick times for a download that cannot start.
void CPlaybackRecordList::chooseSpanAndDownload(int row)
{
    if (m_bDownload) {
        FancyMessageBox::showMessage(tr("The recording is downloading, please wait a moment"));
        return;
    }
    QStandardItem* item = m_searchedRecordModel->item(row, Col_DeviceName);
    Olvar_RecordInfo record;
    GetRecordInfoFromRecordModel(item, &record);
    // The dialog keeps a pointer to this local record, which is declared first and so outlives it.
    CDownloadByTimeDialog dialog(&record, nullptr);
    m_lRecordTimeLong = int(record.stEndTime - record.stBeginTime);
    if (dialog.exec() != QDialog::Accepted)
        return;
    Olvar_TimeRecordInfo request{};
    request.lDevID = record.lDevID;
    request.nChannelNo = record.nChannelNo;
    request.nType = record.nType;
    // The copy takes the size of the target array, so sFileName must be at least that long. The
    // last byte is then set to zero in case the name fills the array.
    std::memcpy(request.szFileName, record.sFileName, sizeof request.szFileName);
    request.szFileName[sizeof request.szFileName - 1] = '\0';
    item->setData(Download_By_Time_State_Downloading, MyDataRoleDownloadByTimeStatus);
    request.stBeginTime = dialog.GetBeginTime().toSecsSinceEpoch();
    request.stEndTime = dialog.GetEndTime().toSecsSinceEpoch();
    // For a record of one hour with 10:15 to 10:45 chosen, m_lRecordTimeLong is 3600 and
    // m_lDownRecordTimeLong is 1800, both in seconds. GetTimeDownloadBtnIcon() uses the two to
    // pick the button's picture.
    m_lDownRecordTimeLong = int(request.stEndTime - request.stBeginTime);
    if (CGlobalLogic::Instance()->downloadRecordByTime(&request) > 0)
        m_bDownload = true;
}

void CPlaybackRecordList::onDownloadByTimePosChanged(long deviceId, int channel, int,
                                                     QString downloadFileName, QString recordFileName,
                                                     long pos)
{
    // Positions of 0 or less carry no progress and leave the row untouched.
    if (pos <= 0)
        return;
    QStandardItem* item = nullptr;
    const int row = FindRecordStandardItem(deviceId, channel, recordFileName, &item);
    if (row < 0)
        return;
    if (pos < kPerMille) {
        item->setData(Download_By_Time_State_Downloading, MyDataRoleDownloadByTimeStatus);
    } else {
        // The old status is read before it is overwritten, so repeated reports of 1000 tell the
        // user only once where the file is.
        const bool first =
            item->data(MyDataRoleDownloadByTimeStatus).toInt() != Download_By_Time_State_Finished;
        item->setData(downloadFileName, MyDataRoleDownloadByTimeFileName);
        item->setData(Download_By_Time_State_Finished, MyDataRoleDownloadByTimeStatus);
        m_bDownload = false;
        if (first)
            tellWhereDownloaded(QDir(CGlobalLogic::Instance()->getDownloadPath()).filePath(downloadFileName));
    }
    // The button itself shows the progress of a span download; the bar in the length column
    // belongs to whole files.
    if (QToolButton* b = timeDownloadButton(row))
        b->setIcon(GetTimeDownloadBtnIcon(int(pos)));
}

void CPlaybackRecordList::onDownloadByTimeState(long deviceId, int channel, QString recordFileName, int state)
{
    QStandardItem* item = nullptr;
    const int row = FindRecordStandardItem(deviceId, channel, recordFileName, &item);
    // A finished row keeps its state, so a later click still offers to open the folder.
    if (row < 0 || item->data(MyDataRoleDownloadByTimeStatus).toInt() == Download_By_Time_State_Finished)
        return;
    // Whatever the state, an unfinished row can be tried again. The shared flag is released only
    // for the two known codes, and only a refusal brings a message.
    item->setData(Download_By_Time_State_None, MyDataRoleDownloadByTimeStatus);
    if (state == kStateRefused) {
        m_bDownload = false;
        setButton(timeDownloadButton(row), "/icons/TimeDownload.png", tr("Time Download"));
        FancyMessageBox::showMessage(tr("The current channel is being downloaded, please wait"));
    } else if (state == kStateEnded) {
        m_bDownload = false;
    }
}

// The flag picture marks a finished download. Below 1000 the step from
// RecordText::timeDownloadStep() becomes part of the file name, so step 3 loads TimeDownload3.png;
// each step it can return needs a picture in the style folder.
QIcon CPlaybackRecordList::GetTimeDownloadBtnIcon(int pos) const
{
    if (pos >= kPerMille)
        return QIcon(Skin("/icons/flag.png"));
    const int step = RecordText::timeDownloadStep(pos, m_lDownRecordTimeLong, m_lRecordTimeLong);
    return QIcon(CStyleManager::styleDir() + QString("/icons/TimeDownload%1.png").arg(step));
}
