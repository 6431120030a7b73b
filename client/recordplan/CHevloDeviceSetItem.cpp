/*
 * Builds one of three tile layouts by kind and holds a copy of a plan record. Filling the record
 * composes the caption and sends it through the setText signal to the label, which only the
 * channel kind has. The close button just emits removeDevice with the record's ids, leaving
 * removal and deletion to the receiver.
 */
#include "recordplan/CHevloDeviceSetItem.h"

#include "FixedText.h"
#include "kit/CStyleManager.h"

#include <QGridLayout>
#include <QLabel>
#include <QToolButton>

namespace {
constexpr int kTileWidth = 170;
constexpr int kTileHeight = 140;
} // namespace

CHevloDeviceSetItem::CHevloDeviceSetItem(int kind, QWidget* parent) : QWidget(parent), m_nType(kind)
{
    resize(kTileWidth, kTileHeight);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    if (kind == Kind_Channel) {
        auto* picture = new QToolButton(this);
        picture->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // arg replaces every %1 at once, so one call fills in all three image paths.
        picture->setStyleSheet(
            QStringLiteral("QToolButton{border:0px;border-image:url(%1/icons/recordchannel.png)}"
                           "QToolButton:hover{border:0px;border-image:url(%1/icons/recordchannel.png)}"
                           "QToolButton:checked{border:0px;border-image:url(%1/icons/recordchannel.png);"
                           "color:rgb(250,250,250)}")
                .arg(CStyleManager::styleDir()));
        // The picture spans both columns, above the caption and the 20-pixel close button.
        grid->addWidget(picture, 0, 0, 1, 2);
        auto* label = new QLabel(this);
        label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        label->setFixedHeight(20);
        grid->addWidget(label, 1, 0);
        auto* close = new QToolButton(this);
        close->setObjectName(QStringLiteral("TabCloseButton"));
        close->setFixedSize(20, 20);
        grid->addWidget(close, 1, 1);
        connect(picture, &QToolButton::clicked, this, &CHevloDeviceSetItem::onBtnMainShow);
        connect(this, &CHevloDeviceSetItem::setText, label, &QLabel::setText);
        connect(close, &QToolButton::clicked, this, &CHevloDeviceSetItem::onBtnDelete);
    } else if (kind == Kind_Plain) {
        auto* button = new QToolButton(this);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid->addWidget(button, 0, 0);
        auto* strip = new QWidget(this);
        strip->setFixedHeight(20);
        grid->addWidget(strip, 1, 0);
    } else {
        auto* space = new QWidget(this);
        space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        grid->addWidget(space, 0, 0);
    }
}

int CHevloDeviceSetItem::setItemDeviceInfo(const Olvar_HevloDevice* info)
{
    // The record is copied, so the caller's may go away afterwards; info must not be null.
    m_deviceInfo = *info;
    // Both names go into one arg call, so a percent marker within the device name is not replaced
    // by the channel name.
    m_text = QStringLiteral("%1:%2").arg(ReadFixedText(m_deviceInfo.szDeviceName),
                                         ReadFixedText(m_deviceInfo.szChannelName));
    emit setText(m_text);
    return 1;
}

QString CHevloDeviceSetItem::text() const
{
    return m_text;
}

void CHevloDeviceSetItem::onBtnDelete()
{
    // Device and channel are those last given to setItemDeviceInfo.
    emit removeDevice(m_deviceInfo.lDeviceID, m_deviceInfo.nChannel, long(reinterpret_cast<intptr_t>(this)));
}
