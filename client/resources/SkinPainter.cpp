// Draws the default skin's pictures at build time, so the skin needs no binary files in the tree.
// Usage: SkinPainter <skin folder> <kit image folder>
#include "ConfigPanelPictures.h"
#include "DecoderPictures.h"
#include "FacePictures.h"
#include "LivePictures.h"
#include "MapPictures.h"
#include "PlaybackPictures.h"
#include "RecordPlanPictures.h"
#include "SkinCanvas.h"
#include "TreePictures.h"
#include "UserTourPictures.h"
#include "VideoWindowPictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <QtMath>

#include <cstdio>

namespace {
// The default skin's dark accent, the same as in its skin.xml.
const QColor kAccentDark(0x1c, 0x5f, 0xc0);
// The sunken inside of check boxes and radio buttons.
const QColor kWell(0x16, 0x1a, 0x20);
// The lit centre of a camera's lens.
const QColor kLensLight(0x9c, 0xc8, 0xff);

constexpr int kSpinnerSize = 124;
// Both the number of dots in the ring and the number of frames: each frame moves the head on by
// one dot, so the loop closes without a jump.
constexpr int kSpinnerFrames = 12;
// GIF delays count hundredths of a second, so twelve frames of 8 make a turn of 0.96 seconds.
constexpr int kSpinnerDelayCs = 8;
// Tied to GifWriter, which announces a table of 16 colours and a code size of 4 bits. Another
// value here would no longer match the bytes it writes.
constexpr int kGifLevels = 16;

// The gradient runs from the top edge of r to its bottom edge. The painter is left without a pen
// and with the gradient as its brush, so a caller must set its own before the next shape.
void roundedPlate(QPainter& p, const QRectF& r, qreal radius, const QColor& top, const QColor& bottom)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, top);
    g.setColorAt(1, bottom);
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(r, radius, radius);
}

// The program's mark: a camera lens on a blue rounded plate.
void drawMark(QPainter& p, const QRectF& r)
{
    // Every measure below is a share of the width, so the mark scales freely, but r has to be
    // square. With a width of 60 the ring has a radius of 16.2 and a stroke of 4.8, and the lens a
    // radius of 10.2, which leaves a gap of 3.6 between them.
    const qreal s = r.width();
    roundedPlate(p, r, s * 0.22, kAccent.lighter(115), kAccentDark);
    const QPointF c = r.center();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, s * 0.08));
    p.drawEllipse(c, s * 0.27, s * 0.27);
    // The third argument is the focal point: set up and to the left of the centre, it puts the
    // brightest spot off the middle, on the same side as the white glint.
    QRadialGradient lens(c, s * 0.17, c - QPointF(s * 0.05, s * 0.05));
    lens.setColorAt(0, kLensLight);
    lens.setColorAt(1, QColor(0x0b, 0x2a, 0x5c));
    p.setPen(Qt::NoPen);
    p.setBrush(lens);
    p.drawEllipse(c, s * 0.17, s * 0.17);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(c - QPointF(s * 0.07, s * 0.07), s * 0.045, s * 0.045);
    p.setBrush(QColor(0x7d, 0xf0, 0x9a));
    p.drawEllipse(QPointF(r.right() - s * 0.2, r.top() + s * 0.2), s * 0.055, s * 0.055);
}

// The mark fills 60 of every 64 pixels, at the sizes the desktop's icon theme asks for.
QImage appIcon(int size)
{
    // Size 64 gives a margin of 2 and a mark of 60; size 256 gives 8 and 240. Keeping the margin a
    // fraction lets small sizes hold the same proportions.
    const qreal margin = size / 32.0;
    return painted(size, size, [&](QPainter& p) {
        drawMark(p, QRectF(margin, margin, size - 2 * margin, size - 2 * margin));
    });
}

