/*
 * Implements the viewer. load reads the whole file into m_data and decides by its content between
 * a TIFF and any other picture. A TIFF's pages are decoded one at a time by qdtiff as they are
 * shown; another picture is read once through QImageReader. render then scales m_source into the
 * scroll box by the display mode and the half turn, and sets which buttons work. Every change
 * (page step, rotation, mode, resize of the box) ends in render, and only a page step decodes
 * again. Mouse panning moves the box's scroll bars, and only in Scrolled mode.
 */
#include "qdpreview.h"

#include "qdpreview_canvas.h"
#include "qdpreview_glyphs.h"
#include "qdpreview_rotate.h"
#include "qdpreview_scale.h"
#include "tiffpages.h"
#include "uiservices.h"

#include <QBuffer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int BarHeight = 22;
constexpr int ButtonWidth = 33;
// Buttons are 33 wide and placed 34 apart, so the seventh ends at 237 and the page label starts
// after it at 244.
constexpr int LabelLeft = 244;

// Pages are kept in a format the half turn works on: 1-bit most significant bit first, or 8, 16,
// 24 or 32 bits per pixel.
QImage normalised(const QImage &image)
{
    // A null image passes through unchanged, so callers can still test for failure afterwards.
    if (image.isNull())
        return image;
    // Least-significant-bit-first monochrome is the one 1-bit layout that gets converted.
    if (image.format() == QImage::Format_MonoLSB)
        return image.convertToFormat(QImage::Format_Mono);
    switch (image.depth()) {
    case 1: case 8: case 16: case 24: case 32:
        return image;
    default:
        // Any other depth is widened or narrowed to 32 bits; for example, a 64-bit image with
        // alpha becomes premultiplied ARGB32.
        return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
    }
}

// A picture in another format than TIFF, recognised by its content; by its file name when the
// content tells nothing.
QImage readPicture(const QByteArray &data, const QString &path)
{
    QBuffer buffer;
    buffer.setData(data);
    // The bytes already read are decoded from memory, so the content decides the format first.
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QImage image = reader.read();
    if (image.isNull()) {
        // Reading by path lets QImageReader use the file's suffix; this reads the file from disk a
        // second time.
        QImageReader byName(path);
        image = byName.read();
    }
    return normalised(image);
}

} // namespace

TQDPreview::TQDPreview(QDUiServices &ui, QWidget *parent)
    : QWidget(parent)
    , m_ui(ui)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_box = new QScrollArea(this);
    m_box->setObjectName(QStringLiteral("scbImage"));
    m_box->setFrameShape(QFrame::NoFrame);
    m_box->setAlignment(Qt::AlignCenter);
    // The canvas is not resized to fit the box, so a page larger than the box can be scrolled.
    m_box->setWidgetResizable(false);
    m_box->setBackgroundRole(QPalette::Dark);
    // The filter lets eventFilter re-render on each resize of the box, so the fitted modes follow
    // the window's size.
    m_box->installEventFilter(this);
    m_canvas = new QDPreviewCanvas;
    m_canvas->setObjectName(QStringLiteral("imgPage"));
    m_box->setWidget(m_canvas);
    layout->addWidget(m_box, 1);

    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("pnButtons"));
    bar->setFixedHeight(BarHeight);
    layout->addWidget(bar);

    m_previous = addButton(bar, "sbPrevious", 0, QStringLiteral("Previous Image"), QStringLiteral("ARROW1L"));
    m_next = addButton(bar, "sbNext", 34, QStringLiteral("Next Image"), QStringLiteral("ARROW1R"));
    m_rotate = addButton(bar, "sbRotate", 68, QStringLiteral("Rotate 180"), QStringLiteral("RETRY"));
    m_stretchProp = addButton(bar, "StretchProp", 102, QStringLiteral("Stretch Proportionally"), QStringLiteral("ZOOMIN"));
    m_stretchFill = addButton(bar, "StretchFill", 136, QStringLiteral("Stretch to Fill image"), QStringLiteral("BAKING"));
    m_scrolled = addButton(bar, "Scrolled", 170, QStringLiteral("Full Image with scroll"), QStringLiteral("BINOCULR"));
    m_print = addButton(bar, "sbPrint", 204, QStringLiteral("Print Image"), QStringLiteral("PRINTER"));
    m_label = new QLabel(bar);
    m_label->setObjectName(QStringLiteral("lbPage"));
    m_label->setGeometry(LabelLeft, 0, 120, BarHeight);
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    connect(m_previous, &QToolButton::clicked, this, &TQDPreview::previousPage);
    connect(m_next, &QToolButton::clicked, this, &TQDPreview::nextPage);
    connect(m_rotate, &QToolButton::clicked, this, &TQDPreview::rotate);
    connect(m_stretchProp, &QToolButton::clicked, this, &TQDPreview::showStretchProp);
    connect(m_stretchFill, &QToolButton::clicked, this, &TQDPreview::showStretchFill);
    connect(m_scrolled, &QToolButton::clicked, this, &TQDPreview::showScrolled);
    connect(m_print, &QToolButton::clicked, this, &TQDPreview::print);
    connect(m_canvas, &QDPreviewCanvas::doubleClicked, this, &TQDPreview::openWithDesktop);
    connect(m_canvas, &QDPreviewCanvas::pressed, this, &TQDPreview::startPan);
    connect(m_canvas, &QDPreviewCanvas::moved, this, &TQDPreview::pan);
    connect(m_canvas, &QDPreviewCanvas::released, this, &TQDPreview::endPan);

    // All buttons start disabled; render enables them once a file is loaded.
    setButtonsEnabled(false);
}

