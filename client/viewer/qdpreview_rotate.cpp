#include "qdpreview_rotate.h"

#include <array>
#include <cstring>

namespace qdpreview {

namespace {

constexpr std::array<uchar, 256> makeMirrorTable()
{
    std::array<uchar, 256> table{};
    for (int i = 0; i < 256; ++i) {
        int m = 0;
        for (int b = 0; b < 8; ++b) {
            if (i & (1 << b))
                m |= 0x80 >> b;
        }
        table[size_t(i)] = uchar(m);
    }
    return table;
}
constexpr std::array<uchar, 256> Mirror = makeMirrorTable();

// Reverses a row of 1 or 4-bit pixels. When the last pixel does not end on a byte boundary the
// mirrored row starts with the unused bits of the source's last byte, so it is shifted left by
// that many bits to put the first pixel back at the row's start.
void mirrorPackedRow(const uchar *s, uchar *d, int width, int bpp)
{
    const qint64 bits = qint64(width) * bpp;
    const qint64 bytes = (bits + 7) / 8;
    for (qint64 i = 0; i < bytes; ++i) {
        const uchar v = s[bytes - 1 - i];
        d[i] = bpp == 1 ? Mirror[v] : uchar((v << 4) | (v >> 4));
    }
    const int pad = int((8 - bits % 8) % 8);
    if (pad == 0)
        return;
    for (qint64 i = 0; i + 1 < bytes; ++i)
        d[i] = uchar((d[i] << pad) | (d[i + 1] >> (8 - pad)));
    d[bytes - 1] = uchar(d[bytes - 1] << pad);
}

template <int Group> void mirrorGroupRow(const uchar *s, uchar *d, int width)
{
    for (int x = 0; x < width; ++x)
        std::memcpy(d + qsizetype(x) * Group, s + qsizetype(width - 1 - x) * Group, Group);
}

} // namespace

bool rotateRows180(const uchar *src, uchar *dst, int width, int height, int bitsPerPixel,
                   qsizetype bytesPerLine)
{
    switch (bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32:
        break;
    default:
        return false;
    }
    for (int r = 0; r < height; ++r) {
        const uchar *s = src + qsizetype(height - 1 - r) * bytesPerLine;
        uchar *d = dst + qsizetype(r) * bytesPerLine;
        switch (bitsPerPixel) {
        case 8: mirrorGroupRow<1>(s, d, width); break;
        case 16: mirrorGroupRow<2>(s, d, width); break;
        case 24: mirrorGroupRow<3>(s, d, width); break;
        case 32: mirrorGroupRow<4>(s, d, width); break;
        default: mirrorPackedRow(s, d, width, bitsPerPixel);
        }
    }
    return true;
}

QImage rotate180(const QImage &image)
{
    if (image.isNull() || image.format() == QImage::Format_MonoLSB)
        return image;
    const int depth = image.depth();
    if (depth != 1 && depth != 8 && depth != 16 && depth != 24 && depth != 32)
        return image;
    QImage out(image.size(), image.format());
    if (out.isNull())
        return image;
    out.setColorTable(image.colorTable());
    out.setDotsPerMeterX(image.dotsPerMeterX());
    out.setDotsPerMeterY(image.dotsPerMeterY());
    rotateRows180(image.constBits(), out.bits(), image.width(), image.height(), depth,
                  image.bytesPerLine());
    return out;
}

} // namespace qdpreview
