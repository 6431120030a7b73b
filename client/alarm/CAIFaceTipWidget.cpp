/*
 * Shows a face picture, and for type 0 its age, in a small window that can be dragged and takes
 * its shape from the background pixmap. For type 0 a thread counts ticks and lowers the opacity,
 * while the GUI thread resets both when the mouse enters or new attributes arrive; they share
 * these values as atomics. The thread works on the widget itself, so it has to be joined before
 * the widget goes.
 */
#include "alarm/CAIFaceTipWidget.h"

#include "CKorviPaths.h"
#include "alarm/AiFaceResult.h"
#include "kit/CStyleManager.h"

#include <QAction>
#include <QBitmap>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
constexpr float kShownOpacity = 0.7f;
// 50 ticks of 10 ms keep the tip still for about half a second; from 0.7, steps of 0.005 then take
// about 140 ticks, some 1.4 s, to reach 0.
constexpr int kStillTicks = 50;
constexpr float kFadeStep = 0.005f;
constexpr int kTickMs = 10;

// A width or height of 0 or less is left unfixed: the width then expands, and the height follows
// the policy passed in.
QWidget* blank(QWidget* parent, int width, int height, QSizePolicy::Policy vertical)
{
    auto* w = new QWidget(parent);
    if (width > 0)
        w->setFixedWidth(width);
    if (height > 0)
        w->setFixedHeight(height);
    w->setSizePolicy(width > 0 ? QSizePolicy::Fixed : QSizePolicy::Expanding, vertical);
    return w;
}
} // namespace

CAIFaceTipWidget::CAIFaceTipWidget(int type, int id, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), m_nType(type), m_nID(id)
{
    if (m_nType == 0)
        m_fOpacity = kShownOpacity;
    backgroundPixmap_.load(CStyleManager::styleDir() + QStringLiteral("/image/Loading.png"));
    setObjectName(tr("Face Tip"));
    setWindowTitle(tr("Face Tip"));
    if (!backgroundPixmap_.isNull()) {
        resize(backgroundPixmap_.size());
        setMask(backgroundPixmap_.mask());
    }
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 0, 10);
    grid->setSpacing(0);
    m_labelFaceInfo = new QLabel(this);
    m_labelFaceInfo->setFixedSize(50, 50);
    grid->addWidget(m_labelFaceInfo, 0, 0);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 10, 0);
    top->setSpacing(0);
    top->addWidget(blank(this, 0, 15, QSizePolicy::Fixed));
    auto* close = new QToolButton(this);
    close->setIcon(QIcon(CStyleManager::styleDir() + QStringLiteral("/buttons/sys_cls.png")));
    close->setObjectName(QStringLiteral("SysClose"));
    close->setToolTip(tr("Close"));
    close->setFixedSize(15, 15);
    top->addWidget(close);
    column->addLayout(top);
    column->addWidget(blank(this, 30, 0, QSizePolicy::Expanding));
    m_labelAge = new QLabel(tr("Age"), this);
    m_labelAge->setFixedSize(30, 20);
    column->addWidget(m_labelAge);
    m_labelAgeInfo = new QLabel(tr("20"), this);
    m_labelAgeInfo->setFixedSize(30, 20);
    column->addWidget(m_labelAgeInfo);
    column->addWidget(blank(this, 30, 0, QSizePolicy::Expanding));
    grid->addLayout(column, 0, 1);
    connect(close, &QToolButton::clicked, this, &CAIFaceTipWidget::onBtnClose);

    setWindowOpacity(m_fOpacity);
    if (m_nType == 0) {
        // Cleared before the thread starts: the flag begins as true, which would end fadeLoop at
        // its first check.
        m_bExitThread = false;
        m_threadChangedOpacity = QThread::create([this] { fadeLoop(); });
        m_threadChangedOpacity->start();
    } else {
        m_labelAge->hide();
        m_labelAgeInfo->hide();
    }
}

CAIFaceTipWidget::~CAIFaceTipWidget()
{
    stopFade();
}

