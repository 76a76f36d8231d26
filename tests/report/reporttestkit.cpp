#include "reporttestkit.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace reporttest {

namespace {

// The standard output of a poppler tool on `path`; empty (with a warning) when it fails.
QString popplerOutput(const QString &tool, const QStringList &arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty()) {
        qWarning("%s (poppler-utils) is not installed", qPrintable(tool));
        return QString();
    }
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(tool), process.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

QList<qdreport::TrpBookRow> bookRows()
{
    return {
        {"Alfa Spedizioni", "A", "==", "Alfa S.p.A.", "02 4455660", "02 4455661", "Ufficio acquisti", "Acquisti",
         "02 4455670", "T"},
        {"Alfa Spedizioni", "A", "==", "Alfa S.p.A.", "02 4455660", "02 4455662", "Magazzino", "Logistica", "", "F"},
        {"Bianchi Luca", "G", "VEN", "Bianchi & C.", "", "055 987654", "Luca Bianchi", "Vendite", "055 987650", "T"},
        {"Giulia Verdì", "P", "giulia", "Verdì Arredamenti", "011 223344", "011 223399", "Giulia Verdì",
         "Amministrazione", "", "F"},
        {"Rossi Mario", "P", "mario", "Città Nuova S.r.l.", "06 5551234", "06 5551299", "Mario Rossi", "Direzione",
         "06 5551200", "T"},
    };
}

QList<qdreport::TrpBookRow> manyBookRows(int contacts, int numbers)
{
    QList<qdreport::TrpBookRow> rows;
    for (int c = 1; c <= contacts; ++c) {
        for (int n = 1; n <= numbers; ++n) {
            const QString name = QStringLiteral("Contatto %1").arg(c, 3, 10, QLatin1Char('0'));
            rows << qdreport::TrpBookRow{name, "A", "==", "Ditta", "",
                                         QStringLiteral("0%1%2").arg(c, 3, 10, QLatin1Char('0')).arg(n, 3, 10,
                                                                                                     QLatin1Char('0')),
                                         QStringLiteral("Destinatario %1").arg(n), "", "", n % 2 ? "T" : "F"};
        }
    }
    return rows;
}

QList<qdreport::TrpDistRow> distRows()
{
    return {
        {"Clienti Nord", "A", "==", "Clienti del nord Italia", "02 4455661", "Ufficio acquisti", "Acquisti",
         "02 4455670", "Alfa Spedizioni"},
        {"Clienti Nord", "A", "==", "Clienti del nord Italia", "011 223399", "Giulia Verdì", "Amministrazione", "",
         "Giulia Verdì"},
        {"Fornitori", "G", "VEN", "Fornitori del reparto", "055 987654", "Luca Bianchi", "Vendite", "055 987650",
         "Bianchi Luca"},
        {"Miei contatti", "P", "mario", "Personali di Mario", "06 5551299", "Mario Rossi", "Direzione", "06 5551200",
         "Rossi Mario"},
    };
}

QStringList pdfPages(const QString &path)
{
    const QString text = popplerOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"),
                                                                     QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    // Every page ends with a form feed.
    QStringList pages = text.split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

QSize pdfPageSizeMm(const QString &path)
{
    static const QRegularExpression size(QStringLiteral("^Page size:\\s+([0-9.]+) x ([0-9.]+) pts"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = size.match(popplerOutput(QStringLiteral("pdfinfo"), {path}));
    if (!match.hasMatch())
        return QSize();
    const auto mm = [](const QString &points) { return qRound(points.toDouble() * 25.4 / 72); };
    return QSize(mm(match.captured(1)), mm(match.captured(2)));
}

QString pdfFonts(const QString &path)
{
    return popplerOutput(QStringLiteral("pdffonts"), {path});
}

} // namespace reporttest
