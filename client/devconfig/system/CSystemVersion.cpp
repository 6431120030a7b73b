/*
 * Shows a device's version information in one of two layouts, chosen by whether the device was
 * added by UUID. The constructor creates the rows of both layouts, setAllControl shows one set and
 * hides the other, and onUpdateConfig fills in the values when a reply for this page arrives.
 * Value labels are found again by object name rather than kept as members. For the QR Code,
 * showQrCode calls GetSn to draw into a pixel buffer that is kept between calls, then snImage to
 * copy the picture out, in that order.
 */
#include "devconfig/system/CSystemVersion.h"
#include "devconfig/CPageButtons.h"

#include "core/CGlobalLogic.h"
#include "core/ClientLog.h"
#include "devconfig/system/SystemConfigRules.h"
#include "qrcode/CCQR_Encode.h"

#include <FixedText.h>
#include <OlvarClient.h>

#include <QDateTime>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>

#include <cstring>

namespace {
constexpr int kQrLevelM = 1;
// Room for 200 by 200 pixels at three bytes each; GetSn refuses a picture that needs more.
constexpr int kQrPixelBytes = 120000;
constexpr int kModulePixels = 5;
constexpr int kQrLabelSize = 115;

// An invalid date, such as one with month 0, gives an empty text.
QString TimeText(const tagOlvar_Time& t, const QString& format)
{
    return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second)).toString(format);
}

int PictureSide(int modules)
{
    // Five pixels per module plus a white border, 5 pixels before the symbol and 6 after it. A
    // symbol of 21 modules gives 5 * 21 + 11 = 116 pixels.
    return kModulePixels * modules + 11;
}
} // namespace

CSystemVersion::CSystemVersion(QWidget* parent) : CConfigPage(parent)
{
    setObjectName(QStringLiteral("DeviceConfigWidget_CSystemVersion"));

    auto* outer = new QGridLayout(this);
    outer->setContentsMargins(40, 40, 20, 20);
    auto* rows = new QGridLayout;
    // Room between a caption and its value, so a long caption never runs into it.
    rows->setHorizontalSpacing(12);
    rows->setVerticalSpacing(6);
    // Which of the two layouts shows a row.
    enum class Shown
    {
        Both,
        UuidOnly,
        NormalOnly
    };
    struct InfoRow
    {
        const char* caption;
        QString text;
        const char* value;
        int minimumWidth;
        Shown shown;
    };
    // The third column holds the object names that value() searches for, so a name changed here
    // must be changed in onUpdateConfig too. A minimum width of 0 sets no limit.
    const InfoRow infoRows[] = {
        {"labelFirmwareVersion", tr("Firmware Version"), "labelFirmwareVersion_2", 200, Shown::UuidOnly},
        {"label", tr("Version"), "labelVersionInfo", 300, Shown::Both},
        {"labelDeviceName", tr("Device Name"), "labelDeviceName_2", 200, Shown::UuidOnly},
        {"labelModel", tr("Model"), "labelModel_2", 200, Shown::UuidOnly},
        {"labelUUID", tr("UUID"), "labelUUID_2", 200, Shown::UuidOnly},
        {"labelTUTKVersion", tr("Version"), "labelTUTKVersion_2", 200, Shown::UuidOnly},
        {"label_4", tr("Cloud ID"), "labelCloudID", 200, Shown::NormalOnly},
        {"label_2", tr("Build Time"), "labelBuilTimeInfo", 200, Shown::NormalOnly},
        {"label_3", tr("Run Status"), "labelRunStatusInfo", 200, Shown::NormalOnly},
        {"label_6", tr("Record Channels"), "labelRecordChansInfo", 0, Shown::NormalOnly},
        {"label_8", tr("Alarm In Channels"), "labelAlarmInChannels", 0, Shown::NormalOnly},
        {"label_9", tr("Alarm Out Channels"), "labelAlarmOutChannels", 0, Shown::NormalOnly},
        {"label_5", tr("NAT Status"), "labelNatStatus", 200, Shown::Both},
    };
    int row = 0;
    for (const InfoRow& info : infoRows) {
        auto* caption = new QLabel(info.text, this);
        caption->setObjectName(QLatin1String(info.caption));
        caption->setMinimumWidth(120);
        auto* value = new QLabel(this);
        value->setObjectName(QLatin1String(info.value));
        value->setMinimumWidth(info.minimumWidth);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        rows->addWidget(caption, row, 0);
        rows->addWidget(value, row, 1);
        ++row;
        // Rows marked Both go into neither list, so setAllControl leaves them visible in either
        // layout.
        if (info.shown == Shown::UuidOnly)
            m_uuidRows << caption << value;
        else if (info.shown == Shown::NormalOnly)
            m_normalRows << caption << value;
    }
    outer->addLayout(rows, 0, 0);
    labelSnQRCode = new QLabel(this);
    labelSnQRCode->setObjectName(QStringLiteral("labelSnQRCode"));
    labelSnQRCode->setFixedSize(kQrLabelSize, kQrLabelSize);
    labelSnQRCode->hide();
    outer->addWidget(labelSnQRCode, 0, 1, Qt::AlignVCenter);
    // The empty column 2 and row 1 take up the spare space and keep the rows and the QR Code at
    // the top left.
    outer->setColumnStretch(2, 1);
    outer->setRowStretch(1, 1);
    toolButtonOK = new QToolButton(this);
    toolButtonOK->setText(tr("OK"));
    toolButtonOK->setMinimumSize(80, 35);
    toolButtonOK->setObjectName(QStringLiteral("CommonToolButton"));
    PinPageButtons(this, {toolButtonOK});
    connect(toolButtonOK, &QToolButton::clicked, this, &CSystemVersion::returnToMainPanel);
    // Starts in the normal layout until a reply tells how the device was added.
    setAllControl(-1);
}

