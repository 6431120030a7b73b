/*
 * Lays out a row of picture tiles with captions and a tip line, and reports a click by the tile's
 * id. appendButton makes a tile, gives it pictures, tip and id, and registers it in the button
 * group, where button() and setButtonHiden() look it up. The panel filters the tiles' enter and
 * leave events to fill and clear the tip line. Appending, hiding, resizing and switching growth
 * end in fitButtons, which scales from each tile's unchanged picture size, so repeated scaling
 * does not add up.
 */
#include "kit/CButtonPanel.h"

#include "kit/CStyleManager.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kCaptionHeight = 40;
constexpr int kTipHeight = 30;
constexpr int kRowTop = 20;
// Room the group box's title and frame take above and below the row.
constexpr int kFrameRoom = 40;
constexpr double kMaxGrowth = 1.6;
} // namespace

int CButtonPanel::_index = 1;

CFunToolButton::CFunToolButton(QWidget* parent, int width, int height)
    : QToolButton(parent), m_labelText(new QLabel(this)), m_pictureSize(width, height)
{
    m_labelText->setAlignment(Qt::AlignCenter);
    m_labelText->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The caption lies over the lower part of the tile; without this, presses on it would go to
    // the label and not to the button.
    m_labelText->setAttribute(Qt::WA_TransparentForMouseEvents);
    setTileSize(m_pictureSize);
}

void CFunToolButton::setTileSize(QSize size)
{
    setFixedSize(size);
    setIconSize(size);
    m_labelText->setFixedSize(size.width(), kCaptionHeight);
    m_labelText->move(0, size.height() - kCaptionHeight);
}

// The order of the checks matters. A missing hover picture first borrows the pressed one; if the
// pressed picture is missing, both become the normal one, even where a hover file exists. The
// normal path itself is taken unchecked.
void CFunToolButton::setConfigName(QString normal, QString hover, QString pressed, QString disabled, int type)
{
    if (!QFile::exists(hover))
        hover = pressed;
    if (!QFile::exists(pressed)) {
        pressed = normal;
        hover = normal;
    }
    if (!QFile::exists(disabled))
        disabled = normal;
    m_strConfigNameNormal = normal;
    m_strConfigNameHover = hover;
    m_strConfigNamePressed = pressed;
    m_strConfigNameDisEnable = disabled;
    setStyleSheet(QStringLiteral("QToolButton{border:0px;border-image:url(%1)}"
                                 "QToolButton:hover{border:0px;border-image:url(%2);color:rgb(250,250,250)}"
                                 "QToolButton:pressed{border:0px;border-image:url(%3);color:rgb(250,250,250)}"
                                 "QToolButton:disabled{border:0px;border-image:url(%4)}")
                      .arg(normal, hover, pressed, disabled));
    m_nType = type;
}

void CFunToolButton::setIndex(int index, const QString& text)
{
    m_nIndex = index;
    m_labelText->setText(text);
}

void CFunToolButton::enterEvent(QEnterEvent*) {}

void CFunToolButton::leaveEvent(QEvent*) {}

// The press is kept from QToolButton, so the button does not go down and its own clicked() does
// not fire from the mouse. The event stays accepted, so the release still comes to this tile.
void CFunToolButton::mousePressEvent(QMouseEvent*) {}

void CFunToolButton::mouseReleaseEvent(QMouseEvent* event)
{
    // A tile without an index (-1) stays silent, and moving off the tile before the release
    // cancels the click.
    if (m_nIndex >= 0 && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit btnClicked(m_nIndex);
}

CButtonPanel::CButtonPanel(QWidget* parent)
    : QWidget(parent), _buttons(new QButtonGroup(this)), _hBtnLayout(new QHBoxLayout),
      _groupBox(new QGroupBox(this)), _labelTip(new QLabel(this)), _spacer(new QFrame(this))
{
    setObjectName(QStringLiteral("ButtonPannel"));
    setAcceptDrops(false);
    _groupBox->setObjectName(QStringLiteral("ButtonPanelGroup"));
    _labelTip->setObjectName(QStringLiteral("ButtonPannelTip"));
    _labelTip->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    _labelTip->setFixedHeight(kTipHeight);
    _spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    _hBtnLayout->setContentsMargins(0, 0, 0, 0);
    _hBtnLayout->setSpacing(10);
    _hBtnLayout->addWidget(_spacer);

    auto* inner = new QVBoxLayout(_groupBox);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    inner->addLayout(_hBtnLayout);
    inner->addWidget(_labelTip);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 20, 0);
    outer->addSpacing(30);
    outer->addWidget(_groupBox);

    // Mouse clicks come through each tile's btnClicked, connected in appendButton. This connection
    // carries the clicks QAbstractButton makes itself, from the keyboard or click(); the tile's
    // mouse handlers bypass the base class, so a click is not reported twice.
    connect(_buttons, &QButtonGroup::idClicked, this, &CButtonPanel::btnClicked);
}