TQDPreview::~TQDPreview() = default;

QToolButton *TQDPreview::addButton(QWidget *bar, const char *name, int left, const QString &hint,
                                   const QString &resource)
{
    auto *button = new QToolButton(bar);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, 0, ButtonWidth, BarHeight);
    button->setIcon(qdpreview::glyph(resource));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(hint);
    // Shown only as a picture: screen readers name it by its hint.
    button->setAccessibleName(hint);
    return button;
}

QImage TQDPreview::displayPicture() const
{
    return m_canvas->image();
}

void TQDPreview::setFilename(const QString &path)
{
    m_filename = path;
    load();
}

void TQDPreview::load()
{
    setButtonsEnabled(false);
    // Nothing turns into StretchFill at the first load, so a viewer with no chosen mode fills the
    // box with the page.
    if (m_visualtype == TQDVisualType::Nothing)
        m_visualtype = TQDVisualType::StretchFill;
    // Everything left from the previous file is cleared before reading, so a failed load keeps
    // nothing of it.
    m_loaded = false;
    m_multiPage = false;
    m_data.clear();
    m_source = QImage();
    m_error.clear();

    QFile file(m_filename);
    // A folder or a missing path fails the isFile check before any open is tried.
    if (m_filename.isEmpty() || !QFileInfo(m_filename).isFile() || !file.open(QIODevice::ReadOnly)) {
        empty();
        return;
    }
    m_data = file.readAll();
    file.close();

    // isTiff tests the bytes, not the name, so a TIFF with another suffix still gets its pages.
    if (qdtiff::isTiff(m_data)) {
        m_multiPage = true;
        m_pageCount = qdtiff::pageCount(m_data, &m_error);
        m_currentPage = 1;
        if (m_pageCount < 1) {
            // Not a single page to show: an empty viewer.
            const QString reason = m_error;
            empty();
            m_error = reason;
            return;
        }
        // A first page that cannot be decoded shows empty, and the other pages stay reachable.
        decodePage(1);
    } else {
        m_source = readPicture(m_data, m_filename);
        if (m_source.isNull()) {
            empty();
            m_error = QStringLiteral("unknown image format");
            return;
        }
        m_pageCount = 1;
        m_currentPage = 1;
        // Dots per meter become dots per inch: 3780 dots per meter times 0.0254 gives about 96
        // dpi.
        m_dpiX = m_source.dotsPerMeterX() * 0.0254;
        m_dpiY = m_source.dotsPerMeterY() * 0.0254;
    }
    m_loaded = true;
    render();
}

void TQDPreview::empty()
{
    m_loaded = false;
    m_multiPage = false;
    m_data.clear();
    m_source = QImage();
    m_dpiX = m_dpiY = 0;
    m_pageCount = 0;
    m_currentPage = 0;
    m_label->clear();
    // With m_loaded false, render clears the canvas and leaves every button disabled.
    render();
}

bool TQDPreview::decodePage(int page)
{
    // Pages are 1-based here and 0-based for qdtiff; each page decoded overwrites m_dpiX, m_dpiY
    // and m_error with its own values.
    m_source = normalised(qdtiff::readPage(m_data, page - 1, &m_dpiX, &m_dpiY, &m_error));
    // False for a page that cannot be decoded; callers still render, which then shows an empty
    // canvas while the buttons keep working.
    return !m_source.isNull();
}

void TQDPreview::setButtonsEnabled(bool enabled)
{
    for (QToolButton *button : {m_previous, m_next, m_rotate, m_stretchProp, m_stretchFill,
                                m_scrolled, m_print})
        button->setEnabled(enabled);
}

