/*
 * Loads a whole AVI file into memory and takes its RIFF layout apart for the tests: header numbers
 * at fixed offsets, then a walk over the movi chunks, then the idx1 entries. A mismatch at any
 * stage returns early with bValid false, but keeps what was read before it.
 */
#include "DecodeTestSupport.h"

#include <QFile>

namespace {

uint32_t Le32(const QByteArray& b, qsizetype at)
{
    const auto* p = reinterpret_cast<const uint8_t*>(b.constData() + at);
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

} // namespace

AviLayout ParseAvi(const QString& path)
{
    AviLayout out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return out;
    const QByteArray b = file.readAll();
    if (b.size() < 2048 || b.left(4) != "RIFF" || b.mid(8, 4) != "AVI " || b.mid(2036, 4) != "LIST" ||
        b.mid(2044, 4) != "movi")
        return out;
    out.nRiffSize = Le32(b, 4);
    out.nTotalFrames = Le32(b, 32 + 16);
    out.nStreams = Le32(b, 32 + 24);
    out.nMoviSize = Le32(b, 2040);
    const qsizetype moviEnd = 2044 + qsizetype(out.nMoviSize);
    if (moviEnd > b.size())
        return out;
    for (qsizetype at = 2048; at + 8 <= moviEnd;) {
        const uint32_t size = Le32(b, at + 4);
        if (at + 8 + qsizetype(size) > moviEnd)
            break;
        out.chunks.push_back({b.mid(at, 4), uint32_t(at - 2044), size, 0});
        // RIFF pads an odd chunk to an even length without counting the pad byte in its size: size
        // 5 advances by 8 + 5 + 1 = 14.
        at += 8 + qsizetype(size) + (size & 1);
    }
    if (b.mid(moviEnd, 4) != "idx1")
        return out;
    const uint32_t indexSize = Le32(b, moviEnd + 4);
    if (moviEnd + 8 + qsizetype(indexSize) > b.size() || indexSize % 16)
        return out;
    for (uint32_t i = 0; i < indexSize / 16; ++i) {
        const qsizetype e = moviEnd + 8 + qsizetype(i) * 16;
        out.index.push_back({b.mid(e, 4), Le32(b, e + 8), Le32(b, e + 12), Le32(b, e + 4)});
    }
    // The RIFF size excludes its own 8-byte header, hence the 8 on the left; the sum must land
    // exactly on the end of the index.
    out.bValid = 8 + out.nRiffSize == uint32_t(moviEnd) + 8 + indexSize;
    return out;
}
