// Writes the seed inputs of the fuzz corpus with the project's own writers:
//   fuzz_makecorpus <corpus folder>
// Each seed goes to <corpus folder>/<target>/seed-<name>. Hand-written seeds (vCard, descriptors)
// are kept in the folders as they are.
#include "coverdescription.h"
#include "coverdesign.h"
#include "faxxml.h"
#include "framing.h"
#include "history.h"
#include "localsettings.h"
#include "testtiff.h"
#include "../devserver/tiffpages.h"
#include "userconfig.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString root;

void put(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir().mkpath(root + QLatin1Char('/') + target);
    QFile f(root + QLatin1Char('/') + target + QStringLiteral("/seed-") + name);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A little-endian bilevel band: head (flags, bpp choice, width, rows, resolution) then the rows.
QByteArray band(uint8_t flags, bool colour, int width, int rows, uint8_t fill)
{
    QByteArray out;
    out.append(char(flags)).append(char(colour ? 1 : 0)).append(char(width & 0xff)).append(char(width >> 8));
    out.append(char(rows)).append(char(38));
    const int stride = ((width * (colour ? 24 : 1) + 31) / 32) * 4;
    out.append(QByteArray(stride * rows, char(fill)));
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_makecorpus <corpus folder>\n");
        return 2;
    }
    root = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir temp;

    // Command arguments in both layouts.
    put(QStringLiteral("commandline"), QStringLiteral("q"),
        qdframing::toWire(qdframing::layoutQ(QStringLiteral("qdsetinfo"), {QStringLiteral("a b"), QStringLiteral("x\"y"), QString()})));
    put(QStringLiteral("commandline"), QStringLiteral("qq"),
        qdframing::toWire(qdframing::layoutQQ(QStringLiteral("qdputcover"), {QStringLiteral("nome"), QStringLiteral("T"), QStringLiteral("S"), QStringLiteral("co\"per")})));

    // A session as the server speaks it: login, a reply of several blocks, a download.
    QByteArray session = qdframing::replyBlocks(true, {QStringLiteral("OK")})
        + qdframing::replyBlocks(true, {QStringLiteral("OK benvenuto")})
        + qdframing::replyBlocks(true, {QStringLiteral("1,2,3"), QStringLiteral("4,5,6")})
        + qdframing::replyBlocks(true, {QStringLiteral("size 10")}) + QByteArray("0123456789")
        + qdframing::replyBlocks(true, {QStringLiteral("OK")}, true)
        + qdframing::replyBlocks(false, {QStringLiteral("errore")});
    put(QStringLiteral("reply"), QStringLiteral("session"), session);

    // The user configuration: the default lines, then the state written back.
    {
        qdcore::UserConfig config;
        qdcore::UserConfig::FixColumnBlock(config.Lines);
        config.ReadSettings();
        config.SetWindowPos(qdcore::UserConfig::Window(0), 10, 20);
        config.SetWindowSize(qdcore::UserConfig::Window(0), 300, 400);
        config.WriteSettings();
        put(QStringLiteral("userconfig"), QStringLiteral("default"), config.Lines.join(QLatin1Char('\n')).toLatin1());
    }

    // The local settings file.
    {
        qdcore::LocalSettings settings;
        settings.SetValue(qdcore::LocalSettings::KeyUser, QStringLiteral("mario"));
        settings.SetValue(qdcore::LocalSettings::KeyKeepPassword, QStringLiteral("S"));
        settings.SetValue(qdcore::LocalSettings::KeyOdbcCount, QStringLiteral("1"));
        settings.SetValue(qdcore::LocalSettings::OdbcNameKey(1), QStringLiteral("rubrica"));
        settings.SetValue(qdcore::LocalSettings::FieldCountKey(1), QStringLiteral("2"));
        settings.SetValue(qdcore::LocalSettings::FieldKey(1, 1), QStringLiteral("nome"));
        settings.SetValue(qdcore::LocalSettings::KeyVCard, QStringLiteral("rubrica.vcf"));
        const QString path = temp.filePath(QStringLiteral("local.ini"));
        settings.Save(path);
        put(QStringLiteral("localsettings"), QStringLiteral("settings"), fileBytes(path));
    }

    // TIFF pages: a G4 and a G3 fax page, a grey and a palette page.
    {
        const testtiff::Page fax = testtiff::faxPage(testtiff::letterImage(96, 64, 1, 2), 204, 196);
        const testtiff::Page g3 = testtiff::faxPage(testtiff::letterImage(64, 32, 2, 2), 204, 98, 3);
        const QByteArray faxes = testtiff::bytes({fax, g3});
        put(QStringLiteral("viewertiff"), QStringLiteral("fax"), faxes);
        put(QStringLiteral("servertiff"), QStringLiteral("fax"), faxes);
        const QByteArray grey = testtiff::bytes({testtiff::randomPage(16, 8, 8, 1, 1, 1, 7)});
        put(QStringLiteral("viewertiff"), QStringLiteral("grey"), grey);
        put(QStringLiteral("servertiff"), QStringLiteral("grey"), grey);
        testtiff::Page palette = testtiff::randomPage(8, 8, 8, 1, 3, 1, 9);
        for (int i = 0; i < 256; ++i)
            palette.palette << qRgb(i, 255 - i, i / 2);
        put(QStringLiteral("viewertiff"), QStringLiteral("palette"), testtiff::bytes({palette}));
        // The server's own writer (what it stores and reads back page by page).
        qdserver::BilevelPage page;
        page.width = 40;
        page.length = 20;
        page.bits.assign(page.length * page.rowBytes(), 0x18);
        const QString path = temp.filePath(QStringLiteral("server.tif"));
        QString error;
        if (qdserver::writeBilevelTiff(path, {page, page}, &error))
            put(QStringLiteral("servertiff"), QStringLiteral("server"), fileBytes(path));
    }

    // A cover description: the editor's writer over a small fax page, with a tiny font file.
    {
        const QString fontPath = temp.filePath(QStringLiteral("face.ttf"));
        QFile font(fontPath);
        font.open(QIODevice::WriteOnly);
        font.write(QByteArray("\0\1\0\0fake-truetype", 18));
        font.close();
        qdcore::CoverDesign design;
        for (int n : {1, 2, 11}) {
            qdcore::CoverVariable &v = design.variable(n);
            v.placed = true;
            v.left = 20 * n;
            v.top = 30 + n;
            v.bold = n == 2;
            v.lines = n == 11 ? 3 : 1;
            v.resize();
        }
        const QByteArray image = testtiff::bytes({testtiff::blankPage(64, 48, 204, 196)});
        QByteArray document;
        QString error;
        if (!qdcore::BuildCoverDescription(design, image, document, &error,
                                           [&fontPath](const QString &) { return fontPath; }))
            std::fprintf(stderr, "cover: %s\n", qPrintable(error));
        put(QStringLiteral("coverclient"), QStringLiteral("cover"), document);
        put(QStringLiteral("coverserver"), QStringLiteral("cover"), document);
    }

    // A fax export file.
    {
        qdserver::FaxRow row;
        for (const QString &column : qdserver::historyColumns())
            row.values.insert(column, QStringLiteral("1"));
        row.values.insert(QStringLiteral("qdsto"), 123);
        put(QStringLiteral("faxxml"), QStringLiteral("export"),
            qdserver::faxXmlHeader() + qdserver::faxXmlElement(row, QStringLiteral("images/123.tif"))
                + qdserver::faxXmlElement(row, QString()) + qdserver::faxXmlFooter());
    }

    // Printer bands: a page of two 1-bit bands and a page of one 24-bit band.
    put(QStringLiteral("exitbands"), QStringLiteral("pages"),
        band(1, false, 100, 8, 0x0f) + band(2, false, 100, 8, 0xf0) + band(0, true, 10, 4, 0x80));
    return 0;
}
