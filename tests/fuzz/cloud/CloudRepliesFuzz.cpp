// Every reader of the account server's replies, and the handshake's challenge, given the input as a
// received reply.
#include "CEncryptPro.h"
#include "CloudReplies.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kPictures = 4;
constexpr const char* kSerials[] = {"SN0012AB", "SN0013CD", ""};
constexpr int kSerialCount = 3;

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

// A fixed-size text field must stay terminated within its size.
template <std::size_t N> void CheckField(const char (&field)[N])
{
    // strnlen gives N when none of the N bytes is zero, so a field filled to the brim without a
    // terminator aborts.
    Check(::strnlen(field, N) < N);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<char> reply(data, data + size);

    const int common = paserRecvBuf(reply);
    Check(common == 1 || common < 0);

    std::vector<UserInfo> devices(OlvCloudClient_MaxDevices);
    const int count = TransToInfo_By_UserName(reinterpret_cast<char*>(devices.data()), reply);
    // A negative count passes too; the loop below then checks no device.
    Check(count <= OlvCloudClient_MaxDevices);
    for (int i = 0; i < count; ++i) {
        CheckField(devices[std::size_t(i)]._devId);
        CheckField(devices[std::size_t(i)]._Alias);
    }

    Movari app{};
    std::vector<PicUpdate> pictures(kPictures);
    // The text fields are checked only when the call returns 0; after any other result their
    // contents are not looked at.
    if (Trans_TestUpdate(&app, pictures.data(), kPictures, reply) == 0) {
        CheckField(app.APPVision);
        CheckField(app.APPDownloadPath);
        CheckField(app.MovariTip);
        for (const PicUpdate& pic : pictures) {
            CheckField(pic.PicName);
            CheckField(pic.PicDownloadPath);
        }
    }

    const int state = ReadDeviceState(reply);
    Check(state >= -1 && state <= 1);
    char states[kSerialCount] = {};
    ReadDevicesState(reply, kSerials, kSerialCount, states);

    ENCRYPT_PACKET challenge{};
    // Decode gets a bare pointer and no length, so an input shorter than one packet must be
    // skipped or the read would run past the reply.
    if (size >= sizeof(challenge)) {
        CEncryptPro::Decode(reply.data(), &challenge);
        // The raw bytes are copied into a packet of their own, because the reply's buffer promises
        // no alignment for one. Compare then sees the decoded form beside the undecoded form, and
        // its result is not checked.
        ENCRYPT_PACKET asked{};
        std::memcpy(&asked, reply.data(), sizeof(asked));
        CEncryptPro::Compare(&challenge, &asked);
    }
    return 0;
}