void TQDPreview::render()
{
    // Everything is disabled first and then enabled button by button, so the current mode's own
    // button stays off: in StretchFill only StretchProp and Scrolled can be clicked.
    setButtonsEnabled(false);
    if (!m_loaded) {
        m_canvas->setImage(QImage());
        return;
    }
    m_rotate->setEnabled(true);
    m_print->setEnabled(true);
    m_stretchProp->setEnabled(m_visualtype != TQDVisualType::StretchProp);
    m_stretchFill->setEnabled(m_visualtype != TQDVisualType::StretchFill);
    m_scrolled->setEnabled(m_visualtype != TQDVisualType::Scrolled);
    m_label->setText(QString::number(m_currentPage) + QLatin1Char('/') + QString::number(m_pageCount));
    // Previous and next work only for a TIFF and not at its ends; on page 1 of 3, only next is
    // enabled.
    m_previous->setEnabled(m_multiPage && m_currentPage != 1);
    m_next->setEnabled(m_multiPage && m_currentPage != m_pageCount);

    if (m_source.isNull()) {
        m_canvas->setImage(QImage());
        return;
    }
    const QImage turned = m_flipped ? qdpreview::rotate180(m_source) : m_source;
    // The natural size is taken from the unturned page, since a half turn keeps width and height.
    const QSize natural = qdpreview::naturalSize(m_source.size(), m_dpiX, m_dpiY);
    const QSize size = qdpreview::displaySize(m_visualtype, m_box->contentsRect().size(), natural);
    // A fitted page is resampled for the screen's device pixels, so it stays sharp on a
    // high-density screen; in Scrolled mode one page pixel is one pixel of the window.
    const qreal ratio = m_visualtype == TQDVisualType::Scrolled ? 1.0 : devicePixelRatioF();
    // For example, a fitted size of 400 x 300 on a screen with ratio 2 is resampled to 800 x 600
    // device pixels, then tagged with ratio 2 so it still covers 400 x 300 in the window.
    QImage shown = qdpreview::boxResample(turned, (QSizeF(size) * ratio).toSize());
    shown.setDevicePixelRatio(ratio);
    m_canvas->setImage(shown);
}

void TQDPreview::previousPage()
{
    // These guards repeat render's button rules, so a direct call cannot step before page 1 or
    // past the last page.
    if (!m_loaded || !m_multiPage || m_currentPage <= 1)
        return;
    --m_currentPage;
    decodePage(m_currentPage);
    render();
}

void TQDPreview::nextPage()
{
    if (!m_loaded || !m_multiPage || m_currentPage >= m_pageCount)
        return;
    ++m_currentPage;
    decodePage(m_currentPage);
    render();
}

void TQDPreview::rotate()
{
    // The half turn carries over page steps and new files, because load does not reset m_flipped.
    m_flipped = !m_flipped;
    render();
}

void TQDPreview::showStretchProp()
{
    m_visualtype = TQDVisualType::StretchProp;
    render();
}

void TQDPreview::showStretchFill()
{
    m_visualtype = TQDVisualType::StretchFill;
    render();
}

void TQDPreview::showScrolled()
{
    m_visualtype = TQDVisualType::Scrolled;
    render();
}

bool TQDPreview::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the box start a render, and every event is still passed on.
    if (watched == m_box && event->type() == QEvent::Resize)
        render();
    return QWidget::eventFilter(watched, event);
}

void TQDPreview::openWithDesktop()
{
    // The desktop gets the absolute path, so a relative file name still opens.
    if (m_loaded)
        m_ui.OpenWithDesktop(QFileInfo(m_filename).absoluteFilePath());
}

// Panning works whenever the page is shown in Scrolled mode: each move scrolls the box by the
// mouse's own movement (the view travels with the mouse over the page).
void TQDPreview::startPan(const QPoint &globalPos)
{
    if (!m_loaded || m_visualtype != TQDVisualType::Scrolled)
        return;
    m_panning = true;
    // The press position is the reference for the first move.
    m_panLast = globalPos;
    m_canvas->setCursor(Qt::SizeAllCursor);
}

void TQDPreview::pan(const QPoint &globalPos)
{
    if (!m_panning)
        return;
    // Global positions keep the delta correct while the canvas scrolls under the mouse.
    const QPoint delta = globalPos - m_panLast;
    m_panLast = globalPos;
    // QScrollBar keeps each value within 0 .. range - visible size.
    m_box->horizontalScrollBar()->setValue(m_box->horizontalScrollBar()->value() + delta.x());
    m_box->verticalScrollBar()->setValue(m_box->verticalScrollBar()->value() + delta.y());
}

void TQDPreview::endPan()
{
    if (!m_panning)
        return;
    m_panning = false;
    // The canvas goes back to its default cursor once the button is released.
    m_canvas->unsetCursor();
}
