#include "qdpreview_scale.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace qdpreview {

namespace {

// For each byte of a 1-bit row, its eight pixels as 0 or 1, most significant bit first.
struct BitExpansion
{
    uchar pixels[256][8];
    constexpr BitExpansion() : pixels{}
    {
        for (int v = 0; v < 256; ++v) {
            for (int b = 0; b < 8; ++b)
                pixels[v][b] = uchar((v >> (7 - b)) & 1);
        }
    }
};
constexpr BitExpansion Expansion;

// The source range [begin, end) that target cell i of n covers over a source of `length`.
void span(int i, int n, int length, int *begin, int *end)
{
    *begin = int(qint64(i) * length / n);
    *end = std::max(*begin + 1, int(qint64(i + 1) * length / n));
}

// Each target row sums the set pixels of the source rows and columns it covers, then maps the
// share of set pixels between the grey levels of the two colours.
QImage resampleMono(const QImage &src, QSize size)
{
    const int sw = src.width(), sh = src.height();
    const int dw = size.width(), dh = size.height();
    QImage out(dw, dh, QImage::Format_Grayscale8);
    if (out.isNull())
        return out;
    const QList<QRgb> colors = src.colorTable();
    const int grey0 = colors.size() > 0 ? qGray(colors[0]) : 255;
    const int grey1 = colors.size() > 1 ? qGray(colors[1]) : 0;

    const auto columns = static_cast<size_t>(dw);
    std::vector<int> x0(columns), x1(columns), ones(columns);
    for (int j = 0; j < dw; ++j)
        span(j, dw, sw, &x0[size_t(j)], &x1[size_t(j)]);
    const int rowBytes = (sw + 7) / 8;
    std::vector<uchar> pixels(size_t(rowBytes) * 8);
    // Fixed-point factors grey = grey0 + set * (grey1 - grey0) / covered pixels, per column and
    // per number of source rows covered (only a few distinct counts occur).
    std::vector<std::vector<int>> scales(size_t(sh / dh + 2));

    // The set pixels of each source column over the rows of a target row, then summed over the
    // columns of each target column: the per-pixel work is one add that the compiler vectorises.
    std::vector<quint16> columnOnes(size_t(rowBytes) * 8);
    for (int i = 0; i < dh; ++i) {
        int y0, y1;
        span(i, dh, sh, &y0, &y1);
        std::fill(columnOnes.begin(), columnOnes.end(), quint16(0));
        for (int y = y0; y < y1; ++y) {
            const uchar *row = src.constScanLine(y);
            for (int b = 0; b < rowBytes; ++b)
                std::memcpy(&pixels[size_t(b) * 8], Expansion.pixels[row[b]], 8);
            quint16 *sums = columnOnes.data();
            const uchar *bits = pixels.data();
            for (size_t x = 0, n = columnOnes.size(); x < n; ++x)
                sums[x] = quint16(sums[x] + bits[x]);
        }
        for (int j = 0; j < dw; ++j) {
            int sum = 0;
            for (int x = x0[size_t(j)]; x < x1[size_t(j)]; ++x)
                sum += columnOnes[size_t(x)];
            ones[size_t(j)] = sum;
        }
        const int rows = y1 - y0;
        std::vector<int> &scale = scales[size_t(rows)];
        if (scale.empty()) {
            scale.resize(columns);
            for (int j = 0; j < dw; ++j)
                scale[size_t(j)] = ((grey1 - grey0) * 65536) / ((x1[size_t(j)] - x0[size_t(j)]) * rows);
        }
        uchar *dst = out.scanLine(i);
        for (int j = 0; j < dw; ++j)
            dst[j] = uchar(grey0 + ((ones[size_t(j)] * scale[size_t(j)] + 32768) >> 16));
    }
    out.setDotsPerMeterX(src.dotsPerMeterX());
    out.setDotsPerMeterY(src.dotsPerMeterY());
    return out;
}

// A taller 1-bit page of the same width (a standard-resolution fax made square): each target
// row covers exactly one source row, so rows are copied and the page stays 1-bit.
QImage stretchMonoRows(const QImage &src, int height)
{
    QImage out(src.width(), height, QImage::Format_Mono);
    if (out.isNull())
        return out;
    out.setColorTable(src.colorTable());
    const auto bytes = size_t(std::min(src.bytesPerLine(), out.bytesPerLine()));
    for (int i = 0; i < height; ++i) {
        int y0, y1;
        span(i, height, src.height(), &y0, &y1);
        std::memcpy(out.scanLine(i), src.constScanLine(y0), bytes);
    }
    out.setDotsPerMeterX(src.dotsPerMeterX());
    out.setDotsPerMeterY(src.dotsPerMeterY());
    return out;
}

} // namespace

QImage boxResample(const QImage &image, QSize size)
{
    if (image.isNull() || size.isEmpty() || image.size() == size)
        return image;
    if (image.format() == QImage::Format_Mono) {
        if (size.width() == image.width() && size.height() > image.height())
            return stretchMonoRows(image, size.height());
        return resampleMono(image, size);
    }
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace qdpreview
