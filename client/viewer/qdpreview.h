// TQDPreview: the image viewer of the fax detail window and the send-fax dialog.
//
// It loads an image file (normally a multi-page fax TIFF; other formats through QImage, told
// apart by their content), shows one page at a time in one of three display modes, turns it by
// 180 degrees, steps through the pages, pans a page larger than the box with the mouse, opens the
// file with the desktop's program on a double click and prints. Everything it asks of the
// desktop (printer dialog, opening a file) goes through the UI services it is given.
//
// Layout: the scroll box with the page fills the widget above a 22-pixel bar with seven 33 x 22
// buttons (previous, next, rotate, the three modes, print) and the page label "current/count".
#pragma once

#include "qdpreview_fit.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QWidget>

#include <memory>

class QDPreviewCanvas;
class QDUiServices;
class QLabel;
class QPainter;
class QPrinter;
class QScrollArea;
class QToolButton;

class TQDPreview : public QWidget
{
    Q_OBJECT

public:
    explicit TQDPreview(QDUiServices &ui, QWidget *parent = nullptr);
    ~TQDPreview() override;

    // The file shown. Setting it loads the file; an empty name or a missing or unreadable file
    // empties the viewer.
    QString filename() const { return m_filename; }
    void setFilename(const QString &path);

    // The display mode and the half turn; both take effect at the next render.
    TQDVisualType visualtype() const { return m_visualtype; }
    void setVisualtype(TQDVisualType mode) { m_visualtype = mode; }
    bool flipped() const { return m_flipped; }
    void setFlipped(bool flipped) { m_flipped = flipped; }

    bool isLoaded() const { return m_loaded; }
    // True for a TIFF: its pages can be stepped.
    bool isMultiPage() const { return m_multiPage; }
    // Number of pages and the current one (1-based); both 0 when nothing is loaded.
    int pageCount() const { return m_pageCount; }
    int currentPage() const { return m_currentPage; }
    // The decoded current page as in the file, and what is shown of it.
    QImage sourcePicture() const { return m_source; }
    QImage displayPicture() const;
    // libtiff's messages of the last load or page: why it failed, or the damage it decoded past.
    QString loadError() const { return m_error; }

public slots:
    // Redraws the current page by the mode and the half turn, and updates buttons and label.
    void render();
    void previousPage();
    void nextPage();
    // Toggles the half turn and renders.
    void rotate();
    // The three mode buttons: set the mode and render.
    void showStretchProp();
    void showStretchFill();
    void showScrolled();
    // Prints through the printer dialog: each page its own job, page ranges honoured.
    void print();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QToolButton *addButton(QWidget *bar, const char *name, int left, const QString &hint,
                           const QString &resource);
    void load();
    void empty();
    bool decodePage(int page);
    QImage decodeForPrint(int page, double *dpiX, double *dpiY) const;
    void drawOnPrinter(QPainter &painter, const QImage &page, double dpiX, double dpiY) const;
    void setButtonsEnabled(bool enabled);
    void startPan(const QPoint &globalPos);
    void pan(const QPoint &globalPos);
    void endPan();
    void openWithDesktop();

    QDUiServices &m_ui;
    QString m_filename;
    TQDVisualType m_visualtype = TQDVisualType::Nothing;
    bool m_flipped = false;
    bool m_multiPage = false;
    bool m_loaded = false;
    int m_pageCount = 0;
    int m_currentPage = 0;
    QByteArray m_data;
    QImage m_source;
    double m_dpiX = 0;
    double m_dpiY = 0;
    QString m_error;

    bool m_panning = false;
    QPoint m_panLast;

    std::unique_ptr<QPrinter> m_printer;

    QScrollArea *m_box = nullptr;
    QDPreviewCanvas *m_canvas = nullptr;
    QToolButton *m_previous = nullptr;
    QToolButton *m_next = nullptr;
    QToolButton *m_rotate = nullptr;
    QToolButton *m_stretchProp = nullptr;
    QToolButton *m_stretchFill = nullptr;
    QToolButton *m_scrolled = nullptr;
    QToolButton *m_print = nullptr;
    QLabel *m_label = nullptr;
};
