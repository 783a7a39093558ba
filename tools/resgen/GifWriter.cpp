#include "GifWriter.h"

#include <QVector>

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

} // namespace

QByteArray EncodeGif(const QImage& image)
{
    QImage indexed = image.convertToFormat(QImage::Format_RGB32)
                         .convertToFormat(QImage::Format_Indexed8, Qt::DiffuseDither | Qt::PreferDither);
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
