/*
 * Paints a reduced map picture with a frame for the visible part and dots for markers, and turns
 * mouse positions back into map points. setPixmap() sets the two scales that the conversions
 * share. The width is fixed, so sethwscale() has to run before setPixmap() for a new height to
 * count. On a zoom, scaled() must run before translate(), which centres the frame by its current
 * size.
 */
#include "emap/CThumbnail.h"

#include <QAbstractScrollArea>
#include <QGraphicsWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

namespace {
constexpr int kFolded = 15;
constexpr int kOpenWidth = 200;
constexpr int kOpenHeight = 150;
constexpr int kDotRadius = 3;
} // namespace

CThumbnail::CThumbnail(QWidget* parent) : QWidget(parent)
{
    initWidget();
}

// Returns to the folded state with default sizes and no dots. The button is created on the first
// call and reused later; setChecked() does not emit clicked, so showHide() is not triggered from
// here.
void CThumbnail::initWidget()
{
    setFixedSize(kFolded, kFolded);
    m_factor = m_scaleX = m_scaleY = 1;
    m_fixWidth = kOpenWidth;
    m_fixHeight = kOpenHeight;
    setField(m_fixWidth, m_fixHeight);
    m_offset = QPoint();
    m_items.clear();
    if (!m_showHide) {
        m_showHide = new QToolButton(this);
        m_showHide->setCheckable(true);
        m_showHide->setFixedSize(kFolded, kFolded);
        m_showHide->setStyleSheet(
            QStringLiteral("QToolButton{border:0px;background-image:url(:/images/topleft.png)}"
                           "QToolButton:checked{background-image:url(:/images/bottomright.png)}"));
        m_showHide->setWindowOpacity(0.8);
        connect(m_showHide, &QToolButton::clicked, this, &CThumbnail::showHide);
    }
    m_showHide->setChecked(false);
}

void CThumbnail::setField(int w, int h)
{
    m_field[0] = QPoint(0, 0);
    m_field[1] = QPoint(w, 0);
    m_field[2] = QPoint(w, h);
    m_field[3] = QPoint(0, h);
}

void CThumbnail::setPixmap(const QPixmap& picture)
{
    // The size and scales of the last picture are dropped too, which brings both scales back to 1.
    if (picture.isNull()) {
        m_pixmap = QPixmap();
        initWidget();
        return;
    }
    m_pixmap = picture.scaled(m_fixWidth, m_fixHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // The axes scale separately because the aspect ratio is not kept. A picture of 1000 by 600 in
    // 200 by 150 gives 0.2 and 0.25, so a marker at (500,300) becomes a dot at (100,75).
    m_scaleX = double(m_fixWidth) / picture.width();
    m_scaleY = double(m_fixHeight) / picture.height();
}

void CThumbnail::setItems(const QMap<QString, QGraphicsWidget*>& items)
{
    m_items.clear();
    for (const QGraphicsWidget* marker : items) {
        const QPoint at = marker->pos().toPoint();
        m_items << QPoint(int(at.x() * m_scaleX), int(at.y() * m_scaleY));
    }
}

void CThumbnail::updateItems(QMap<QString, QGraphicsWidget*>& items)
{
    setItems(items);
    update();
}

void CThumbnail::sethwscale(double ratio)
{
    // The ratio is height over width: 0.6 with a width of 200 gives a height of 120.
    m_fixHeight = int(m_fixWidth * ratio);
}

QPoint CThumbnail::mapToScene(int x, int y) const
{
    return QPoint(int(x / m_scaleX), int(y / m_scaleY));
}

QPoint CThumbnail::mapToThumbnail(int x, int y) const
{
    return QPoint(int(x * m_scaleX), int(y * m_scaleY));
}

QPolygon CThumbnail::frame() const
{
    QPolygon polygon;
    for (const QPoint& corner : m_field)
        polygon << corner + m_offset;
    return polygon;
}

bool CThumbnail::isOpen() const
{
    return m_showHide->isChecked();
}

void CThumbnail::scaled(double factor)
{
    if (m_pixmap.isNull())
        return;
    m_factor = factor;
    // Zoomed out, the whole map is taken as visible. At factor 2 the frame of a 200 by 150
    // thumbnail shrinks to 100 by 75.
    if (factor < 1)
        setField(m_fixWidth, m_fixHeight);
    else
        setField(int(m_fixWidth / factor), int(m_fixHeight / factor));
}

void CThumbnail::translate(int x, int y)
{
    if (m_factor < 1 || m_pixmap.isNull()) {
        m_offset = QPoint();
    } else {
        const int w = m_field[2].x();
        const int h = m_field[2].y();
        // Half the frame is subtracted so that the point lies in its middle. With scales 0.2 and
        // 0.25 and a 100 by 75 frame, centre (500,300) gives offset (50,38).
        m_offset = QPoint(int(x * m_scaleX - w / 2), int(y * m_scaleY - h / 2));
    }
    update();
}

void CThumbnail::showHide(bool open)
{
    if (open) {
        // An outline drawn from 0 to the full width covers one pixel more than that width.
        setFixedSize(m_fixWidth + 1, m_fixHeight + 1);
    } else {
        setFixedSize(kFolded, kFolded);
        hide();
        show();
    }
}

void CThumbnail::askToCentre(const QPoint& at)
{
    emit translateto(QPoint(int(at.x() / m_scaleX), int(at.y() / m_scaleY)));
}

void CThumbnail::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        askToCentre(event->position().toPoint());
}

void CThumbnail::mouseMoveEvent(QMouseEvent* event)
{
    // In a move event button() is empty; the held buttons are in buttons().
    if (event->buttons() & Qt::LeftButton)
        askToCentre(event->position().toPoint());
}

void CThumbnail::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    auto* view = qobject_cast<QAbstractScrollArea*>(parentWidget());
    // Keeps the widget in the bottom-right corner as it folds and opens.
    if (view)
        move(view->viewport()->width() - width(), view->viewport()->height() - height());
}

void CThumbnail::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.save();
    if (!m_pixmap.isNull())
        painter.drawPixmap(QRect(0, 0, m_fixWidth, m_fixHeight), m_pixmap);
    // The offset applies to the frame alone. It is undone before the dots, whose points are
    // already in thumbnail coordinates.
    painter.translate(m_offset);
    painter.setPen(Qt::green);
    painter.drawPolygon(m_field, 4);
    painter.restore();
    painter.setPen(QPen(Qt::red, 3));
    for (const QPoint& at : std::as_const(m_items))
        painter.drawEllipse(at, kDotRadius, kDotRadius);
}
