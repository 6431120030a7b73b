/*
 * A modal message box made of a frame, m_box, inside a dialog that works in one of two ways. As a
 * shade, the dialog covers its parent's area and paints a darkened picture of it around the frame;
 * otherwise it shrinks to the frame and takes its rounded outline. Texts and buttons may be set up
 * to the moment of showing, when place() measures and positions everything. A click or a dismissal
 * ends the dialog with a number, which the static helpers pass back to their callers.
 */
#include "kit/CMessageBox.h"

#include "ini/CMainIni.h"

#include "kit/CStyleManager.h"
#include "kit/RoundedMask.h"

#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>

namespace {
constexpr int kBoxMinimumWidth = 250;
// A longer line of text is wrapped, so that a long file name stays inside any screen.
constexpr int kTextMaximumWidth = 560;
// The space kept between a box and the edges of the window it stands in.
constexpr int kBoxEdge = 10;
constexpr qreal kBoxShadeOpacity = 0.5;
// What a question answers when the operator dismisses it without choosing a button.
constexpr int kDismissed = -1;

// Gives the top-left point that centres inner in outer: an outer at x 100 and 400 wide with an
// inner 200 wide gives x 200. An inner that is larger sticks out equally on both sides.
QPoint centredOn(const QRect& outer, const QSize& inner)
{
    return outer.topLeft() +
           QPoint((outer.width() - inner.width()) / 2, (outer.height() - inner.height()) / 2);
}

// Also for a parent inside a window, whose own geometry is relative to its parent.
QRect onScreen(const QWidget* widget)
{
    return QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size());
}
} // namespace

CMessageBox::CMessageBox(Icon icon, const QString& title, const QString& text, StandardButtons buttons,
                         QWidget* parent, bool centerOnParent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    init(title, text);
    setIcon(icon);
    if (parent == nullptr) {
        m_area = QGuiApplication::primaryScreen()->virtualGeometry();
    } else {
        // The dialog is a window of its own, so the area is needed in screen coordinates.
        m_area = onScreen(parent);
        m_shades = !centerOnParent;
        if (m_shades)
            setGeometry(m_area);
    }
    // The flags are passed on by number, so the values of StandardButtons must match those of
    // QDialogButtonBox.
    buttonBox->setStandardButtons(QDialogButtonBox::StandardButtons(int(buttons)));
}

// Leaves title, text, icon and buttons empty for the caller to fill in before the box is shown.
CMessageBox::CMessageBox(QWidget* parent) : QDialog(parent)
{
    init(QString(), QString());
    if (parent != nullptr) {
        m_area = onScreen(parent);
        m_shades = true;
        setGeometry(m_area);
    }
}

CMessageBox::~CMessageBox() = default;

void CMessageBox::init(const QString& title, const QString& text)
{
    m_box = new QFrame(this);
    // The filter paints the frame's background, keeps its rounded mask in step with its size and
    // handles Escape, all without a subclass of QFrame.
    m_box->installEventFilter(this);
    m_box->setObjectName(QStringLiteral("CMessageBox"));
    m_box->setMinimumWidth(kBoxMinimumWidth);

    label = new QLabel(m_box);
    label->setObjectName(QStringLiteral("qt_msgbox_label"));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setOpenExternalLinks(true);
    label->setContentsMargins(2, 0, 30, 0);
    label->setIndent(9);

    iconLabel = new QLabel(m_box);
    iconLabel->setObjectName(QStringLiteral("msgboxex_icon_label"));
    iconLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    buttonBox = new QDialogButtonBox(m_box);
    buttonBox->setObjectName(QStringLiteral("msgbox_buttonbox"));
    buttonBox->setCenterButtons(true);
    connect(buttonBox, &QDialogButtonBox::clicked, this, &CMessageBox::_q_buttonClicked);

    auto* grid = new QGridLayout(m_box);
    grid->addWidget(iconLabel, 0, 0, Qt::AlignTop);
    grid->addWidget(label, 0, 1);
    // The empty row 1 takes spare height, which keeps the text at the top and the line and buttons
    // at the bottom.
    grid->setRowStretch(1, 100);
    auto* line = new QFrame(m_box);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 2, 0, 1, 2);
    grid->addWidget(buttonBox, 3, 0, 1, 2);
    // The layout puts no limits of its own on the frame; place() decides its size.
    grid->setSizeConstraint(QLayout::SetNoConstraint);

    if (!title.isEmpty() || !text.isEmpty()) {
        setWindowTitle(title);
        setText(text);
    }
    setModal(true);
}

