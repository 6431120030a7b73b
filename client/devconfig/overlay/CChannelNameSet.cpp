/*
 * Edits a device's channel names in one frameless dialog. setDataInfo has to come first: it copies
 * the name block and has iniDlg build one line edit per shown channel. Changed text stays in the
 * edits until getDataInfo reads it into the copy and hands the whole block out. OK and Cancel only
 * end the dialog, so the caller decides from the result whether to fetch the names.
 */
#include "devconfig/overlay/CChannelNameSet.h"

#include "kit/BoxDialogPainter.h"
#include "kit/FancyMessageBox.h"
#include "kit/RoundedMask.h"

#include <FixedText.h>
#include <OlvarClient.h>
#include <OlvarConfigTypes.h>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cstring>
#include <iterator>

namespace {
constexpr int kNameBytes = static_cast<int>(sizeof(tagOlvar_ChannelNameConfigAll{}.channelTitle[0]));
constexpr int kChannelNameSetChannels =
    static_cast<int>(std::size(tagOlvar_ChannelNameConfigAll{}.channelTitle));
constexpr int kCornerRadius = 15;
const BoxTitleStyle kTitleStyle{
    QColor(0xe9, 0xe9, 0xe9), QColor(0x97, 0x97, 0x97), QColor(Qt::gray), QColor(Qt::black), 35, 11};
} // namespace

CChannelNameSet::CChannelNameSet(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_channelNameConfig(std::make_unique<tagOlvar_ChannelNameConfigAll>())
{
    setObjectName(QStringLiteral("BoxDialog_CChannelNameSet"));
    setWindowTitle(tr("Channel Name Setting"));
}

CChannelNameSet::~CChannelNameSet() = default;

// Call this once per dialog and before exec, because iniDlg installs the layout and appends to the
// edit list without clearing either. Only the combined count decides how many names appear.
int CChannelNameSet::setDataInfo(const tagOlvar_ChannelNameConfigAll* names, int all, int analog, int digital)
{
    std::memcpy(m_channelNameConfig.get(), names, sizeof *names);
    // The block has room for 64 names; a larger count shows those.
    m_nAllChannelNum = std::clamp(all, 0, kChannelNameSetChannels);
    m_nAnalogChannelNum = analog;
    m_nDigitalChannelNum = digital;
    iniDlg();
    return 1;
}

// Edit i belongs to channel i, as iniDlg appends them in order. Channels past the shown count keep
// the text that setDataInfo copied in.
int CChannelNameSet::getDataInfo(tagOlvar_ChannelNameConfigAll* names) const
{
    for (int i = 0; i < m_lineEditChannelNameList.size(); ++i)
        CopyFixedText(m_channelNameConfig->channelTitle[i], m_lineEditChannelNameList[i]->text());
    std::memcpy(names, m_channelNameConfig.get(), sizeof *names);
    return 1;
}

void CChannelNameSet::iniDlg()
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(40, 60, 40, 20);
    grid->setSpacing(10);
    for (int i = 0; i < m_nAllChannelNum; ++i) {
        auto* label = new QLabel(tr("Channel Name") + QString::number(i + 1), this);
        label->setFixedSize(120, 25);
        auto* edit = new QLineEdit(ReadFixedText(m_channelNameConfig->channelTitle[i]), this);
        edit->setFixedSize(120, 25);
        m_lineEditChannelNameList.append(edit);
        connect(edit, &QLineEdit::textChanged, this, &CChannelNameSet::onChannelNameChanged);
        // Column 2 holds the gap between the pair: index 5 lands in row 2, columns 3 and 4.
        const int column = i % 2 == 0 ? 0 : 3;
        grid->addWidget(label, i / 2, column);
        grid->addWidget(edit, i / 2, column + 1);
        if (i % 2 == 0) {
            auto* gap = new QWidget(this);
            gap->setFixedSize(30, 25);
            grid->addWidget(gap, i / 2, 2);
        }
    }
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    const auto spacer = [this] {
        auto* w = new QWidget(this);
        w->setFixedHeight(30);
        w->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return w;
    };
    auto* ok = new QPushButton(tr("OK"), this);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    for (QPushButton* b : {ok, cancel}) {
        b->setFixedSize(75, 30);
        b->setObjectName(QStringLiteral("NormalControlButton"));
    }
    buttons->addWidget(spacer());
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(spacer());
    // Rounding up keeps the buttons below an unpaired last channel: 5 channels fill rows 0 to 2,
    // so the buttons take row 3.
    grid->addLayout(buttons, (m_nAllChannelNum + 1) / 2, 0, 1, 5);
    connect(ok, &QPushButton::clicked, this, &CChannelNameSet::onBtnOk);
    connect(cancel, &QPushButton::clicked, this, &CChannelNameSet::onBtnCancel);
}

// Warns but leaves the text in place. The length counts UTF-8 bytes, and a name that fills the
// whole field is already too long, as no byte would remain for a terminating zero.
void CChannelNameSet::onChannelNameChanged(const QString& text)
{
    if (text.toUtf8().size() >= kNameBytes)
        FancyMessageBox::showMessage(tr("The channel name is too long"));
}

void CChannelNameSet::onBtnOk()
{
    accept();
}

void CChannelNameSet::onBtnCancel()
{
    // Closing a visible QDialog rejects it, so exec returns Rejected.
    close();
}

void CChannelNameSet::mousePressEvent(QMouseEvent* event)
{
    if (!moveByFreeSpot(this, event))
        QDialog::mousePressEvent(event);
}

void CChannelNameSet::paintEvent(QPaintEvent* event)
{
    paintBoxDialogTitle(this, kTitleStyle);
    QDialog::paintEvent(event);
}

void CChannelNameSet::resizeEvent(QResizeEvent* event)
{
    setMask(roundedMask(size(), kCornerRadius));
    QDialog::resizeEvent(event);
}
