/*
 * Checks the encoder's symbols against two independent tools: zbarimg must read each one back to
 * its source bytes, and segno, given the same segments, level, version and mask, must build the
 * same modules. SymbolCases supplies both tests with 48 sources that fill their symbols, and each
 * test appends a Kanji case of its own. One CCQR_Encode object serves a whole test, so its public
 * fields describe only the latest EncodeData call and are copied out before the next.
 */
#include "QrTestKit.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct SSymbolCase
{
    // Raw bytes as the encoder takes them, so Kanji is held in Shift JIS, two bytes a character.
    QByteArray source;
    // Index into the script's 'LMQH': 0 is L, 3 is H.
    int nLevel;
    int nVersion;
};

// Every kind at versions 1, 10 and 40 and every level, each as long as that symbol holds.
std::vector<SSymbolCase> SymbolCases(CCQR_Encode& qr)
{
    // QrLongestFitting searches by encoding into qr, so qr comes back holding some trial symbol
    // and must be encoded again before its modules are read.
    std::vector<SSymbolCase> cases;
    for (const EQrKind kind : {EQrKind::Numeric, EQrKind::Alphanumeric, EQrKind::Byte, EQrKind::Mixed})
        for (const int nVersion : {1, 10, 40})
            for (int nLevel = 0; nLevel < 4; ++nLevel)
                cases.push_back({QrLongestFitting(qr, kind, nVersion, nLevel), nLevel, nVersion});
    return cases;
}

// "漢字" in Shift JIS, one Kanji segment.
const QByteArray KANJI("\x8a\xbf\x8e\x9a");

// The checking tools are test dependencies (scripts/deps.sh); a missing one fails the test.
QByteArray RunTool(const QString& program, const QStringList& arguments, const QByteArray& input = {})
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(30000)) {
        ADD_FAILURE() << program.toStdString() << " does not start; scripts/deps.sh installs it";
        return {};
    }
    process.write(input);
    // The script reads standard input until it ends; left open, it would wait for more and run
    // into the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(100000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        process.kill();
        // kill() returns at once; this wait lets the process end before its QProcess is destroyed.
        process.waitForFinished();
        return {};
    }
    EXPECT_EQ(process.exitCode(), 0) << program.toStdString() << ": "
                                     << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// 3 pixels a module, with the standard's quiet zone of 4 modules.
void WritePgm(const CCQR_Encode& qr, const QString& path)
{
    constexpr int SCALE = 3;
    constexpr int QUIET = 4;
    // Version 1 has 21 modules a side, so the image is (21 + 8) * 3 = 87 pixels wide and module
    // (0, 0) starts at index 12 * 87 + 12 = 1056.
    const int nWidth = (qr.m_nSymbleSize + 2 * QUIET) * SCALE;
    QByteArray pixels(nWidth * nWidth, char(255));
    for (int x = 0; x < qr.m_nSymbleSize; ++x)
        for (int y = 0; y < qr.m_nSymbleSize; ++y)
            if (qr.m_byModuleData[x][y])
                for (int dy = 0; dy < SCALE; ++dy)
                    for (int dx = 0; dx < SCALE; ++dx)
                        pixels[((y + QUIET) * SCALE + dy) * nWidth + (x + QUIET) * SCALE + dx] = 0;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("P5 ") + QByteArray::number(nWidth) + ' ' + QByteArray::number(nWidth) + " 255\n");
    file.write(pixels);
}

TEST(QrReference, ZbarReadsEverySymbolBack)
{
    auto qr = std::make_unique<CCQR_Encode>();
    std::vector<SSymbolCase> cases = SymbolCases(*qr);
    cases.push_back({KANJI, 1, 0});
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("symbol.pgm");
    for (const SSymbolCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.nVersion << " level " << c.nLevel << ": "
                                        << c.source.left(40).toStdString());
        // The mask is left open with -1, since zbar reads it from the symbol itself.
        ASSERT_TRUE(qr->EncodeData(c.nLevel, c.nVersion, false, -1, c.source.constData(), c.source.size()));
        WritePgm(*qr, path);
        // The first -S option turns every symbology off and the second turns QR on again, so their
        // order matters.
        const QByteArray read = RunTool("zbarimg", {"--raw", "-q", "-Sdisable", "-Sqrcode.enable", path});
        // zbar hands Kanji back as UTF-8.
        const QByteArray expected = c.source == KANJI ? QByteArray("漢字") : c.source;
        EXPECT_EQ(read.toStdString(), (expected + '\n').toStdString());
    }
}