// Defined here because the header only forward declares the types held by its unique_ptr members,
// and deleting them needs the full types.
CSystemVersion::~CSystemVersion() = default;

QLabel* CSystemVersion::value(const char* name) const
{
    // Gives null for an unknown name, and callers use the result at once, so the name must be one
    // the constructor has set.
    return findChild<QLabel*>(QLatin1String(name));
}

void CSystemVersion::onEnableAllControl(bool enable)
{
    // OK is left out so the page can still be closed after a failed load.
    enableAllControlsBut(toolButtonOK, enable);
}

int CSystemVersion::setAllControl(int loginType)
{
    const bool uuid = loginType == DeviceLoginType_UUID;
    // as_const keeps the range loop from detaching, and so copying, a shared QList.
    for (QWidget* w : std::as_const(m_uuidRows))
        w->setVisible(uuid);
    for (QWidget* w : std::as_const(m_normalRows))
        w->setVisible(!uuid);
    labelSnQRCode->setVisible(uuid);
    // The UUID layout has a second row captioned "Version" for the TUTK version, so this shared
    // row is renamed there to tell them apart.
    value("label")->setText(uuid ? tr("Hardware Version") : tr("Version"));
    return 1;
}

QString CSystemVersion::tutkVersionText(int version)
{
    // The unsigned cast keeps a word with its top bit set from printing with a minus sign.
    const QString hex = QString::number(static_cast<uint32_t>(version), 16);
    // Fewer than seven digits means the top byte is zero; the digits are then shown uncut, so
    // 0x20304 gives "V20304".
    if (hex.size() < 7)
        return QStringLiteral("V%1").arg(hex);
    // The pairs are read as decimal digits, so a byte of 0x10 shows as 10, not 16; toInt also
    // drops the leading zero.
    auto part = [](const QString& digits) {
        bool ok = false;
        const int n = digits.toInt(&ok, 10);
        return ok ? n : 0;
    };
    const int n = static_cast<int>(hex.size());
    // Cut from the right, because the first part has one digit or two.
    return QStringLiteral("V%1.%2.%3.%4")
        .arg(part(hex.left(n - 6)))
        .arg(part(hex.mid(n - 6, 2)))
        .arg(part(hex.mid(n - 4, 2)))
        .arg(part(hex.mid(n - 2, 2)));
}

void CSystemVersion::onUpdateConfig(int type, long device, int channel, char* config, int ok)
{
    // Replies for another config type, device or channel are left alone.
    if (!isMine(type, device, channel))
        return;
    onEnableAllControl(ok != 0);
    Olvar_DeviceInfo info;
    CGlobalLogic::Instance()->getDeviceInfo(device, &info);
    const bool uuid = info.loginType == DeviceLoginType_UUID;
    // Set before the values are filled in, since it also makes the QR Code label visible and the
    // code below may have to hide it again.
    setAllControl(uuid ? DeviceLoginType_UUID : -1);
    qCDebug(lcClientConfig, "Update System Version");
    const tagOlvar_SysVersionInfo& v = record();
    value("labelVersionInfo")->setText(ReadFixedText(v.strVirsion));
    if (!uuid) {
        value("labelBuilTimeInfo")
            ->setText(TimeText(v.stSoftReleaseTime, QStringLiteral("yyyy-MM-dd hh:mm:ss")));
        // RunTimeText takes minutes, so the run time is divided by 60 and the odd seconds are
        // dropped.
        value("labelRunStatusInfo")->setText(RunTimeText(v.nDevRunTime / 60));
        value("labelRecordChansInfo")->setText(QString::number(v.nByChannelCount + v.nDigChannelCount));
        value("labelAlarmInChannels")->setText(QString::number(v.nAlarmInCount));
        value("labelAlarmOutChannels")->setText(QString::number(v.nAlarmOutCount));
        // The serial number stands in the Cloud ID row when the device supports product data and
        // its product type is not empty; otherwise the ID of the bound device is shown.
        const bool product = v.bSupportVersionProduct && v.stAbilitySerialNo.productType[0] != 0;
        value("labelCloudID")
            ->setText(product ? ReadFixedText(v.stAbilitySerialNo.serialNo)
                              : ReadFixedText(bound().szCloudID));
    } else {
        // One result covers the firmware, name, model and TUTK version rows; without it they are
        // emptied so that no earlier values remain.
        const bool tutk = v.nGetTutkVersionResult > 0;
        const QString productName = ReadFixedText(v.stTutkVersion.Product);
        // The number is the sum of analog and digital channels: product P with 4 and 8 gives
        // "PB-12".
        const QString model =
            QStringLiteral("%1B-%2").arg(productName).arg(info.analogChanNum + info.digtalChanNum);
        value("labelFirmwareVersion_2")
            ->setText(tutk ? QStringLiteral("%1_%2").arg(
                                 productName, TimeText(v.stSoftReleaseTime, QStringLiteral("yyyyMMdd")))
                           : QString());
        value("labelDeviceName_2")->setText(tutk ? model : QString());
        value("labelModel_2")->setText(tutk ? model : QString());
        value("labelTUTKVersion_2")->setText(tutk ? tutkVersionText(v.stTutkVersion.version) : QString());
        // The UUID has a result of its own, so it can be shown even when the TUTK version is not
        // available.
        if (v.nGetTutkUUIDConfigResult > 0) {
            value("labelUUID_2")->setText(ReadFixedText(v.stTutkUUIDConfig.ID));
            showQrCode(v.stTutkUUIDConfig.ID, sizeof v.stTutkUUIDConfig.ID);
        } else {
            value("labelUUID_2")->clear();
            labelSnQRCode->hide();
        }
    }
    value("labelNatStatus")
        ->setText(NatStatusText(ReadFixedText(v.stNatStateInfo.NatInfoCode), v.stNatStateInfo.iNatStatus));
    CConfigPageBase::onUpdateConfig(type, device, channel, config, ok);
}

