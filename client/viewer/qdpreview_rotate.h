// The viewer's half turn: row r of the result is row (height - 1 - r) of the source with the
// order of its pixels reversed, done on the raw scanline bytes in the raster's own pixel format.
#pragma once

#include <QImage>
#include <QtGlobal>

namespace qdpreview {

// Rotates `height` rows of `width` pixels from src into dst (separate buffers of
// `bytesPerLine` bytes per row). 1-bit rows (most significant bit first) have each byte mirrored
// bit by bit and the bytes in reverse order, 4-bit rows each byte's nibbles swapped and the bytes
// in reverse order; 8, 16, 24 and 32-bit rows have their 1, 2, 3 or 4-byte pixels in reverse
// order. False, and dst untouched, for any other depth.
bool rotateRows180(const uchar *src, uchar *dst, int width, int height, int bitsPerPixel,
                   qsizetype bytesPerLine);

// The rotated copy of an image of depth 1 (Format_Mono), 8, 16, 24 or 32; an image of any other
// format comes back unchanged.
QImage rotate180(const QImage &image);

} // namespace qdpreview
