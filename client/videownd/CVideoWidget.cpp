/*
 * Wraps a video surface in a grid cell and stands between it and the grid. Calls from outside are
 * largely handed to the surface; what the surface reports goes on as signals tagged with a window
 * handle, wired to the parent in the constructor. Reset, button and message calls take a detour
 * through the cell's own signals to virtual slots, which derived cells can override. The cell
 * itself draws only the outline and fits the title bar to its width.
 */
#include "CVideoWidget.h"

#include "CVideoFrame.h"
#include "QSubWidget.h"
#include "kit/CStyleManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Cells of newer systems show their title bar half transparent over the picture.
constexpr int kTranslucentTitleVersion = 5;
// The outline band repainted when the activation changes.
constexpr int kOutlineBand = 2;

} // namespace

CVideoWidget::CVideoWidget(QWidget* parent, int nWndIndex, int nSysVersion, _WND_TYPE type)
    : QFrame(parent), m_nWndIndex(nWndIndex)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setObjectName("CVideoWidget");
    m_vLayout = new QVBoxLayout(this);
    m_vLayout->setSpacing(1);
    m_vLayout->setContentsMargins(0, 0, 0, 0);

    m_frame = new QSubWidget(this, nWndIndex);
    m_TitleWidget = m_frame->titleWidget();
    m_TitleWidget->installEventFilter(this);
    m_frame->setWndType(type);
    if (nSysVersion > kTranslucentTitleVersion) {
        m_TitleWidget->setAttribute(Qt::WA_TranslucentBackground);
        m_TitleWidget->setWindowOpacity(0.5);
    }
    m_hLayout = new QHBoxLayout(m_TitleWidget);
    m_hLayout->setSpacing(1);
    m_hLayout->setContentsMargins(0, 0, 0, 0);
    m_lbTitle = new QLabel(m_TitleWidget);
    m_lbTitle->setStyleSheet("QLabel{color:white;background:rgba(0,0,0,0)}");
    m_hLayout->addWidget(m_lbTitle);

    // The margin of 1 leaves the outermost line of pixels free, where paintEvent draws the
    // outline.
    lay = new QVBoxLayout();
    lay->setContentsMargins(1, 1, 1, 1);
    lay->addWidget(m_frame);
    m_vLayout->addLayout(lay);
    m_hWnd = m_frame->GetFrameHWND();

    connect(m_frame, &QSubWidget::action, this, &CVideoWidget::slot_onMousePress);
    connect(m_frame, &QSubWidget::sig_sendPtzCommand, this, &CVideoWidget::slot_sendPtzCommand);
    connect(m_frame, &QSubWidget::sig_rightBtnClick, this, &CVideoWidget::slot_OnMouseRightClick);
    connect(m_frame, &QSubWidget::floatingChanged, this, &CVideoWidget::slot_OnFloatingChanged);
    connect(m_frame, &QSubWidget::frameHandleChanged, this, &CVideoWidget::onHandleChanged);
    // With these automatic connections an emit from another thread is queued to the widget's own
    // thread, while one from the same thread runs the slot at once. The slots are virtual, and a
    // call through a member pointer still reaches a derived cell's override.
    connect(this, &CVideoWidget::sig_setBtnCheck, this, &CVideoWidget::slot_setBtnCheck);
    connect(this, &CVideoWidget::sig_resetWnd, this, &CVideoWidget::slot_resetWnd);
    connect(this, &CVideoWidget::sig_wndMesInfo, this, &CVideoWidget::slot_wndMesInfo);
    if (!parent)
        return;
    // These string connections are resolved at run time, so the parent must declare members with
    // exactly these signatures. A mismatch still compiles and only gives a warning when the cell
    // is created.
    connect(m_frame, SIGNAL(sig_RectanglePoint(void*, QPoint, QPoint)), parent,
            SIGNAL(sig_RectanglePoint(void*, QPoint, QPoint)));
    connect(m_frame, SIGNAL(sig_selectRegion(void*, QPoint, QPoint, int, int)), parent,
            SIGNAL(sig_SelectRegion(void*, QPoint, QPoint, int, int)));
    connect(this, SIGNAL(sig_activWnd(void*)), parent, SLOT(slot_setActiveWnd(void*)));
    connect(this, SIGNAL(sig_OnBtnClick(void*, Btn_Type_EX)), parent,
            SLOT(slot_OnWndBtnClicked(void*, Btn_Type_EX)));
    connect(this, SIGNAL(sig_dbWndclick(void*)), parent, SLOT(slot_dbWndClick(void*)));
    connect(this, SIGNAL(sig_sendPtzCommand(void*, int, int)), parent,
            SIGNAL(sig_SendPtzCommand(void*, int, int)));
    connect(this, SIGNAL(sig_OnMouseRightBtnClick(void*)), parent, SLOT(slot_OnRightMouseClick(void*)));
    connect(this, SIGNAL(sig_RectanglePoint(void*, QPoint, QPoint)), parent,
            SIGNAL(sig_RectanglePoint(void*, QPoint, QPoint)));
}

