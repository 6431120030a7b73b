/*
 * Moves whole digital channel records between a decoder and the caller through the global logic's
 * synchronous configuration calls. read and write share one configuration number and one record
 * size, so the caller's buffer must be a complete record.
 */
#include "tvwall/DigitalChannelRecord.h"

#include "OlvarConfigEncode.h"
#include "core/CGlobalLogic.h"

#include <FixedText.h>

namespace {
constexpr int kDigitalChannelConfig = 63;
constexpr int kRecordSize = int(sizeof(tagOlvar_DigitalChannelConfig));
} // namespace

int DigitalChannelRecord::read(long decoder, int channel, tagOlvar_DigitalChannelConfig* record)
{
    return CGlobalLogic::Instance()->getDeviceConfig_By_Sync(decoder, channel, kDigitalChannelConfig, record,
                                                             kRecordSize, -1);
}

int DigitalChannelRecord::write(long decoder, int channel, tagOlvar_DigitalChannelConfig* record)
{
    return CGlobalLogic::Instance()->saveDeviceConfig_By_Sync(decoder, channel, kDigitalChannelConfig, record,
                                                              kRecordSize);
}

// The stored channel counts from 0, so a source with Channel 4 is shown with 5 after the colon.
QString DigitalChannelRecord::sourceText(const tagOlvar_NetDecorderConfigV3& source)
{
    const QString address = ReadFixedText(source.Address);
    if (address.isEmpty())
        return address;
    // Widened: a device may send any channel number, the largest too.
    return address + QStringLiteral(":") + QString::number(qint64(source.Channel) + 1);
}
