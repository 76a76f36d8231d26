// Box-filter resampling of a page to its display size.
#pragma once

#include <QImage>
#include <QSize>

namespace qdpreview {

// The image resampled to `size` with a box filter: each target pixel is the average of the
// source pixels it covers (at least one). 1-bit pages are averaged straight from their bits into
// grey levels, which keeps a reduced fax page readable and fast (a 1-bit page only made taller
// stays 1-bit); other formats use Qt's area-averaging smooth scaling. The image itself when the
// size does not change.
QImage boxResample(const QImage &image, QSize size);

} // namespace qdpreview
