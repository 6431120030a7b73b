/*
 * Hands posted face results to the GUI and turns them into cut-out icons. SetInfo leaves a result
 * in the single slot m_pending, guarded by m_mutexImage; showLoop takes it out on its own thread
 * and gives it to the facade, whose signal leads to SetAllAiFaceInfo. That slot saves each aged
 * face as a file through GetImageByID, then loads the files into the list, newest first. The
 * thread reads members of this widget, so it must be stopped before they are destroyed.
 */
#include "alarm/CAiFaceRightInfoWidget.h"

#include "alarm/AiFaceResult.h"
#include "core/CGlobalLogic.h"

#include <QCoreApplication>
#include <QImage>
#include <QListWidget>
#include <QMutexLocker>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>

namespace {
// A result with 30 or more faces is ignored whole, not shortened to 29.
constexpr int kMaxRightFaces = 29;
constexpr int kAiFaceRightInfoWidgetRowHeight = 110;
} // namespace

CAiFaceRightInfoWidget::CAiFaceRightInfoWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_rightListWidget = new QListWidget(this);
    m_rightListWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_rightListWidget->setMovement(QListView::Static);
    m_rightListWidget->setViewMode(QListView::IconMode);
    m_rightListWidget->setIconSize(QSize(85, 85));
    m_rightListWidget->setResizeMode(QListView::Adjust);
    m_rightListWidget->setFrameShape(QFrame::NoFrame);
    m_rightListWidget->verticalScrollBar()->setObjectName(QStringLiteral("VerticalScrollBar"));
    m_rightListWidget->horizontalScrollBar()->setObjectName(QStringLiteral("HorizontalScrollBar"));
    layout->addWidget(m_rightListWidget);
    // The order matters: SetAllAiFaceInfo picks index 1 when attr.male is above 0 and index 0
    // otherwise.
    strSex = {tr("Female"), tr("Male")};
    connect(CGlobalLogic::Instance(), &CGlobalLogic::emitSetAiFaceInfo, this,
            &CAiFaceRightInfoWidget::SetAllAiFaceInfo);
    // Started last, when the list, strSex and the signal connection are in place for the first
    // result.
    StartShowAiFaceInfoThread();
}

CAiFaceRightInfoWidget::~CAiFaceRightInfoWidget()
{
    StopShowAiFaceInfoThread();
    delete m_threadShowAiFaceInfo;
}

bool CAiFaceRightInfoWidget::SetInfo(int count, const Olvar_AIFaceInfo_CV_Face* faces,
                                     const unsigned char* frame, int width, int height, int show)
{
    std::shared_ptr<const AiFaceResult> result = AiFaceResult::make(count, faces, frame, width, height);
    if (!result)
        return false;
    QMutexLocker lock(&m_mutexImage);
    // There is one slot and no queue: a result not yet taken by showLoop is replaced by the newer
    // one. With show at 0 the waiting result is dropped, and the call still returns true.
    m_pending = show != 0 ? result : nullptr;
    return true;
}

void CAiFaceRightInfoWidget::StartShowAiFaceInfoThread()
{
    // Keeps a second call from starting another thread beside the first; StopShowAiFaceInfoThread
    // clears the pointer, so a later start works again.
    if (m_threadShowAiFaceInfo != nullptr)
        return;
    m_bExitThread = false;
    m_threadShowAiFaceInfo = QThread::create([this] { showLoop(); });
    m_threadShowAiFaceInfo->start();
}

void CAiFaceRightInfoWidget::StopShowAiFaceInfoThread()
{
    m_bExitThread = true;
    // A loop turn is a millisecond; the bound only keeps a hung facade from hanging us.
    if (m_threadShowAiFaceInfo != nullptr && m_threadShowAiFaceInfo->wait(QDeadlineTimer(5000))) {
        delete m_threadShowAiFaceInfo;
        m_threadShowAiFaceInfo = nullptr;
    }
}