void CButtonPanel::setTitle(const QString& title)
{
    _groupBox->setTitle(title);
}

int CButtonPanel::appendButton(const QString& text, const QString& tip, const QIcon&, int id, QSize size,
                               const QString& name)
{
    auto* button = new CFunToolButton(this, size.width(), size.height());
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    const QString skin = CStyleManager::styleDir() + QStringLiteral("/buttons/") + name;
    if (!name.isEmpty())
        button->setConfigName(skin + QStringLiteral("_normal.png"), skin + QStringLiteral("_press.png"),
                              skin + QStringLiteral("_press.png"), skin + QStringLiteral("_dis.png"), 1);
    else
        button->setConfigName(skin + QStringLiteral(".png"), skin + QStringLiteral(".png"),
                              skin + QStringLiteral(".png"), skin + QStringLiteral(".png"), 0);
    button->installEventFilter(this);
    button->setWhatsThis(tip);
    button->setContentsMargins(0, 0, 0, 0);

    _hBtnLayout->setContentsMargins(0, kRowTop, 0, 0);
    _hBtnLayout->addWidget(button);
    // Removing the spacer and adding it again keeps it last, where it takes the spare width and
    // leaves the tiles packed to the left.
    _hBtnLayout->removeWidget(_spacer);
    _hBtnLayout->addWidget(_spacer);

    // An id of -1 takes the next number of the shared counter, 1 being the first. The tile and the
    // group get the same number, so the id in btnClicked also works for button() and
    // setButtonHiden().
    const int used = id == -1 ? _index++ : id;
    button->setIndex(used, text);
    connect(button, &CFunToolButton::btnClicked, this, &CButtonPanel::btnClicked);
    _buttons->addButton(button, used);
    fitButtons();
    return used;
}

void CButtonPanel::setButtonHiden(int id, bool hidden)
{
    if (QAbstractButton* b = _buttons->button(id))
        b->setHidden(hidden);
    fitButtons();
}

void CButtonPanel::setGrowsWithPanel(bool grows)
{
    m_grows = grows;
    // The panel's size then follows the room it is given, not its grown buttons, so the window can shrink.
    const QSizePolicy::Policy policy = grows ? QSizePolicy::Ignored : QSizePolicy::Expanding;
    setSizePolicy(policy, policy);
    fitButtons();
}

void CButtonPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitButtons();
}

void CButtonPanel::fitButtons()
{
    QList<CFunToolButton*> shown;
    int rowWidth = 0;
    int rowHeight = 0;
    for (QAbstractButton* b : _buttons->buttons()) {
        auto* tile = static_cast<CFunToolButton*>(b);
        // isHidden() and not isVisible(), so that the tiles of a panel not yet on screen are
        // counted too.
        if (tile->isHidden())
            continue;
        shown.append(tile);
        rowWidth += tile->pictureSize().width() + _hBtnLayout->spacing();
        rowHeight = std::max(rowHeight, tile->pictureSize().height());
    }
    if (shown.isEmpty())
        return;
    double scale = 1.0;
    if (m_grows) {
        const QRect room = _groupBox->contentsRect();
        const double byWidth = double(room.width()) / rowWidth;
        const double byHeight = double(room.height() - kRowTop - kTipHeight - kFrameRoom) / rowHeight;
        // The lower bound keeps the pictures' own size when the room is too small, or negative
        // after the deductions.
        scale = std::clamp(std::min(byWidth, byHeight), 1.0, kMaxGrowth);
    }
    for (CFunToolButton* tile : shown)
        tile->setTileSize(tile->pictureSize() * scale);
}

QAbstractButton* CButtonPanel::button(int id) const
{
    return _buttons->button(id);
}

QString CButtonPanel::tipText() const
{
    return _labelTip->text();
}

bool CButtonPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter) {
        if (auto* w = qobject_cast<QWidget*>(watched))
            _labelTip->setText(w->whatsThis());
    } else if (event->type() == QEvent::Leave) {
        _labelTip->clear();
    }
    return QWidget::eventFilter(watched, event);
}