// The early return keeps repeated calls from notifying the surface again. Only a band 2 pixels
// wide is repainted: in a 100x80 cell the inner 96x76 is left out.
void CVideoWidget::OnActive(bool bActive, bool bNotify)
{
    if (bActive == m_bActive)
        return;
    m_bActive = bActive;
    m_frame->setActive(bActive, bNotify);
    const QRegion band =
        QRegion(rect()) - QRegion(rect().adjusted(kOutlineBand, kOutlineBand, -kOutlineBand, -kOutlineBand));
    update(band);
}

void CVideoWidget::setAcceptDrops(bool bAccept)
{
    GetWndFrame()->setAcceptDrops(bAccept);
}

void CVideoWidget::installEventFilter(QObject* filter)
{
    GetWndFrame()->installEventFilter(filter);
}

void CVideoWidget::SetFishEyeEnable(bool, int) {}

void CVideoWidget::SetWndTitle(const QString& title)
{
    m_lbTitle->setText(title);
}

QString CVideoWidget::title() const
{
    return m_lbTitle->text();
}

void CVideoWidget::ResetWindow()
{
    emit sig_resetWnd();
}

// The recording state is stored before the emit, so RecordShown() is up to date at once even if
// the slot runs later.
void CVideoWidget::SetBtnCheck(Btn_Type_EX type, bool bCheck)
{
    if (type == Btn_Record_EX)
        m_bRecordShown = bCheck;
    emit sig_setBtnCheck(type, bCheck);
}

void CVideoWidget::SetWndMessage(WndMessage_type type, int nValue, const QString& text)
{
    emit sig_wndMesInfo(type, nValue, text);
}

void CVideoWidget::StatPicture(const QString& text)
{
    m_frame->StatPicture(text);
}

void CVideoWidget::StopPicture()
{
    m_frame->StopPicture();
}

void CVideoWidget::SetWndStatus(int nStatus)
{
    m_frame->SetWndStatus(nStatus);
}

void CVideoWidget::updateWnd()
{
    m_frame->update();
}

CVideoFrame* CVideoWidget::GetWndFrame() const
{
    return m_frame->videoFrame();
}

QRect CVideoWidget::GetFrameRect() const
{
    return m_frame->GetFrameRect();
}

void CVideoWidget::SetRegionRect(const QRect& rect)
{
    m_frame->SetRegionRect(rect);
}

QRect CVideoWidget::GetRegionRect() const
{
    return m_frame->GetRegionRect();
}

bool CVideoWidget::IsPlaying() const
{
    return m_frame->GetWndStatus();
}

bool CVideoWidget::IsLocalRange() const
{
    return m_frame->isRegionMode();
}

bool CVideoWidget::isFloating() const
{
    return m_frame->isFloating();
}

// The position is in screen coordinates, which suits a title bar that is a window of its own. An
// inactive cell's bar is left where it is.
void CVideoWidget::moveTitlebar()
{
    if (m_bActive)
        m_TitleWidget->move(m_frame->mapToGlobal(QPoint(2, 1)));
}

void CVideoWidget::SetFunctionParam(int nParam)
{
    m_frame->setMouseMode(nParam);
}

void CVideoWidget::setWndProportionEnable(bool bEnable)
{
    m_frame->setKeepWnd(bEnable);
}