void CAiFaceRightInfoWidget::showLoop()
{
    while (!m_bExitThread) {
        std::shared_ptr<const AiFaceResult> result;
        {
            QMutexLocker lock(&m_mutexImage);
            // The swap empties m_pending, so each result is passed on once. Only the pointer
            // exchange happens under the lock, so SetInfo never waits for the facade call below.
            result.swap(m_pending);
        }
        if (result) {
            // The casts only fit the facade's parameter types; the copy is shared and const, so
            // receivers must not write to it.
            CGlobalLogic::Instance()->setAiFaceInfo(
                result->count, const_cast<Olvar_AIFaceInfo_CV_Face*>(result->faces.constData()),
                reinterpret_cast<unsigned char*>(const_cast<char*>(result->frame.constData())), result->width,
                result->height);
            // Posted after the signal's queued calls, so the copy outlives every receiver's use of it.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [result] {}, Qt::QueuedConnection);
        }
        QThread::msleep(1);
    }
}

QString CAiFaceRightInfoWidget::cutOutFile(int id)
{
    return CGlobalLogic::Instance()->getCapturePath() + QStringLiteral("/face_image_%1.png").arg(id);
}

bool CAiFaceRightInfoWidget::GetImageByID(int id, const Olvar_AIFaceInfo_CV_Face* faces,
                                          const unsigned char* frame, int width, int height)
{
    // The caller must pass an id that is a valid index into faces, as it is not checked here.
    const QRect cut = AiFaceText::cutRect(faces[id].rect, width, height);
    if (cut.isEmpty())
        return false;
    QImage image(cut.width(), cut.height(), QImage::Format_RGB888);
    for (int row = 0; row < cut.height(); ++row) {
        // The frame is packed, three bytes a pixel with no padding between rows. With width 640,
        // top 10 and left 20, row 0 starts at (10 * 640 + 20) * 3 = 19260.
        const unsigned char* from = frame + (qsizetype(cut.top() + row) * width + cut.left()) * 3;
        // QImage pads its rows to a multiple of four bytes, so each target row is looked up rather
        // than computed from the width.
        uchar* to = image.scanLine(row);
        for (int x = 0; x < cut.width(); ++x) {
            // The first and third bytes change places, because the frame holds blue first and
            // Format_RGB888 wants red first.
            to[x * 3] = from[x * 3 + 2];
            to[x * 3 + 1] = from[x * 3 + 1];
            to[x * 3 + 2] = from[x * 3];
        }
    }
    return image.save(cutOutFile(id));
}

void CAiFaceRightInfoWidget::onGetMaxShowFaceInfoNum(int height)
{
    // Whole rows only: a height of 600 gives 5, and anything below 110 gives 0, which makes
    // SetAllAiFaceInfo show nothing.
    m_nMaxShowFaceInfoNum = height / kAiFaceRightInfoWidgetRowHeight;
}

void CAiFaceRightInfoWidget::SetAllAiFaceInfo(int count, Olvar_AIFaceInfo_CV_Face* faces,
                                              unsigned char* frame, int width, int height)
{
    if (count < 1 || count > kMaxRightFaces || faces == nullptr || frame == nullptr)
        return;
    QList<int> aged;
    for (int k = 0; k < count; ++k) {
        // The age test comes first, so no file is written for a face without an age. The index k
        // is kept because it names both the face and its file.
        if (faces[k].attr.age > 0 && GetImageByID(k, faces, frame, width, height))
            aged.append(k);
    }
    if (aged.isEmpty())
        return;
    onGetMaxShowFaceInfoNum(this->height());
    if (m_nMaxShowFaceInfoNum <= 0)
        return;
    for (int k : aged.mid(0, m_nMaxShowFaceInfoNum)) {
        // Makes room for one entry before each insert. With a limit of 5 and 5 entries, the one at
        // index 4 goes; after the panel shrinks, the loop removes several. takeItem gives up
        // ownership, hence the delete.
        while (m_rightListWidget->count() >= m_nMaxShowFaceInfoNum)
            delete m_rightListWidget->takeItem(m_nMaxShowFaceInfoNum - 1);
        // Loaded now: the next result overwrites the file.
        auto* entry = new QListWidgetItem(
            QIcon(QPixmap(cutOutFile(k))),
            QStringLiteral("%1 %2").arg(strSex[faces[k].attr.male > 0 ? 1 : 0]).arg(faces[k].attr.age));
        entry->setData(Qt::UserRole, cutOutFile(k));
        entry->setSizeHint(QSize(98, 105));
        // Inserting at the front puts later faces of the same result before earlier ones.
        m_rightListWidget->insertItem(0, entry);
    }
}
