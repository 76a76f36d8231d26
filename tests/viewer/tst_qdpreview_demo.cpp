// A manual look at the viewer: a generated three-page fax (standard and fine resolution) shown
// in a window. Arguments: [prop|fill|scro] [page] [flip].
#include "qdpreview.h"
#include "qtuiservices.h"
#include "tst_qdpreview_support.h"

#include <QApplication>
#include <QTemporaryDir>

// Shows three generated fax pages in the viewer. The first argument picks the visual mode, the
// second the page shown first, and "flip" as the third starts the pages turned.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);

    // The directory lives until main returns, so the written file stays readable while the window
    // is open.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("demo.tif"));
    // Pages 1 and 3 are rendered 2200 rows tall and halved to 1100 at 98 dpi vertical. Page 2
    // keeps 2200 rows at 196 dpi, so all three cover the same paper height.
    const QList<testtiff::Page> pages{
        testtiff::faxPage(testtiff::letterImage(1728, 2200, 1, 3).scaled(1728, 1100), 204, 98),
        testtiff::faxPage(testtiff::letterImage(1728, 2200, 2, 3), 204, 196),
        testtiff::faxPage(testtiff::letterImage(1728, 2200, 3, 3).scaled(1728, 1100), 204, 98),
    };
    if (!testtiff::write(path, pages))
        return 1;

    QDQtUiServices ui(QStringLiteral("TQDPreview"));
    TQDPreview viewer(ui);
    viewer.setWindowTitle(QStringLiteral("TQDPreview"));
    // "scro" and "fill" choose their modes. Any other or missing first argument gives StretchProp.
    const QString mode = args.value(0, QStringLiteral("prop"));
    viewer.setVisualtype(mode == QLatin1String("scro")   ? TQDVisualType::Scrolled
                         : mode == QLatin1String("fill") ? TQDVisualType::StretchFill
                                                         : TQDVisualType::StretchProp);
    viewer.setFlipped(args.value(2) == QLatin1String("flip"));
    viewer.resize(640, 860);
    viewer.move(20, 20);
    viewer.setFilename(path);
    // The loop calls nextPage one time fewer than the page argument: "3" makes two calls. A
    // non-numeric argument converts to 0 and makes none.
    for (int page = 1; page < args.value(1, QStringLiteral("1")).toInt(); ++page)
        viewer.nextPage();
    viewer.show();
    return app.exec();
}