QImage logo()
{
    return painted(200, 48, [](QPainter& p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        drawMark(p, QRectF(4, 4, 40, 40));
        // Drawing text needs the QGuiApplication that main creates first. If this font is not
        // installed Qt picks another, and the width of the name may change.
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(28);
        font.setBold(true);
        p.setFont(font);
        p.setPen(kLight);
        p.drawText(QRectF(54, 0, 146, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvi"));
    });
}

// Three cameras stacked: a group of devices in the tree.
QImage groupIcon()
{
    return painted(20, 20, [](QPainter& p) {
        roundedPlate(p, QRectF(1.5, 4.5, 17, 12), 2.5, kGold, QColor(0xd9, 0x9a, 0x1e));
        p.setBrush(QColor(0xf7, 0xd8, 0x7c));
        // The lighter tab overlaps the plate by two pixels, from 4.5 to 6.5, so no seam shows.
        // roundedPlate has already switched the pen off.
        p.drawRoundedRect(QRectF(1.5, 2.5, 7, 4), 1.5, 1.5);
        p.setBrush(kPanel);
        p.drawEllipse(QPointF(10, 11), 3.2, 3.2);
        p.setBrush(kLensLight);
        p.drawEllipse(QPointF(10, 11), 1.6, 1.6);
    });
}

// A painter's palette: the skin switch.
QImage skinButton()
{
    return painted(24, 24, [](QPainter& p) {
        QPainterPath palette;
        palette.addEllipse(QRectF(2, 3, 20, 18));
        QPainterPath hole;
        hole.addEllipse(QRectF(13, 13, 5, 5));
        p.setPen(QPen(kLight.darker(140), 1));
        p.setBrush(kLight);
        // Subtracting the path makes a real opening in the palette, through which the background
        // shows, where a disc painted on top would need a fixed colour.
        p.drawPath(palette.subtracted(hole));
        const QColor dots[] = {kDanger, kGold, kGo, kAccent};
        const QPointF at[] = {{7, 9}, {11.5, 6.5}, {16.5, 8}, {6.8, 14.5}};
        p.setPen(Qt::NoPen);
        // The loop pairs dots and at by index, and its bound is written out, so a new dot needs an
        // entry in both arrays and a higher bound.
        for (int i = 0; i < 4; ++i) {
            p.setBrush(dots[i]);
            p.drawEllipse(at[i], 2.2, 2.2);
        }
    });
}

QImage closeButton()
{
    // The inset counts from the disc's bounds: 1 + 5.5 to 19 - 5.5 puts the cross between 6.5 and
    // 13.5.
    return painted(20, 20, [](QPainter& p) { crossedDisc(p, QRectF(1, 1, 18, 18), kDanger, 5.5, 2.2); });
}

QImage clearText()
{
    return painted(16, 16, [](QPainter& p) { crossedDisc(p, QRectF(1, 1, 14, 14), kMuted, 4.3, 1.8); });
}

QImage checkBox(bool checked)
{
    return painted(16, 16, [&](QPainter& p) {
        if (checked) {
            // The checked plate has no rim and covers 1 to 15. The unchecked box is half a pixel
            // smaller on each side, but its 1.2 pixel rim brings it to nearly the same size, so
            // the box keeps its place when toggled.
            roundedPlate(p, QRectF(1, 1, 14, 14), 3, kAccent.lighter(110), kAccentDark);
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            p.drawPolyline(QPolygonF({{4.2, 8.3}, {7, 11}, {12, 5.2}}));
        } else {
            p.setPen(QPen(kMuted, 1.2));
            p.setBrush(kWell);
            p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        }
    });
}

// A box that cannot be changed: a greyed plate, with the tick when it is ticked.
QImage lockedCheckBox(bool checked)
{
    return painted(16, 16, [&](QPainter& p) {
        p.setPen(QPen(kMuted.darker(150), 1.2));
        p.setBrush(QColor(0x3a, 0x43, 0x50));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
        if (checked) {
            p.setPen(QPen(kMuted, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.setBrush(Qt::NoBrush);
            // The same points as the tick in checkBox, so the tick stays put when a box is locked.
            p.drawPolyline(QPolygonF({{4.2, 8.3}, {7, 11}, {12, 5.2}}));
        }
    });
}

// A box of which some parts are ticked: the ticked plate with a bar.
QImage partlyChecked()
{
    return painted(16, 16, [](QPainter& p) {
        roundedPlate(p, QRectF(1, 1, 14, 14), 3, kAccent.lighter(110), kAccentDark);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(4.5, 8), QPointF(11.5, 8));
    });
}

QImage radioButton(bool checked)
{
    return painted(16, 16, [&](QPainter& p) {
        // The rim colour also tells the state, with the dark accent when checked, while the well
        // inside stays the same for both.
        p.setPen(QPen(checked ? kAccentDark : kMuted, 1.2));
        p.setBrush(kWell);
        p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        if (checked) {
            p.setPen(Qt::NoPen);
            p.setBrush(kAccent.lighter(110));
            p.drawEllipse(QRectF(4.5, 4.5, 7, 7));
        }
    });
}

QImage arrowDown()
{
    return painted(12, 12, [](QPainter& p) {
        p.setPen(QPen(kLight, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{2.5, 4.5}, {6, 8}, {9.5, 4.5}}));
    });
}

QImage arrowUp()
{
    // The flags are horizontal, then vertical: flipping top to bottom turns the down chevron over,
    // so the two arrows keep one shape and a change to arrowDown reaches both.
    return arrowDown().mirrored(false, true);
}

// The arrow of a shrunk edge strip: a chevron pointing left on a rounded plate.
QImage edgeArrow()
{
    return painted(12, 48, [](QPainter& p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x3a, 0x42, 0x50));
        p.drawRoundedRect(QRectF(0.5, 0.5, 11, 47), 3, 3);
        p.setPen(QPen(kLight, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({{7.5, 18}, {3.5, 24}, {7.5, 30}}));
    });
}

// One spinner frame: twelve dots, the head bright and the tail fading, as white with alpha.
QImage spinnerFrame(int frame)
{
    return painted(kSpinnerSize, kSpinnerSize, [&](QPainter& p) {
        p.setPen(Qt::NoPen);
        const QPointF c(kSpinnerSize / 2.0, kSpinnerSize / 2.0);
        for (int i = 0; i < kSpinnerFrames; ++i) {
            // How many frames ago the head stood on dot i. Adding kSpinnerFrames keeps the
            // remainder from going negative: in frame 3, dot 3 has age 0, dot 2 age 1 and dot 4
            // age 11.
            const int age = (frame - i + kSpinnerFrames) % kSpinnerFrames;
            // Dot 0 stands at twelve o'clock, thanks to the quarter turn taken off, and the dots
            // go clockwise because y runs downwards.
            const qreal angle = 2 * M_PI * i / kSpinnerFrames - M_PI / 2;
            // Age 0 gives full strength, and age 11 gives 1 - 11 / 12 * 0.85, about 0.22 or an
            // alpha of 56, so the end of the tail stays faintly visible.
            const qreal strength = 1.0 - age / qreal(kSpinnerFrames) * 0.85;
            p.setBrush(QColor(255, 255, 255, qRound(255 * strength)));
            p.drawEllipse(c + QPointF(std::cos(angle), std::sin(angle)) * 44, 8.5, 8.5);
        }
    });
}

// Builds an animated GIF in memory by appending to a byte array owned by the caller, which must
// outlive the writer. The calls go in the order of the format: header once, frame for each
// picture, trailer last. Within frame, code packs five-bit codes into bytes, byte gathers those
// into blocks, and flushBlock moves each block into the output. Nothing here checks sizes or
// order, so the caller has to keep the rules noted at the methods.
class GifWriter
{
public:
    explicit GifWriter(QByteArray& out) : m_out(out) {}

    // The palette must hold exactly 16 colours, because the flag byte below promises 48 bytes of
    // table. A shorter list would make a reader take the bytes that follow as colours.
    void header(int w, int h, const QList<QColor>& palette)
    {
        m_out.append("GIF89a");
        word(w);
        word(h);
        m_out.append(char(0xF3)); // global table of 16 colours, 8 bits per primary
        m_out.append(char(0));
        m_out.append(char(0));
        for (const QColor& c : palette) {
            m_out.append(char(c.red()));
            m_out.append(char(c.green()));
            m_out.append(char(c.blue()));
        }
        // The length is passed because the bytes include zeros, which would end a plain C string
        // early: 3 lead bytes, 11 of name and 5 of data make 19. The loop count of 0 means repeat
        // for ever.
        m_out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }

    // Index 0 is transparent. Codes are written as literals with a clear code every few pixels,
    // so the code width never grows: larger than real LZW, but simple and valid.
    void frame(int w, int h, const QByteArray& indices, int delayCs)
    {
        m_out.append("\x21\xF9\x04\x09", 4); // restore to background, transparent index given
        // After the delay come the transparent index, 0, and the byte that ends this extension;
        // then 0x2C opens the image itself, placed at (0, 0) with no colour table of its own.
        word(delayCs);
        m_out.append(char(0));
        m_out.append(char(0));
        m_out.append(char(0x2C));
        word(0);
        word(0);
        word(w);
        word(h);
        m_out.append(char(0));
        m_out.append(char(4)); // minimum code size for 16 colours

        // With a minimum code size of 4, colours take the codes 0 to 15, clear is 16 and end is
        // 17, and codes start out 5 bits wide. An index above 15 would be read as one of the
        // control codes.
        constexpr int kClear = 16;
        constexpr int kEnd = 17;
        // A reader adds a table entry for each literal after the first, starting at 18. Twelve
        // literals add eleven entries, up to 28, so the table stays below 32 and the reader keeps
        // to 5 bits. A much larger number would make it switch to 6 while code still writes 5.
        constexpr int kLiteralsPerClear = 12;
        // Each frame is a bit stream of its own, so nothing may carry over from the last one; the
        // leading clear code gives the reader an empty table.
        m_bits = 0;
        m_bitCount = 0;
        m_block.clear();
        code(kClear);
        int literals = 0;
        for (char index : indices) {
            // The cast stops a char with its top bit set from turning into a negative code.
            code(uchar(index));
            if (++literals == kLiteralsPerClear) {
                code(kClear);
                literals = 0;
            }
        }
        code(kEnd);
        // Bits still waiting after the end code are fewer than eight; they go out as one last
        // byte, with zeros above them.
        if (m_bitCount > 0)
            byte(char(m_bits & 0xFF));
        flushBlock();
        // A block of length zero ends the image data, so it has to come after the last real block
        // has been flushed.
        m_out.append(char(0));
    }

    void trailer() { m_out.append(char(0x3B)); }

private:
    // GIF stores numbers low byte first: 124 becomes 7C 00 and 300 becomes 2C 01.
    void word(int v)
    {
        m_out.append(char(v & 0xFF));
        m_out.append(char((v >> 8) & 0xFF));
    }
    void code(int c)
    {
        // New bits go above those still waiting, so the lowest bit is the first. A clear code 16
        // followed by the literal 3 makes 16 + 3 * 32 = 112: the byte 0x70 goes out and two zero
        // bits wait. At most 7 + 5 = 12 bits are held, well within the 32.
        m_bits |= uint32_t(c) << m_bitCount;
        m_bitCount += 5;
        while (m_bitCount >= 8) {
            byte(char(m_bits & 0xFF));
            m_bits >>= 8;
            m_bitCount -= 8;
        }
    }
    void byte(char b)
    {
        m_block.append(b);
        // A block's length is stored in a single byte, so 255 is the most it may hold.
        if (m_block.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
        // An empty block must not be written: its length of zero would be taken as the end of the
        // image data.
        if (m_block.isEmpty())
            return;
        m_out.append(char(m_block.size()));
        m_out.append(m_block);
        m_block.clear();
    }

    QByteArray& m_out;
    QByteArray m_block;
    uint32_t m_bits = 0;
    int m_bitCount = 0;
};

bool writeGif(const QByteArray& gif, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A short write counts as a failure too, as write returns the number of bytes it took.
    if (!file.open(QIODevice::WriteOnly) || file.write(gif) != gif.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The waiting picture: the spinner in accent shades, blended towards the panel colour at the edges.
bool writeSpinner(const QString& path)
{
    // Index 0 is the panel colour and also the transparent index. The 15 entries added below go in
    // even steps towards the accent, with t = i / 15, so index 15 is the pure accent.
    QList<QColor> palette{kPanel};
    for (int i = 1; i < kGifLevels; ++i) {
        const qreal t = i / qreal(kGifLevels - 1);
        palette.append(QColor::fromRgbF(kPanel.redF() + (kAccent.redF() - kPanel.redF()) * t,
                                        kPanel.greenF() + (kAccent.greenF() - kPanel.greenF()) * t,
                                        kPanel.blueF() + (kAccent.blueF() - kPanel.blueF()) * t));
    }
    QByteArray gif;
    GifWriter writer(gif);
    writer.header(kSpinnerSize, kSpinnerSize, palette);
    for (int f = 0; f < kSpinnerFrames; ++f) {
        const QImage image = spinnerFrame(f).convertToFormat(QImage::Format_ARGB32);
        QByteArray indices;
        indices.reserve(kSpinnerSize * kSpinnerSize);
        for (int y = 0; y < kSpinnerSize; ++y) {
            for (int x = 0; x < kSpinnerSize; ++x) {
                // GIF has no partial transparency, so alpha becomes a palette shade instead: 255
                // gives 15, 56 gives 3, and 0 gives the transparent index. The dots are plain
                // white, so their alpha alone carries the picture.
                const int level = qRound(qAlpha(image.pixel(x, y)) / 255.0 * (kGifLevels - 1));
                indices.append(char(level));
            }
        }
        writer.frame(kSpinnerSize, kSpinnerSize, indices, kSpinnerDelayCs);
    }
    writer.trailer();
    return writeGif(gif, path);
}

// A function's glyph, drawn in white into the square r: the tab icons and the home page buttons.
void drawGlyph(QPainter& p, const QString& name, const QRectF& r)
{
    const qreal s = r.width();
    // at and box turn fractions of the unit square into places inside r, so one set of numbers
    // serves the tab icons and the home page buttons alike.
    const auto at = [&](qreal x, qreal y) { return QPointF(r.left() + x * s, r.top() + y * s); };
    const auto box = [&](qreal x, qreal y, qreal w, qreal h) {
        return QRectF(r.left() + x * s, r.top() + y * s, w * s, h * s);
    };
    // The line width follows the size too: 3.2 pixels for a square of 40. This pen and an empty
    // brush are the starting state for every glyph, including those passed on to drawPanelGlyph.
    const QPen line(Qt::white, s * 0.08, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(line);
    p.setBrush(Qt::NoBrush);
    if (name == "Home") {
        p.drawPolyline(QPolygonF({at(0.12, 0.5), at(0.5, 0.15), at(0.88, 0.5)}));
        p.drawPolyline(QPolygonF({at(0.25, 0.42), at(0.25, 0.85), at(0.75, 0.85), at(0.75, 0.42)}));
        p.drawRect(box(0.43, 0.6, 0.14, 0.25));
    } else if (name == "Monitor") {
        p.drawRoundedRect(box(0.1, 0.18, 0.8, 0.52), s * 0.05, s * 0.05);
        p.drawLine(at(0.5, 0.18), at(0.5, 0.7));
        p.drawLine(at(0.1, 0.44), at(0.9, 0.44));
        p.drawLine(at(0.35, 0.85), at(0.65, 0.85));
    } else if (name == "DeviceManager") {
        for (int i = 0; i < 3; ++i) {
            p.drawRoundedRect(box(0.15, 0.14 + i * 0.25, 0.7, 0.18), s * 0.04, s * 0.04);
            p.drawPoint(at(0.28, 0.23 + i * 0.25));
        }
    } else if (name == "PlayBack") {
        p.drawEllipse(box(0.1, 0.1, 0.8, 0.8));
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({at(0.42, 0.33), at(0.68, 0.5), at(0.42, 0.67)}));
    } else if (name == "RecordSettings") {
        p.drawEllipse(box(0.1, 0.1, 0.8, 0.8));
        p.setBrush(kDanger);
        p.setPen(Qt::NoPen);
        p.drawEllipse(box(0.32, 0.32, 0.36, 0.36));
    } else if (name == "Log") {
        p.drawRoundedRect(box(0.18, 0.1, 0.64, 0.8), s * 0.06, s * 0.06);
        for (int i = 0; i < 3; ++i)
            p.drawLine(at(0.32, 0.32 + i * 0.17), at(0.68, 0.32 + i * 0.17));
    } else if (name == "AlarmInfo" || name == "AlarmConfig") {
        QPainterPath bell(at(0.22, 0.72));
        bell.cubicTo(at(0.3, 0.6), at(0.24, 0.2), at(0.5, 0.18));
        bell.cubicTo(at(0.76, 0.2), at(0.7, 0.6), at(0.78, 0.72));
        bell.closeSubpath();
        p.drawPath(bell);
        p.drawLine(at(0.42, 0.86), at(0.58, 0.86));
        if (name == "AlarmConfig") {
            p.setPen(QPen(kAccent.lighter(150), s * 0.07, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(at(0.62, 0.9), at(0.92, 0.6));
        }
    } else if (name == "DeviceConfig" || name == "SystemConfig") {
        if (name == "DeviceConfig") {
            p.drawEllipse(box(0.3, 0.3, 0.4, 0.4));
            for (int i = 0; i < 8; ++i) {
                const qreal a = i * M_PI / 4;
                // The spokes run from 0.28 to 0.4 of the square around a ring of radius 0.2, so a
                // small gap stays between ring and spokes.
                p.drawLine(at(0.5 + 0.28 * std::cos(a), 0.5 + 0.28 * std::sin(a)),
                           at(0.5 + 0.4 * std::cos(a), 0.5 + 0.4 * std::sin(a)));
            }
        } else {
            for (int i = 0; i < 3; ++i) {
                const qreal y = 0.25 + i * 0.25;
                p.drawLine(at(0.12, y), at(0.88, y));
                p.setBrush(kAccent);
                // The knobs step from 0.3 to 0.5 to 0.7 going down the three lines, and their fill
                // hides the line beneath.
                p.drawEllipse(at(0.3 + i * 0.2, y), s * 0.08, s * 0.08);
                p.setBrush(Qt::NoBrush);
            }
        }
    } else if (name == "TourConfig") {
        p.drawArc(box(0.15, 0.15, 0.7, 0.7), 30 * 16, 280 * 16);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({at(0.86, 0.22), at(0.88, 0.44), at(0.68, 0.36)}));
    } else if (name == "UserManager") {
        p.drawEllipse(box(0.35, 0.12, 0.3, 0.3));
        // Just the upper half of this ellipse is drawn, from y = 0.5 down to its middle at 0.85,
        // so the box may reach past the square without anything being painted there.
        p.drawArc(box(0.18, 0.5, 0.64, 0.7), 0, 180 * 16);
    } else if (name == "Map") {
        QPainterPath pin(at(0.5, 0.9));
        pin.cubicTo(at(0.2, 0.55), at(0.2, 0.12), at(0.5, 0.12));
        pin.cubicTo(at(0.8, 0.12), at(0.8, 0.55), at(0.5, 0.9));
        p.drawPath(pin);
        p.drawEllipse(box(0.42, 0.3, 0.16, 0.16));
    } else if (name == "decoder" || name == "Decoder") {
        p.drawRect(box(0.12, 0.18, 0.76, 0.56));
        p.drawLine(at(0.12, 0.46), at(0.88, 0.46));
        p.drawLine(at(0.37, 0.18), at(0.37, 0.74));
        p.drawLine(at(0.63, 0.18), at(0.63, 0.74));
        p.drawLine(at(0.5, 0.74), at(0.5, 0.88));
    } else if (name == "Backup") {
        p.drawEllipse(box(0.15, 0.12, 0.7, 0.2));
        p.drawLine(at(0.15, 0.22), at(0.15, 0.78));
        p.drawLine(at(0.85, 0.22), at(0.85, 0.78));
        // Half arcs from 180 to 360 degrees draw the front edge alone. The lower one has its
        // middle at 0.68 + 0.1 = 0.78, just where the two side lines end.
        p.drawArc(box(0.15, 0.68, 0.7, 0.2), 180 * 16, 180 * 16);
        p.drawArc(box(0.15, 0.42, 0.7, 0.2), 180 * 16, 180 * 16);
    } else if (name == "RecordPlan") {
        p.drawRoundedRect(box(0.12, 0.2, 0.76, 0.66), s * 0.06, s * 0.06);
        p.drawLine(at(0.12, 0.38), at(0.88, 0.38));
        p.drawLine(at(0.32, 0.12), at(0.32, 0.26));
        p.drawLine(at(0.68, 0.12), at(0.68, 0.26));
        p.setBrush(kDanger);
        p.setPen(Qt::NoPen);
        p.drawEllipse(box(0.4, 0.48, 0.2, 0.2));
    } else if (name == "BatchUpgrade") {
        p.drawLine(at(0.5, 0.85), at(0.5, 0.2));
        p.drawPolyline(QPolygonF({at(0.25, 0.45), at(0.5, 0.2), at(0.75, 0.45)}));
        p.drawLine(at(0.15, 0.9), at(0.85, 0.9));
    } else {
        // Names without a branch here are left to drawPanelGlyph, which draws the names listed by
        // panelGlyphNames.
        drawPanelGlyph(p, name, r);
    }
}

// A name added here needs a branch in drawGlyph, or it falls through to drawPanelGlyph. "decoder"
// and "Decoder" share one drawing but are saved under both spellings.
const char* const kFunctionNames[] = {
    "Home",      "Monitor",      "DeviceManager", "PlayBack",   "RecordSettings", "Log",
    "AlarmInfo", "DeviceConfig", "AlarmConfig",   "TourConfig", "UserManager",    "SystemConfig",
    "Map",       "decoder",      "Decoder",       "Backup",     "BatchUpgrade",   "RecordPlan"};

QImage tabIcon(const QString& name)
{
    return painted(48, 48, [&](QPainter& p) { drawGlyph(p, name, QRectF(4, 4, 40, 40)); });
}

// A home page button: a plate with the glyph above the caption, which the button draws itself.
QImage homeButton(const QString& name, bool pressed)
{
    return painted(140, 100, [&](QPainter& p) {
        const QColor top = pressed ? kAccent : kPlate;
        const QColor bottom = pressed ? kAccentDark : QColor(0x25, 0x2c, 0x36);
        roundedPlate(p, QRectF(1, 1, 138, 98), 8, top, bottom);
        p.setPen(QPen(pressed ? kAccent.lighter(130) : kFrame, 1));
        // roundedPlate leaves its gradient as the brush, so without this line the rim's rectangle
        // would be filled with it again.
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(1.5, 1.5, 137, 97), 8, 8);
        // The square of 40 is centred across the button, 50 + 20 = 70 of 140, and ends at y = 52,
        // which leaves the lower part free for the caption.
        drawGlyph(p, name, QRectF(50, 12, 40, 40));
    });
}

// An unknown kind gives a transparent picture. The kinds are short internal names; the file names
// are set apart from them in paintMainWindowPictures.
QImage windowButton(const QString& kind)
{
    return painted(20, 20, [&](QPainter& p) {
        p.setPen(QPen(kLight, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        if (kind == "min") {
            p.drawLine(QPointF(5, 13), QPointF(15, 13));
        } else if (kind == "max") {
            p.drawRect(QRectF(5, 5, 10, 10));
        } else if (kind == "normal") {
            p.drawRect(QRectF(4.5, 7.5, 8, 8));
            p.drawPolyline(QPolygonF({{7.5, 4.5}, {15.5, 4.5}, {15.5, 12.5}}));
        } else if (kind == "down") {
            p.drawPolyline(QPolygonF({{5, 8}, {10, 13}, {15, 8}}));
        } else if (kind == "update") {
            p.setPen(Qt::NoPen);
            p.setBrush(kGo);
            p.drawEllipse(QRectF(1, 1, 18, 18));
            p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawLine(QPointF(10, 5), QPointF(10, 14));
            p.drawPolyline(QPolygonF({{6, 10}, {10, 14.5}, {14, 10}}));
        }
    });
}

// The top left of the main window and the login dialog: the mark and the name.
QImage topLogo(int height, const QColor& text)
{
    return painted(170, height, [&](QPainter& p) {
        p.setRenderHint(QPainter::TextAntialiasing);
        // For a height of 70 the mark is 42 pixels, set 14 from the left and the top, and the name
        // starts at 22 + 42 = 64 with 25 pixel letters. For 55 the mark is 33 and the letters 19.
        const qreal mark = height * 0.6;
        drawMark(p, QRectF(14, (height - mark) / 2, mark, mark));
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(int(height * 0.36));
        font.setBold(true);
        p.setFont(font);
        p.setPen(text);
        p.drawText(QRectF(22 + mark, 0, 170 - 22 - mark, height), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Korvi"));
    });
}

// The alarm tip's bell: still in the first frame, ringing in the others.
bool writeAlarmTip(const QString& path)
{
    constexpr int kSize = 40;
    const QList<QColor> palette{kPanel, kGold, kDanger};
    QByteArray gif;
    GifWriter writer(gif);
    QList<QColor> full = palette;
    // The header needs 16 colours while only three are used, so black fills the rest; no pixel
    // refers to those entries.
    while (full.size() < kGifLevels)
        full.append(Qt::black);
    writer.header(kSize, kSize, full);
    // The tilts are degrees, and the upright frame stands between the two swings, so the loop
    // moves left, middle, right, middle.
    const qreal tilts[] = {0, -14, 0, 14};
    for (qreal tilt : tilts) {
        QImage image(kSize, kSize, QImage::Format_ARGB32);
        // This image is made without painted, so antialiasing stays off. Edges then remain hard
        // and the pixels can be sorted into a few plain colours below.
        image.fill(Qt::transparent);
        QPainter p(&image);
        // Moving to (20, 6), turning and moving back makes the bell swing about its top, where it
        // would hang.
        p.translate(kSize / 2.0, 6);
        p.rotate(tilt);
        p.translate(-kSize / 2.0, -6);
        p.setPen(Qt::NoPen);
        p.setBrush(palette[1]);
        QPainterPath bell(QPointF(8, 30));
        bell.cubicTo(QPointF(12, 24), QPointF(9, 7), QPointF(20, 6));
        bell.cubicTo(QPointF(31, 7), QPointF(28, 24), QPointF(32, 30));
        bell.closeSubpath();
        p.drawPath(bell);
        p.setBrush(palette[2]);
        p.drawEllipse(QPointF(20, 33), 3.5, 3.5);
        // The painter is ended before the pixels are read, so the picture is complete and no
        // longer being painted on.
        p.end();
        QByteArray indices;
        for (int y = 0; y < kSize; ++y) {
            for (int x = 0; x < kSize; ++x) {
                const QRgb px = image.pixel(x, y);
                // Transparent, the yellow body or the red clapper.
                if (qAlpha(px) < 128)
                    indices.append(char(0));
                else
                    indices.append(char(qGreen(px) < 0x80 ? 2 : 1));
            }
        }
        // Twelve hundredths of a second for each of the four frames gives a swing of 0.48 seconds.
        writer.frame(kSize, kSize, indices, 12);
    }
    writer.trailer();
    return writeGif(gif, path);
}

bool paintMainWindowPictures(const QString& skin)
{
    bool ok = true;
    // The panel names come from the code that draws their glyphs, the rest from kFunctionNames.
    // Each name then yields three files: the tab icon and the home button at rest and pressed.
    QStringList names = panelGlyphNames();
    for (const char* name : kFunctionNames)
        names << QLatin1String(name);
    for (const QString& name : names) {
        const QString base = skin + "/buttons/" + name;
        ok = ok && save(tabIcon(name), base + ".png") &&
             save(homeButton(name, false), base + "_normal.png") &&
             save(homeButton(name, true), base + "_press.png");
    }
    return ok && save(windowButton("min"), skin + "/buttons/sys_min.png") &&
           save(windowButton("max"), skin + "/buttons/sys_max.png") &&
           save(windowButton("normal"), skin + "/buttons/sys_normal.png") &&
           save(windowButton("down"), skin + "/buttons/arrowdown.png") &&
           save(windowButton("update"), skin + "/buttons/update.png") &&
           save(topLogo(70, kLight), skin + "/logos/logo_top_main.png") &&
           save(topLogo(55, Qt::white), skin + "/logos/logo_top_login.png") &&
           writeAlarmTip(skin + "/image/alarmtip.gif");
}
} // namespace

int main(int argc, char* argv[])
{
    // Comes before the argument check and the painting: Qt takes its own options out of argc and
    // argv here, and fonts cannot be used without it.
    QGuiApplication app(argc, argv);
    // The program name and three folders make 4. A wrong count returns 2, which a build can tell
    // from the 1 returned when a picture could not be written.
    if (argc != 4) {
        std::fprintf(stderr, "usage: SkinPainter <skin folder> <kit image folder> <face folder>\n");
        return 2;
    }
    const QString skin = QString::fromLocal8Bit(argv[1]);
    const QString kit = QString::fromLocal8Bit(argv[2]);
    // One && chain runs from left to right, so the first failure, reported on stderr by the
    // function that writes the file, skips all that follows and keeps what is already on disk. The
    // paths use both icon and icons, which are separate folders in the skin.
    const bool ok =
        save(appIcon(64), skin + "/icons/korvi.png") && save(appIcon(128), skin + "/icons/korvi-128.png") &&
        save(appIcon(256), skin + "/icons/korvi-256.png") && save(groupIcon(), skin + "/icons/Group.png") &&
        save(skinButton(), skin + "/buttons/skin.png") &&
        save(closeButton(), skin + "/buttons/sys_cls.png") && save(logo(), skin + "/logos/logo.png") &&
        save(checkBox(true), skin + "/icon/checkbox_checked.png") &&
        save(checkBox(false), skin + "/icon/checkbox_unchecked.png") &&
        save(partlyChecked(), skin + "/icon/checkbox_partial.png") &&
        save(lockedCheckBox(false), skin + "/icon/checkbox_unchecked_disabled.png") &&
        save(lockedCheckBox(true), skin + "/icon/checkbox_checked_disabled.png") &&
        save(radioButton(true), skin + "/icon/radio_checked.png") &&
        save(radioButton(false), skin + "/icon/radio_unchecked.png") &&
        save(arrowDown(), skin + "/icon/arrow_down.png") && save(arrowUp(), skin + "/icon/arrow_up.png") &&
        writeSpinner(skin + "/image/loading_124_124.gif") && save(clearText(), kit + "/cleartext.png") &&
        save(edgeArrow(), kit + "/arrow_left.png") && paintMainWindowPictures(skin) &&
        paintLiveViewPictures(skin) && paintMapPictures(skin, kit) && paintTreePictures(skin) &&
        paintPlaybackPictures(skin) && paintRecordPlanPictures(skin) && paintUserAndTourPictures(skin) &&
        paintFacePictures(skin, QString::fromLocal8Bit(argv[3])) && paintDecoderPictures(skin) &&
        paintVideoWindowPictures(skin, kit);
    return ok ? 0 : 1;
}
