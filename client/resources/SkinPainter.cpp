// Draws the default skin's pictures at build time, so the skin needs no binary files in the tree.
// Usage: SkinPainter <skin folder> <kit image folder>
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
// The default skin's accent and panel colours, the same as in its skin.xml.
const QColor kAccent(0x2f, 0x80, 0xed);
const QColor kAccentDark(0x1c, 0x5f, 0xc0);
const QColor kPanel(0x20, 0x25, 0x2d);
const QColor kLight(0xdf, 0xe6, 0xee);
const QColor kDanger(0xe0, 0x4f, 0x4f);

constexpr int kSpinnerSize = 124;
constexpr int kSpinnerFrames = 12;
constexpr int kSpinnerDelayCs = 8;
constexpr int kGifLevels = 16;

QImage canvas(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool save(const QImage& image, const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    if (!image.save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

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
    const qreal s = r.width();
    roundedPlate(p, r, s * 0.22, kAccent.lighter(115), kAccentDark);
    const QPointF c = r.center();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(Qt::white, s * 0.08));
    p.drawEllipse(c, s * 0.27, s * 0.27);
    QRadialGradient lens(c, s * 0.17, c - QPointF(s * 0.05, s * 0.05));
    lens.setColorAt(0, QColor(0x9c, 0xc8, 0xff));
    lens.setColorAt(1, QColor(0x0b, 0x2a, 0x5c));
    p.setPen(Qt::NoPen);
    p.setBrush(lens);
    p.drawEllipse(c, s * 0.17, s * 0.17);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(c - QPointF(s * 0.07, s * 0.07), s * 0.045, s * 0.045);
    p.setBrush(QColor(0x7d, 0xf0, 0x9a));
    p.drawEllipse(QPointF(r.right() - s * 0.2, r.top() + s * 0.2), s * 0.055, s * 0.055);
}

QImage appIcon()
{
    QImage image = canvas(64, 64);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    drawMark(p, QRectF(2, 2, 60, 60));
    return image;
}

QImage logo()
{
    QImage image = canvas(200, 48);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    drawMark(p, QRectF(4, 4, 40, 40));
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(28);
    font.setBold(true);
    p.setFont(font);
    p.setPen(kLight);
    p.drawText(QRectF(54, 0, 146, 48), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Korvi"));
    return image;
}

// Three cameras stacked: a group of devices in the tree.
QImage groupIcon()
{
    QImage image = canvas(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    roundedPlate(p, QRectF(1.5, 4.5, 17, 12), 2.5, QColor(0xf2, 0xc2, 0x4b), QColor(0xd9, 0x9a, 0x1e));
    p.setBrush(QColor(0xf7, 0xd8, 0x7c));
    p.drawRoundedRect(QRectF(1.5, 2.5, 7, 4), 1.5, 1.5);
    p.setBrush(kPanel);
    p.drawEllipse(QPointF(10, 11), 3.2, 3.2);
    p.setBrush(QColor(0x9c, 0xc8, 0xff));
    p.drawEllipse(QPointF(10, 11), 1.6, 1.6);
    return image;
}

// A painter's palette: the skin switch.
QImage skinButton()
{
    QImage image = canvas(24, 24);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath palette;
    palette.addEllipse(QRectF(2, 3, 20, 18));
    QPainterPath hole;
    hole.addEllipse(QRectF(13, 13, 5, 5));
    p.setPen(QPen(kLight.darker(140), 1));
    p.setBrush(kLight);
    p.drawPath(palette.subtracted(hole));
    const QColor dots[] = {kDanger, QColor(0xf2, 0xc2, 0x4b), QColor(0x3c, 0xc8, 0x6e), kAccent};
    const QPointF at[] = {{7, 9}, {11.5, 6.5}, {16.5, 8}, {6.8, 14.5}};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 4; ++i) {
        p.setBrush(dots[i]);
        p.drawEllipse(at[i], 2.2, 2.2);
    }
    return image;
}

QImage closeButton()
{
    QImage image = canvas(20, 20);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(kDanger);
    p.drawEllipse(QRectF(1, 1, 18, 18));
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(6.5, 6.5), QPointF(13.5, 13.5));
    p.drawLine(QPointF(13.5, 6.5), QPointF(6.5, 13.5));
    return image;
}

QImage clearText()
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x8a, 0x94, 0xa3));
    p.drawEllipse(QRectF(1, 1, 14, 14));
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.3, 5.3), QPointF(10.7, 10.7));
    p.drawLine(QPointF(10.7, 5.3), QPointF(5.3, 10.7));
    return image;
}