void CVideoWidget::setWndProportion(double proportion)
{
    m_frame->setWndProportion(proportion);
}

void CVideoWidget::setWndRealProportionEnable(bool bEnable)
{
    m_frame->setRealProportionEnable(bEnable);
}

void CVideoWidget::setWndRealProportion(double proportion)
{
    m_frame->setWndRealProportion(proportion);
}

void CVideoWidget::setSubFloating(bool bFloating)
{
    m_frame->setFloating(bFloating);
}

void CVideoWidget::slot_onMousePress(QSubWidget*)
{
    emit sig_activWnd(m_hWnd);
}

// Activation goes first, so a directly connected receiver already knows the active cell when it
// handles the right click.
void CVideoWidget::slot_OnMouseRightClick()
{
    emit sig_activWnd(m_hWnd);
    emit sig_OnMouseRightBtnClick(m_hWnd);
}

void CVideoWidget::slot_dbVideoWidget()
{
    emit sig_dbWndclick(m_hWnd);
}

void CVideoWidget::slot_sendPtzCommand(int nCommand, int nValue)
{
    emit sig_sendPtzCommand(m_hWnd, nCommand, nValue);
}

void CVideoWidget::slot_RectanglePoint(QPoint p1, QPoint p2)
{
    emit sig_RectanglePoint(m_hWnd, p1, p2);
}

void CVideoWidget::slot_OnFloatingChanged(bool bFloating)
{
    emit floatingChanged(m_hWnd, bFloating);
}

void CVideoWidget::slot_OnChangeProtortion(int nValue)
{
    emit sig_activWnd(m_hWnd);
    emit sig_ChangeProtortion(m_hWnd, nValue);
    setFocus(Qt::OtherFocusReason);
}

void CVideoWidget::slot_OnChangeFishMode(int nMode)
{
    emit sig_activWnd(m_hWnd);
    emit sig_ChangeFishMode(m_hWnd, nMode);
    setFocus(Qt::OtherFocusReason);
}

void CVideoWidget::slot_setBtnCheck(Btn_Type_EX, bool) {}

void CVideoWidget::slot_resetWnd()
{
    m_frame->Refresh();
    m_lbTitle->setText(QString());
}

// Types other than title and error are dropped here and the number is not used; a derived cell can
// override the slot to handle them.
void CVideoWidget::slot_wndMesInfo(WndMessage_type type, int, QString text)
{
    if (type == Mes_Title)
        m_lbTitle->setText(text);
    else if (type == Mes_Error)
        m_frame->SetMessage(text);
}

bool CVideoWidget::eventFilter(QObject* watched, QEvent* event)
{
    return QFrame::eventFilter(watched, event);
}

// With a one-pixel pen, drawRect paints its right and bottom lines one pixel beyond the given
// size, so the - 1 keeps them inside the cell.
void CVideoWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    QPainter painter(this);
    painter.setPen(CStyleManager::color(m_bActive ? Color_VideoWidgetSelected : Color_VideoWidgetUnSelected));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

// The cell's layouts do not hold the title bar, so its width is set by hand: a cell 400 wide gives
// 396. The height stays as it is.
void CVideoWidget::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    m_TitleWidget->setFixedSize(width() - 4, m_TitleWidget->height());
}

void CVideoWidget::showEvent(QShowEvent* event)
{
    QFrame::showEvent(event);
    dockSurface();
}

// Puts the surface back only when it is not floating and is missing from the layout, so repeated
// shows do not add it twice.
void CVideoWidget::dockSurface()
{
    if (!m_frame->isFloating() && lay->indexOf(m_frame) < 0)
        lay->addWidget(m_frame);
}

// The bar is hidden explicitly, since one that is a window of its own would stay on screen without
// its cell.
void CVideoWidget::hideEvent(QHideEvent* event)
{
    QFrame::hideEvent(event);
    m_TitleWidget->hide();
}

// The new handle is stored before the emit, so a receiver that calls GetFrameHWND() already gets
// it, and later signals carry it too.
void CVideoWidget::onHandleChanged(void* hOld, void* hNew)
{
    m_hWnd = hNew;
    emit sig_handleChanged(hOld, hNew);
}
