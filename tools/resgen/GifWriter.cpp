#include "GifWriter.h"

#include <QHash>
#include <QVector>
#include <algorithm>
#include <climits>

namespace resgen {
namespace {

// Packs variable-width codes least significant bit first, as GIF's LZW stream wants them.
class BitPacker {
public:
    void put(unsigned code, int width)
    {
        buffer_ |= code << bits_;
        bits_ += width;
        while (bits_ >= 8) {
            bytes_.append(char(buffer_ & 0xff));
            buffer_ >>= 8;
            bits_ -= 8;
        }
    }
    QByteArray finish()
    {
        if (bits_ > 0) bytes_.append(char(buffer_ & 0xff));
        return bytes_;
    }

private:
    QByteArray bytes_;
    unsigned buffer_ = 0;
    int bits_ = 0;
};

void PutU16(QByteArray& out, int value)
{
    out.append(char(value & 0xff));
    out.append(char((value >> 8) & 0xff));
}

// The pixels as 9-bit literal codes with a clear code before the decoder's table would need
// 10-bit codes: valid LZW that every reader accepts, and small enough for a button.
QByteArray LzwLiterals(const QImage& indexed)
{
    constexpr unsigned kClear = 256, kEnd = 257;
    constexpr int kLiteralsPerClear = 250;
    BitPacker packer;
    int sinceClear = kLiteralsPerClear;
    for (int y = 0; y < indexed.height(); ++y) {
        const uchar* row = indexed.constScanLine(y);
        for (int x = 0; x < indexed.width(); ++x) {
            if (sinceClear == kLiteralsPerClear) {
                packer.put(kClear, 9);
                sinceClear = 0;
            }
            packer.put(row[x], 9);
            ++sinceClear;
        }
    }
    packer.put(kEnd, 9);
    return packer.finish();
}

// A palette of the picture's own most used colours: colours are grouped by their upper five
// bits per primary, the 256 largest groups give their average colour, and every pixel takes the
// nearest of those. Small pictures with soft gradients keep their look without dither noise.
QImage ToIndexed(const QImage& source)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB32);
    struct Group { qint64 r = 0, g = 0, b = 0, count = 0; int key = 0; };
    QHash<int, Group> groups;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb c = row[x];
            const int key = (qRed(c) >> 3) << 10 | (qGreen(c) >> 3) << 5 | (qBlue(c) >> 3);
            Group& group = groups[key];
            group.key = key;
            group.r += qRed(c);
            group.g += qGreen(c);
            group.b += qBlue(c);
            ++group.count;
        }
    }
    QVector<Group> largest(groups.begin(), groups.end());
    // Ties go by the colour group, so every run writes the same file.
    std::sort(largest.begin(), largest.end(), [](const Group& a, const Group& b) {
        return a.count != b.count ? a.count > b.count : a.key < b.key;
    });
    if (largest.size() > 256) largest.resize(256);
    QVector<QRgb> palette;
    for (const Group& g : largest)
        palette.append(qRgb(int(g.r / g.count), int(g.g / g.count), int(g.b / g.count)));

    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(palette);
    QHash<QRgb, int> nearest;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) {
            auto found = nearest.constFind(row[x]);
            if (found == nearest.constEnd()) {
                int best = 0, bestDistance = INT_MAX;
                for (int i = 0; i < palette.size(); ++i) {
                    const int dr = qRed(row[x]) - qRed(palette[i]), dg = qGreen(row[x]) - qGreen(palette[i]),
                              db = qBlue(row[x]) - qBlue(palette[i]);
                    const int distance = dr * dr + dg * dg + db * db;
                    if (distance < bestDistance) {
                        bestDistance = distance;
                        best = i;
                    }
                }
                found = nearest.insert(row[x], best);
            }
            out[x] = uchar(*found);
        }
    }
    return indexed;
}

} // namespace

QByteArray EncodeGif(const QImage& image)
{
    QImage indexed = ToIndexed(image);
    QVector<QRgb> colours = indexed.colorTable();
    colours.resize(256, qRgb(0, 0, 0));

    QByteArray out("GIF89a");
    PutU16(out, indexed.width());
    PutU16(out, indexed.height());
    out.append(char(0xF7)); // global colour table of 256 entries, 8 bits per primary
    out.append(char(0));    // background colour index
    out.append(char(0));    // square pixels
    for (QRgb c : colours) {
        out.append(char(qRed(c)));
        out.append(char(qGreen(c)));
        out.append(char(qBlue(c)));
    }
    out.append(char(0x2C)); // image descriptor
    PutU16(out, 0);
    PutU16(out, 0);
    PutU16(out, indexed.width());
    PutU16(out, indexed.height());
    out.append(char(0));    // no local table, not interlaced
    out.append(char(8));    // LZW minimum code size
    QByteArray data = LzwLiterals(indexed);
    for (int at = 0; at < data.size(); at += 255) {
        QByteArray block = data.mid(at, 255);
        out.append(char(block.size()));
        out.append(block);
    }
    out.append(char(0));    // end of the image data
    out.append(char(0x3B)); // trailer
    return out;
}

} // namespace resgen