// Rich text always wraps, plain text only when it is wider than the limit. The raw string is
// measured, tags included. A text 700 pixels wide fixes the label at 560; one of 300 stays on a
// single line, and the limits are reset so that an earlier long text leaves no trace.
void CMessageBox::setText(const QString& text)
{
    label->setText(text);
    const Qt::TextFormat format = label->textFormat();
    const bool rich = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    const bool wide = label->fontMetrics().horizontalAdvance(text) > kTextMaximumWidth;
    label->setWordWrap(rich || wide);
    label->setMinimumWidth(wide ? kTextMaximumWidth : 0);
    label->setMaximumWidth(wide ? kTextMaximumWidth : QWIDGETSIZE_MAX);
}

void CMessageBox::setIcon(Icon icon)
{
    QStyle::StandardPixmap kind;
    switch (icon) {
    case Information:
        kind = QStyle::SP_MessageBoxInformation;
        break;
    case Warning:
        kind = QStyle::SP_MessageBoxWarning;
        break;
    case Critical:
        kind = QStyle::SP_MessageBoxCritical;
        break;
    case Question:
        kind = QStyle::SP_MessageBoxQuestion;
        break;
    default:
        // A value outside the four kinds clears the picture, so an icon set earlier does not
        // remain.
        iconLabel->setPixmap(QPixmap());
        return;
    }
    // The style gives the size, so the icon follows the application's style.
    const int extent = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    iconLabel->setPixmap(style()->standardIcon(kind, nullptr, this).pixmap(extent, extent));
}

void CMessageBox::setIconPixmap(const QPixmap& pixmap)
{
    iconLabel->setPixmap(pixmap);
}

void CMessageBox::addButton(QAbstractButton* button, ButtonRole role)
{
    if (button == nullptr)
        return;
    // Taking the button out first keeps it from being listed twice. Its position, and with it its
    // return code, is then that of the latest call, and buttons listed after its old place move
    // down by one.
    removeButton(button);
    buttonBox->addButton(button, QDialogButtonBox::ButtonRole(role));
    // The position in this list is the code that exec() returns for the button.
    customButtonList.append(button);
}

QPushButton* CMessageBox::addButton(const QString& text, ButtonRole role)
{
    // Created without a parent; the button box takes ownership when it is added.
    auto* button = new QPushButton(text);
    button->setObjectName(QStringLiteral("PushButtonMessage"));
    addButton(button, role);
    return button;
}

void CMessageBox::removeButton(QAbstractButton* button)
{
    customButtonList.removeAll(button);
    buttonBox->removeButton(button);
}

// A standard button answers with its enum value, a custom one with its position in the list: for
// two custom buttons, 0 and 1.
int CMessageBox::execReturnCode(QAbstractButton* button) const
{
    const QDialogButtonBox::StandardButton standard = buttonBox->standardButton(button);
    if (standard != QDialogButtonBox::NoButton)
        return int(standard);
    return int(customButtonList.indexOf(button));
}

// Replaces the QDialog version, which would answer 0. That is also the code of the first custom
// button, so a dismissal could not be told from a click on it.
void CMessageBox::reject()
{
    m_box->hide();
    done(kDismissed);
}

void CMessageBox::_q_buttonClicked(QAbstractButton* button)
{
    m_box->hide();
    m_clickedButton = button;
    done(execReturnCode(button));
}

bool CMessageBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_box) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(m_box);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(CStyleManager::color(Color_MessageBoxBack));
            painter.setBrush(CStyleManager::color(Color_MessageBoxBack));
            const int radius = CMainIni::currentBoxDialogTitleArcR();
            // Drawn one pixel larger on each side, so the outline falls outside the frame; the
            // mask set on resize rounds the corners with the same radius.
            painter.drawRoundedRect(m_box->rect().adjusted(-1, -1, 1, 1), radius, radius);
            break;
        }
        case QEvent::Resize:
            // A mask does not grow with its widget, so it is made anew for every size.
            m_box->setMask(roundedMask(m_box->size(), CMainIni::currentBoxDialogTitleArcR()));
            break;
        case QEvent::KeyPress:
            if (static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
                reject();
                // Ends the key here; passed on to the dialog, it would trigger a second rejection.
                return true;
            }
            break;
        case QEvent::Close:
            // The box window closed by the window system counts as dismissing the question.
            if (isVisible())
                reject();
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CMessageBox::paintEvent(QPaintEvent*)
{
    // Without a compositor a translucent window would hide what lies below it: the shade paints the
    // picture of its parent and darkens it itself.
    if (!m_shades)
        return;
    QPainter painter(this);
    // The picture starts at the parent's top-left corner, as does the dialog, so the two line up.
    painter.drawPixmap(0, 0, m_under);
    QColor shade = CStyleManager::color(Color_MessageBoxBack);
    shade.setAlphaF(kBoxShadeOpacity);
    painter.fillRect(rect(), shade);
}