void CSystemVersion::showQrCode(const char* id, std::size_t capacity)
{
    // The field may have no terminating zero. The copy stops at its capacity and adds the zero
    // that strlen in GetSn relies on.
    const QByteArray text(id, static_cast<int>(qstrnlen(id, capacity)));
    // snImage is asked only after a success: a failed GetSn keeps the earlier size, and snImage
    // would then return the earlier picture.
    const QImage image = GetSn(text.constData()) ? snImage() : QImage();
    if (image.isNull()) {
        labelSnQRCode->hide();
        return;
    }
    labelSnQRCode->setFixedSize(kQrLabelSize, kQrLabelSize);
    labelSnQRCode->show();
    // Fast scaling picks whole pixels without blending, so the modules stay pure black and white.
    // Both picture and label are square, so ignoring the aspect ratio distorts nothing.
    labelSnQRCode->setPixmap(QPixmap::fromImage(
        image.scaled(kQrLabelSize, kQrLabelSize, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
}

// Encodes the text and draws it, returning true once the buffer holds the new picture. Null or
// empty text, a failed encoding and a symbol too large for the buffer all return false.
bool CSystemVersion::GetSn(const char* text)
{
    // The encoder and buffers are made on the first call and reused afterwards. The size starts at
    // zero, which makes snImage return a null image until a drawing succeeds.
    if (!m_QR_Encode) {
        m_QR_Encode = std::make_unique<CCQR_Encode>();
        _snQrCode = std::make_unique<tagOlvar_DimenCode>();
        std::memset(_snQrCode.get(), 0, sizeof *_snQrCode);
        _szSnQrCodeImage = std::make_unique<unsigned char[]>(kQrPixelBytes);
    }
    if (text == nullptr)
        return false;
    const int length = static_cast<int>(std::strlen(text));
    if (length == 0 || !m_QR_Encode->EncodeData(kQrLevelM, 0, true, -1, text, length))
        return false;
    const int modules = m_QR_Encode->m_nSymbleSize;
    // 37 modules give 196 pixels a side and 115248 bytes, which fit; the next size, 41, gives 216
    // and 139968, which do not.
    const int side = PictureSide(modules);
    // The picture buffer holds a version 5 symbol at most.
    if (side * side * 3 > kQrPixelBytes)
        return false;
    _snQrCode->size = modules;
    unsigned char* pixels = _szSnQrCodeImage.get();
    // Filling with white supplies the border and the light modules, so the loops need to paint
    // just the dark ones.
    std::memset(pixels, 255, static_cast<std::size_t>(side * side * 3));
    // i is the pixel row and j the column, while the module table is indexed column first.
    // Starting at 5 skips the border: pixels 5 to 9 give 5 / 5 - 1 = 0, the first module.
    for (int i = kModulePixels; i < kModulePixels * modules + kModulePixels; ++i) {
        for (int j = kModulePixels; j < kModulePixels * modules + kModulePixels; ++j) {
            if (m_QR_Encode->m_byModuleData[j / kModulePixels - 1][i / kModulePixels - 1] != 0)
                std::memset(pixels + (i * side + j) * 3, 0, 3);
        }
    }
    return true;
}

QImage CSystemVersion::snImage() const
{
    if (!_snQrCode || _snQrCode->size <= 0)
        return {};
    const int side = PictureSide(_snQrCode->size);
    // This QImage merely points at the buffer, which the next GetSn overwrites, so copy() returns
    // a picture with its own pixels. The lines are packed without padding, hence the explicit
    // length of side * 3.
    return QImage(_szSnQrCodeImage.get(), side, side, side * 3, QImage::Format_RGB888).copy();
}