// Builds segno's symbol from the same segments, version and mask. segno 1.4 adds a spare zero byte
// to a stream that already ends on a byte boundary; the script pads as the standard says.
const char* const SEGNO_SCRIPT = R"(
import sys
import segno
from segno import consts, encoder
pad = encoder.write_padding_bits
encoder.write_padding_bits = lambda buff, version, length: pad(buff, version, length) if length % 8 else None
modes = [consts.MODE_NUMERIC, consts.MODE_ALPHANUMERIC, consts.MODE_BYTE, consts.MODE_KANJI]
for line in sys.stdin:
    level, version, mask, *segments = line.split()
    parts = [(bytes.fromhex(data), modes[int(mode)]) for mode, data in (s.split(':') for s in segments)]
    qr = segno.make(parts, error='LMQH'[int(level)], version=int(version), mask=int(mask),
                    boost_error=False, micro=False)
    print(''.join(''.join(str(bit) for bit in row) for row in qr.matrix))
)";

TEST(QrReference, MatchesSegnoModuleForModule)
{
    auto qr = std::make_unique<CCQR_Encode>();
    std::vector<SSymbolCase> cases = SymbolCases(*qr);
    cases.push_back({KANJI + "0123456789" + KANJI, 2, 2});
    QByteArray requests;
    std::vector<std::string> symbols;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const SSymbolCase& c = cases[i];
        // Steps through masks 0 to 7, so the 49 cases use each at least six times.
        const int nMask = static_cast<int>(i % 8);
        ASSERT_TRUE(
            qr->EncodeData(c.nLevel, c.nVersion, false, nMask, c.source.constData(), c.source.size()));
        ASSERT_EQ(qr->m_nMaskingNo, nMask);
        requests += QByteArray::number(c.nLevel) + ' ' + QByteArray::number(qr->m_nVersion) + ' ' +
                    QByteArray::number(nMask);
        int nOffset = 0;
        // Each segment goes out as mode:hex, the mode being an index into the script's modes list.
        // Block lengths count source bytes, so lengths 4, 10 and 4 cut the source at 0, 4 and 14.
        // Hex keeps spaces, colons and newlines in the data from being taken for separators.
        for (int b = 0; b < qr->m_ncDataBlock; ++b) {
            requests += ' ' + QByteArray::number(qr->m_byBlockMode[b]) + ':' +
                        c.source.mid(nOffset, qr->m_nBlockLength[b]).toHex();
            nOffset += qr->m_nBlockLength[b];
        }
        requests += '\n';
        std::string rows;
        // Row by row, as the script prints segno's matrix, although the encoder stores columns
        // first.
        for (int y = 0; y < qr->m_nSymbleSize; ++y)
            for (int x = 0; x < qr->m_nSymbleSize; ++x)
                rows += qr->m_byModuleData[x][y] ? '1' : '0';
        symbols.push_back(rows);
    }

    const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    const QList<QByteArray> references = RunTool(python, {"-c", SEGNO_SCRIPT}, requests).split('\n');
    // The final newline leaves an empty last piece, hence "at least". After a failed run there is
    // a single empty piece, and this stops the test before the loop indexes past it.
    ASSERT_GE(references.size(), static_cast<qsizetype>(symbols.size()));
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "version " << cases[i].nVersion << " level " << cases[i].nLevel
                                        << ": " << cases[i].source.left(40).toStdString());
        EXPECT_EQ(references[static_cast<qsizetype>(i)].toStdString(), symbols[i]);
    }
}

} // namespace