void CMessageBox::resizeEvent(QResizeEvent* event)
{
    m_box->move(centredOn(rect(), m_box->size()));
    // A window of the box's size takes the box's rounded corners.
    if (!m_shades)
        setMask(roundedMask(size(), CMainIni::currentBoxDialogTitleArcR()));
    QDialog::resizeEvent(event);
}

void CMessageBox::showEvent(QShowEvent* event)
{
    place();
    // Both ways of closing hide the frame explicitly, and such a child does not come back with its
    // parent, so a box shown a second time needs this call.
    m_box->show();
    QDialog::showEvent(event);
}

// Sizes the frame, fits it to the room there is and positions dialog and frame. It runs at each
// show, when the text, icon and buttons are known.
void CMessageBox::place()
{
    m_box->adjustSize();
    // A text wider than the window the box stands in wraps to that window, so none of it is cut off.
    const int room = (m_shades ? width() : m_area.width()) - 2 * kBoxEdge;
    // In a window 400 wide the room is 380, so a wider frame is fixed at 380 and its text wraps.
    // When the room is below the minimum width, the frame keeps the width it has.
    if (m_box->width() > room && room >= kBoxMinimumWidth) {
        // The limits from setText() must go first, since a label held at 560 could not wrap to a
        // narrower frame.
        label->setWordWrap(true);
        label->setMinimumWidth(0);
        label->setMaximumWidth(QWIDGETSIZE_MAX);
        m_box->setFixedWidth(room);
        // Measured again, because wrapped text needs more height.
        m_box->adjustSize();
    }
    if (m_shades) {
        // Taken once per show, so the background stands still while the box is open.
        if (QWidget* under = parentWidget())
            m_under = under->grab();
    } else {
        // Resized before the move, because the centring below uses the dialog's new size.
        resize(m_box->size());
        move(centredOn(m_area, size()));
    }
    // Done here as well as in resizeEvent(), because the frame can change size while the dialog
    // keeps its own, and then no resize event comes.
    m_box->move(centredOn(rect(), m_box->size()));
}

int CMessageBox::information(QWidget* parent, const QString& title, const QString& text,
                             const QString& button0Text, const QString& button1Text,
                             const QString& button2Text, int defaultButtonNumber, int escapeButtonNumber,
                             bool centerOnParent)
{
    // The three public helpers differ in the icon alone; the answer is the position of the chosen
    // button, or -1 when the box is dismissed.
    return showOldMessageBox(parent, Information, title, text, button0Text, button1Text, button2Text,
                             defaultButtonNumber, escapeButtonNumber, centerOnParent);
}

int CMessageBox::warning(QWidget* parent, const QString& title, const QString& text,
                         const QString& button0Text, const QString& button1Text, const QString& button2Text,
                         int defaultButtonNumber, int escapeButtonNumber, bool centerOnParent)
{
    return showOldMessageBox(parent, Warning, title, text, button0Text, button1Text, button2Text,
                             defaultButtonNumber, escapeButtonNumber, centerOnParent);
}

int CMessageBox::question(QWidget* parent, const QString& title, const QString& text,
                          const QString& button0Text, const QString& button1Text, const QString& button2Text,
                          int defaultButtonNumber, int escapeButtonNumber, bool centerOnParent)
{
    return showOldMessageBox(parent, Question, title, text, button0Text, button1Text, button2Text,
                             defaultButtonNumber, escapeButtonNumber, centerOnParent);
}

int CMessageBox::showOldMessageBox(QWidget* parent, Icon icon, const QString& title, const QString& text,
                                   const QString& button0Text, const QString& button1Text,
                                   const QString& button2Text, int defaultButtonNumber, int,
                                   bool centerOnParent)
{
    CMessageBox box(icon, title, text, NoButton, parent, centerOnParent);
    // An empty first text becomes a translated OK, so the box has at least one button.
    box.addButton(button0Text.isEmpty() ? QDialogButtonBox::tr("OK") : button0Text, ActionRole);
    // An empty text adds no button, and positions count the buttons that exist: with button1Text
    // empty and button2Text given, the latter answers 1.
    if (!button1Text.isEmpty())
        box.addButton(button1Text, ActionRole);
    if (!button2Text.isEmpty())
        box.addButton(button2Text, ActionRole);
    // A number that fits no button, such as 1 with a single button, leaves the default to Qt.
    if (defaultButtonNumber >= 0 && defaultButtonNumber < box.customButtonList.size()) {
        // The cast holds because this list was filled here through the text overload, which
        // creates QPushButton objects.
        auto* button = static_cast<QPushButton*>(box.customButtonList.at(defaultButtonNumber));
        button->setDefault(true);
        button->setFocus();
    }
    return box.exec();
}