// The wait comes before the delete because a running QThread must not be destroyed. It can block
// the GUI thread without a deadlock, since fadeLoop only queues its calls there. With the pointer
// reset, the destructor can call this again after the close button did.
void CAIFaceTipWidget::stopFade()
{
    m_bExitThread = true;
    if (m_threadChangedOpacity != nullptr) {
        m_threadChangedOpacity->wait();
        delete m_threadChangedOpacity;
        m_threadChangedOpacity = nullptr;
    }
}

// The count and the opacity move on this thread; the window takes the opacity on the GUI thread.
void CAIFaceTipWidget::fadeLoop()
{
    // The opacity is kept from falling below 0, so in practice only m_bExitThread ends the loop.
    // It goes on ticking while the tip is invisible, so that a restored opacity still reaches the
    // window.
    while (!m_bExitThread && m_fOpacity >= 0) {
        if (!m_bMouseInside && ++m_nOpacityNum > kStillTicks)
            m_fOpacity = qMax(0.0f, m_fOpacity - kFadeStep);
        const float opacity = m_fOpacity;
        QMetaObject::invokeMethod(
            this, [this, opacity] { setWindowOpacity(opacity); }, Qt::QueuedConnection);
        QThread::msleep(kTickMs);
    }
}

QString CAIFaceTipWidget::ageText() const
{
    return m_labelAgeInfo->text();
}

void CAIFaceTipWidget::showImage()
{
    m_labelFaceInfo->setFixedSize(m_labelFaceInfo->size());
    m_labelFaceInfo->setPixmap(QPixmap::fromImage(
        _image.scaled(m_labelFaceInfo->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation)));
    m_labelFaceInfo->setVisible(true);
}

// A given picture returns early and leaves the fade as it is. Otherwise the attribute icon is
// loaded; if that fails, the former picture and age stay, but the fade count still starts over.
void CAIFaceTipWidget::setFaceInfo(Olvar_AIFaceInfo_CV_Attribute attr, const QImage* image)
{
    if (image != nullptr) {
        _image = *image;
        showImage();
        m_labelAgeInfo->setText(QString::number(attr.age));
        return;
    }
    QImage icon(CKorviPaths::ProgramDir() + QStringLiteral("/face/") + AiFaceText::iconName(attr));
    if (!icon.isNull()) {
        _image = icon;
        showImage();
        m_labelAgeInfo->setText(QString::number(attr.age));
    }
    m_nOpacityNum = 0;
    if (m_nType == 0)
        m_fOpacity = kShownOpacity;
}

void CAIFaceTipWidget::onBtnClose()
{
    // The window is hidden rather than closed, so WA_DeleteOnClose does not delete it here, and
    // nothing in this class starts the fade again.
    stopFade();
    hide();
}

void CAIFaceTipWidget::changeSkin()
{
    // The new background's path comes from the data of the QAction that sent the signal; without
    // such a sender nothing changes.
    auto* action = qobject_cast<QAction*>(sender());
    if (action == nullptr)
        return;
    backgroundPixmap_.load(action->data().toString());
    resize(backgroundPixmap_.size());
    clearMask();
    setMask(backgroundPixmap_.mask());
    update();
}

void CAIFaceTipWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        // Keeps the grabbed point under the cursor: pressed at (230, 120) on a window at (200,
        // 100), the offset is (30, 20), and a move to (300, 150) puts the window at (270, 130).
        dragPos_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
        event->accept();
    }
}

void CAIFaceTipWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton) {
        move(event->globalPosition().toPoint() - dragPos_);
        event->accept();
    }
}

void CAIFaceTipWidget::enterEvent(QEnterEvent* event)
{
    m_bMouseInside = true;
    m_nOpacityNum = 0;
    if (m_nType == 0) {
        m_fOpacity = kShownOpacity;
        setWindowOpacity(kShownOpacity);
    }
    QWidget::enterEvent(event);
}

void CAIFaceTipWidget::leaveEvent(QEvent* event)
{
    m_bMouseInside = false;
    m_nOpacityNum = 0;
    QWidget::leaveEvent(event);
}

void CAIFaceTipWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!backgroundPixmap_.isNull())
        painter.fillRect(QRect(QPoint(0, 0), backgroundPixmap_.size()), QBrush(backgroundPixmap_));
}