QImage checkBox(bool checked)
{
    QImage image = canvas(16, 16);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (checked) {
        roundedPlate(p, QRectF(1, 1, 14, 14), 3, kAccent.lighter(110), kAccentDark);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPolyline(QPolygonF({{4.2, 8.3}, {7, 11}, {12, 5.2}}));
    } else {
        p.setPen(QPen(QColor(0x8a, 0x94, 0xa3), 1.2));
        p.setBrush(QColor(0x16, 0x1a, 0x20));
        p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 3, 3);
    }
    return image;
}

QImage arrowDown()
{
    QImage image = canvas(12, 12);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kLight, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({{2.5, 4.5}, {6, 8}, {9.5, 4.5}}));
    return image;
}

// One spinner frame: twelve dots, the head bright and the tail fading, as white with alpha.
QImage spinnerFrame(int frame)
{
    QImage image = canvas(kSpinnerSize, kSpinnerSize);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF c(kSpinnerSize / 2.0, kSpinnerSize / 2.0);
    for (int i = 0; i < kSpinnerFrames; ++i) {
        const int age = (frame - i + kSpinnerFrames) % kSpinnerFrames;
        const qreal angle = 2 * M_PI * i / kSpinnerFrames - M_PI / 2;
        const qreal strength = 1.0 - age / qreal(kSpinnerFrames) * 0.85;
        p.setBrush(QColor(255, 255, 255, qRound(255 * strength)));
        p.drawEllipse(c + QPointF(std::cos(angle), std::sin(angle)) * 44, 8.5, 8.5);
    }
    return image;
}

class GifWriter
{
public:
    explicit GifWriter(QByteArray& out) : m_out(out) {}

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
        m_out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    }

    // Index 0 is transparent. Codes are written as literals with a clear code every few pixels,
    // so the code width never grows: larger than real LZW, but simple and valid.
    void frame(int w, int h, const QByteArray& indices, int delayCs)
    {
        m_out.append("\x21\xF9\x04\x09", 4); // restore to background, transparent index given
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

        constexpr int kClear = 16;
        constexpr int kEnd = 17;
        constexpr int kLiteralsPerClear = 12;
        m_bits = 0;
        m_bitCount = 0;
        m_block.clear();
        code(kClear);
        int literals = 0;
        for (char index : indices) {
            code(uchar(index));
            if (++literals == kLiteralsPerClear) {
                code(kClear);
                literals = 0;
            }
        }
        code(kEnd);
        if (m_bitCount > 0)
            byte(char(m_bits & 0xFF));
        flushBlock();
        m_out.append(char(0));
    }

    void trailer() { m_out.append(char(0x3B)); }

private:
    void word(int v)
    {
        m_out.append(char(v & 0xFF));
        m_out.append(char((v >> 8) & 0xFF));
    }
    void code(int c)
    {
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
        if (m_block.size() == 255)
            flushBlock();
    }
    void flushBlock()
    {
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

// The waiting picture: the spinner in accent shades, blended towards the panel colour at the edges.
bool writeSpinner(const QString& path)
{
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
                const int level = qRound(qAlpha(image.pixel(x, y)) / 255.0 * (kGifLevels - 1));
                indices.append(char(level));
            }
        }
        writer.frame(kSpinnerSize, kSpinnerSize, indices, kSpinnerDelayCs);
    }
    writer.trailer();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(gif) != gif.size()) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}
} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: SkinPainter <skin folder> <kit image folder>\n");
        return 2;
    }
    const QString skin = QString::fromLocal8Bit(argv[1]);
    const QString kit = QString::fromLocal8Bit(argv[2]);
    const bool ok =
        save(appIcon(), skin + "/icons/korvi.png") && save(groupIcon(), skin + "/icons/Group.png") &&
        save(skinButton(), skin + "/buttons/skin.png") &&
        save(closeButton(), skin + "/buttons/sys_cls.png") && save(logo(), skin + "/logos/logo.png") &&
        save(checkBox(true), skin + "/icon/checkbox_checked.png") &&
        save(checkBox(false), skin + "/icon/checkbox_unchecked.png") &&
        save(arrowDown(), skin + "/icon/arrow_down.png") &&
        writeSpinner(skin + "/image/loading_124_124.gif") && save(clearText(), kit + "/cleartext.png");
    return ok ? 0 : 1;
}
