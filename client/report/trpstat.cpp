#include "trpstat.h"

#include "listreport.h"
#include "reportlayout.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace qdreport {

namespace {

const double PagesX = 154.5;
// Printed for any code that no table of texts lists.
const QString Unknown = QStringLiteral("??????");
const TextStyle CaptionStyle{7.5, true, false, Qt::AlignLeft, ListCaptionInk};

QString code(const BandContext &context, const char *column)
{
    // Trimmed, so codes padded by the database compare equal to the one-letter constants.
    return ColumnText(context, QLatin1String(column)).trimmed();
}

// The text of a one-letter code, "??????" for one not in `texts`.
QString codeText(const QString &value, std::initializer_list<std::pair<const char *, const char *>> texts)
{
    const QString c = value.trimmed();
    for (const auto &[code, text] : texts) {
        if (c == QLatin1String(code))
            return QString::fromUtf8(text);
    }
    return Unknown;
}

bool isSms(const BandContext &context)
{
    return code(context, "qdtysend") == QLatin1String("S");
}

// Lines 3 and 4 of a fax: the SMS text or the subject, then the attention; nothing for a
// received fax or mail.
QString noteCaption(const BandContext &context, int line)
{
    // The SMS check comes first, so an SMS gets "Messaggio:" whatever its direction.
    if (isSms(context))
        return line == 3 ? QStringLiteral("Messaggio:") : QStringLiteral("Alla C.A.:");
    if (code(context, "qdtype") == QLatin1String("R"))
        return {};
    return line == 3 ? QStringLiteral("Oggetto:") : QStringLiteral("Alla C.A.:");
}

QString noteValue(const BandContext &context, int line)
{
    // The value follows its caption: where the caption is empty, the line stays blank even if the
    // column holds text.
    if (noteCaption(context, line).isEmpty())
        return {};
    if (line == 4)
        return ColumnText(context, QStringLiteral("qdcovdst"));
    return ColumnText(context, isSms(context) ? QStringLiteral("qdcovcmm") : QStringLiteral("qdcovobj"));
}

int countOf(const ReportRow &row)
{
    // A missing or non-numeric count counts as 0.
    return row.value(QStringLiteral("count")).toInt();
}

// The sent or received total of the rows a band stands for.
int total(const BandContext &context, const QString &type)
{
    // Adds the counts of the band's rows whose trimmed direction equals `type`. For rows S 3, R 2
    // and S 1, "S" gives 4 and "R" gives 2.
    int sum = 0;
    for (const ReportRow &row : context.rows) {
        if (row.value(QStringLiteral("qdtype")).toString().trimmed() == type)
            sum += countOf(row);
    }
    return sum;
}

FieldText totalText(const QString &type)
{
    return [type](const BandContext &context) {
        // An empty type prints the sum of the sent and received totals, 4 + 2 = 6 in the example
        // above. Rows with any other direction are left out.
        if (type.isEmpty())
            return QString::number(total(context, QStringLiteral("S")) + total(context, QStringLiteral("R")));
        return QString::number(total(context, type));
    };
}

} // namespace

QString StatDirectionText(const QString &qdtype)
{
    return codeText(qdtype, {{"S", "INV"}, {"R", "RIC"}});
}

QString StatKindText(const QString &qdtysend)
{
    return codeText(qdtysend, {{"F", "FAX"}, {"M", "MAIL"}, {"S", "SMS"}});
}

QString StatStateText(const QString &qdstat)
{
    return codeText(qdstat, {{"S", "INVIATO OK"}, {"A", "ANNULLATO"}, {"F", "FALLITO"}, {"R", "RICEVUTO OK"},
                             {"Q", "IN CODA"}});
}

ReportDefinition TrpStat::Definition(const QString &appCaption, const QDateTime &now)
{
    ReportDefinition definition = ListReport(QStringLiteral("Fax History"), appCaption, now,
                                             QStringLiteral("Nessun fax nel periodo scelto."));
    // The columns and the lines below them run up to this width.
    const double width = ListWidthMm(definition);
    // Wraps one of the Stat*Text functions as a column value. The column's raw text goes in, and
    // the function trims it.
    const auto coded = [](const char *column, QString (*text)(const QString &)) -> FieldText {
        return [column, text](const BandContext &context) { return text(ColumnText(context, QLatin1String(column))); };
    };
    // The pages, "printed/total", for a fax; a mail or an SMS has none.
    const FieldText pages = [](const BandContext &context) {
        // Only the codes for mail and SMS print nothing. Any other kind prints the pages, such as
        // "3/5" for qdqtpag 3 and qdqpag 5.
        const QString kind = code(context, "qdtysend");
        if (kind == QLatin1String("M") || kind == QLatin1String("S"))
            return QString();
        return ColumnText(context, QStringLiteral("qdqtpag")) + QStringLiteral("/")
            + ColumnText(context, QStringLiteral("qdqpag"));
    };
    const QList<ListColumn> columns{
        {QStringLiteral("Gruppo"), ColumnValue(QStringLiteral("qdgroup")), 1.5, 29},
        {QStringLiteral("Utente"), ColumnValue(QStringLiteral("qduser")), 31, 17},
        {QStringLiteral("Data"), ColumnValue(QStringLiteral("qddate")), 48.5, 16.5},
        {QStringLiteral("Ora"), ColumnValue(QStringLiteral("qdtime")), 65.5, 13.5},
        {QStringLiteral("Destinatario"), ColumnValue(QStringLiteral("qdext")), 79.5, 32},
        {QStringLiteral("Verso"), coded("qdtype", StatDirectionText), 112, 9},
        {QStringLiteral("Tipo"), coded("qdtysend", StatKindText), 121.5, 10},
        {QStringLiteral("Stato"), coded("qdstat", StatStateText), 132, 22},
        {QStringLiteral("Pagine Tentativi"), pages, PagesX, width - PagesX},
    };
    definition.columnHeader = ListColumnHeader(definition, columns);

    Band detail = ListDetail(definition, columns);
    detail.background = AlternatingByDetail(ListPaleYellow, ListWhite, false);
    // Nine columns across a portrait sheet: the values a size smaller than in the other lists.
    for (BandItem &item : detail.items)
        item.style.pointSize = 8;
    const double line = LineHeightMm(8);
    const TextStyle value{8};
    double y = 0.9 + line;
    // Line 2: when the fax was last handled, its number and, for a sent one, the tries.
    detail.items << Column(48.5, y, 16.5, QStringLiteral("qddatelast"), value);
    detail.items << Column(65.5, y, 13.5, QStringLiteral("qdtimelast"), value);
    detail.items << Column(79.5, y, 32, QStringLiteral("qdfaxnum"), value);
    detail.items << Field(PagesX, y, width - PagesX,
                          [](const BandContext &context) {
                              // A received fax has no tries.
                              if (code(context, "qdtype") == QLatin1String("R"))
                                  return QString();
                              return ColumnText(context, QStringLiteral("qdqtries"));
                          },
                          value);
    // Lines 3 and 4: a caption and its value each.
    for (int n : {3, 4}) {
        y += line;
        // The caption goes under the Utente column, and its value runs from the Data column to the
        // right edge.
        detail.items << Field(31, y + 0.4, 17, [n](const BandContext &c) { return noteCaption(c, n); }, CaptionStyle);
        detail.items << Field(48.5, y, width - 48.5, [n](const BandContext &c) { return noteValue(c, n); }, value);
    }
    detail.heightMm = y + line + 0.9;
    // The rules ListDetail placed would otherwise sit at the height of a one-line band.
    for (BandItem &item : detail.items) {
        if (item.kind == BandItem::Kind::Rule)
            item.rect.moveTop(detail.heightMm - 0.15);
    }
    definition.detail = detail;
    return definition;
}

ReportDocument TrpStat::Document(const QList<ReportRow> &rows, const QString &appCaption, const QDateTime &now)
{
    return LayOutReport(Definition(appCaption, now), rows);
}

// Rows whose "qddate" is missing or not in yyyy-MM-dd format are skipped in both passes.
std::optional<Band> StatDayChart(const QList<ReportRow> &days, double widthMm)
{
    // The days (or months) from the first to the last with faxes, the empty ones too.
    struct Bucket {
        QString label;
        int sent = 0;
        int received = 0;
    };
    QDate first, last;
    for (const ReportRow &row : days) {
        const QDate date = QDate::fromString(row.value(QStringLiteral("qddate")).toString(), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            continue;
        first = first.isValid() ? std::min(first, date) : date;
        last = last.isValid() ? std::max(last, date) : date;
    }
    // With no valid date there is no chart, and the report gets no summary band.
    if (!first.isValid())
        return std::nullopt;
    // A span of more than 62 days switches to months. For a first date of 1 January and a last of
    // 5 March in a non-leap year, 31 + 28 + 4 = 63, so the chart is by month.
    const bool monthly = first.daysTo(last) > 62;
    const auto indexOf = [&](const QDate &date) {
        // For months, the index counts months from the first date's month. From month 11 of one
        // year to month 2 of the next, it is 12 + 2 - 11 = 3.
        return monthly ? (date.year() - first.year()) * 12 + date.month() - first.month() : int(first.daysTo(date));
    };
    // One bucket for every index from the first to the last, so days or months with no faxes still
    // take their place on the axis.
    QList<Bucket> buckets(indexOf(last) + 1);
    for (int i = 0; i < buckets.size(); ++i) {
        // Month labels count from the first day of the first month, so adding months never lands
        // on a day that month lacks.
        buckets[i].label = monthly ? QDate(first.year(), first.month(), 1).addMonths(i).toString(QStringLiteral("MM/yyyy"))
                                   : first.addDays(i).toString(QStringLiteral("dd/MM"));
    }
    // Starting at 1 keeps the scale from dividing by zero when every count is 0.
    int highest = 1;
    for (const ReportRow &row : days) {
        const QDate date = QDate::fromString(row.value(QStringLiteral("qddate")).toString(), QStringLiteral("yyyy-MM-dd"));
        if (!date.isValid())
            continue;
        // Several rows with the same day, or the same month when monthly, add into one bucket.
        Bucket &bucket = buckets[indexOf(date)];
        bucket.sent += row.value(QStringLiteral("sent")).toInt();
        bucket.received += row.value(QStringLiteral("received")).toInt();
        // The scale's top is the larger of the sent and received counts in any one bucket, not
        // their sum.
        highest = std::max({highest, bucket.sent, bucket.received});
    }

    Band band;
    band.heightMm = 78;
    const TextStyle title{10, true, false, Qt::AlignLeft, ListInk};
    const TextStyle small{7, false, false, Qt::AlignRight, ListCaptionInk};
    band.items << Label(1.5, 6, 110, monthly ? QStringLiteral("Inviati e ricevuti per mese")
                                             : QStringLiteral("Inviati e ricevuti per giorno"), title);
    // The legend, top right.
    band.items << Rule(widthMm - 52, 7.5, 3, 3, ChartSent);
    band.items << Label(widthMm - 48, 6.3, 20, QStringLiteral("Inviati"), TextStyle{8});
    band.items << Rule(widthMm - 26, 7.5, 3, 3, ChartReceived);
    band.items << Label(widthMm - 22, 6.3, 22, QStringLiteral("Ricevuti"), TextStyle{8});

    // The plot runs from 16 to 66 down the band, leaving 12 on the left for the scale labels.
    const double left = 12, top = 16, plotHeight = 50, bottom = top + plotHeight;
    const double plotWidth = widthMm - left - 1;
    // The scale: nought, half and the highest count, on hairlines across the plot.
    for (int step = 0; step <= 2; ++step) {
        const int value = highest * step / 2;
        // The half mark is drawn only when it divides exactly. For a highest of 8 it prints 4 at
        // mid height; for 7 it would be 3, and 6 is not 7, so it is skipped; for 1 it would be 0.
        if (step == 1 && (value == 0 || value * 2 != highest))
            continue;
        // Counts map linearly onto the plot: 0 at the bottom, the highest at the top.
        const double y = bottom - plotHeight * value / highest;
        band.items << Label(0, y - LineHeightMm(7) / 2, left - 2, QString::number(value), small);
        // The zero line is heavier and in ink; the others are hairlines.
        band.items << Rule(left, y, plotWidth, step == 0 ? 0.3 : 0.1, step == 0 ? ListInk : ListHairline);
    }
    // Each bucket gets an equal slot across the plot. Its bar is 38% of the slot, never wider than
    // 6.
    const double slot = plotWidth / buckets.size();
    const double bar = std::min(slot * 0.38, 6.0);
    // Labels under the bars, thinned so they never overlap.
    const int every = std::max(1, int(std::ceil(11.0 / slot)));
    for (int i = 0; i < buckets.size(); ++i) {
        const Bucket &b = buckets.at(i);
        const double centre = left + slot * (i + 0.5);
        // The sent bar stands left of the slot's centre and the received bar right of it. A count
        // of 0 draws no bar.
        if (b.sent > 0) {
            const double h = plotHeight * b.sent / highest;
            band.items << Rule(centre - bar, bottom - h, bar, h, ChartSent);
        }
        if (b.received > 0) {
            const double h = plotHeight * b.received / highest;
            band.items << Rule(centre, bottom - h, bar, h, ChartReceived);
        }
        if (i % every == 0)
            band.items << Label(centre - 6, bottom + 1, 12, b.label, TextStyle{6.5, false, false, Qt::AlignHCenter, ListCaptionInk});
    }
    return band;
}

ReportDefinition TrpStat_Tot::Definition(const QString &appCaption, const QDateTime &now,
                                         const QList<ReportRow> &days)
{
    ReportDefinition definition = ListReport(QStringLiteral("Fax History - Gruppo/Utente"), appCaption, now,
                                             QStringLiteral("Nessun fax nel periodo scelto."));
    const double width = ListWidthMm(definition);
    // Used by the head and by both kinds of totals line, so they share one background.
    const BandColour colour = AlternatingByGroup(0, ListWhite, ListPaleYellow);
    // The three figures are right-aligned in columns 24 wide starting at these edges.
    const double sentX = 100, receivedX = 125, sumX = 150, figureWidth = 24;

    // The department's head: its name, then the captions of the figures over a rule.
    Band head;
    head.background = colour;
    head.items << Label(1.5, 3.6, 20, QStringLiteral("Gruppo"), CaptionStyle);
    head.items << Column(22, 3, 76, QStringLiteral("qdgroup"), TextStyle{11, true, false, Qt::AlignLeft, ListInk});
    // The figure captions sit just under the 11-point department name.
    const double captionsY = 3 + LineHeightMm(11) + 0.8;
    const TextStyle figureCaption{7.5, true, false, Qt::AlignRight, ListCaptionInk};
    head.items << Label(sentX, captionsY, figureWidth, QStringLiteral("Inviati"), figureCaption);
    head.items << Label(receivedX, captionsY, figureWidth, QStringLiteral("Ricevuti"), figureCaption);
    head.items << Label(sumX, captionsY, figureWidth, QStringLiteral("Totale"), figureCaption);
    const double ruleY = captionsY + LineHeightMm(7.5) + 0.3;
    head.items << Rule(0, ruleY, width, 0.35, ListInk);
    // The head ends at the bottom of its rule.
    head.heightMm = ruleY + 0.35;

    // A line of totals: a caption, a name and the three figures.
    const auto totals = [&](const QString &caption, const QString &nameColumn, bool strong) {
        Band band;
        band.background = colour;
        band.heightMm = 6.2;
        const TextStyle figure{9, strong, false, Qt::AlignRight};
        band.items << Label(1.5, 1.3, 24, caption, CaptionStyle);
        // The department footer passes no column, so it prints only its caption.
        if (!nameColumn.isEmpty())
            band.items << Column(26, 0.9, 70, nameColumn, TextStyle{9, strong});
        // Each figure sums over the rows the footer stands for, through totalText.
        band.items << Field(sentX, 0.9, figureWidth, totalText(QStringLiteral("S")), figure);
        band.items << Field(receivedX, 0.9, figureWidth, totalText(QStringLiteral("R")), figure);
        band.items << Field(sumX, 0.9, figureWidth, totalText(QString()), figure);
        // Department totals close with a heavier ink rule, user totals with a hairline.
        band.items << Rule(0, band.heightMm - 0.15, width, strong ? 0.35 : 0.15, strong ? ListInk : ListHairline);
        return band;
    };

    GroupLevel department;
    department.key = [](const ReportRow &row) { return row.value(QStringLiteral("qdgroup")).toString(); };
    department.header = head;
    department.footer = totals(QStringLiteral("Totali Gruppo"), QString(), true);
    GroupLevel user;
    user.key = [](const ReportRow &row) { return row.value(QStringLiteral("qduser")).toString(); };
    user.footer = totals(QStringLiteral("Utente"), QStringLiteral("qduser"), false);
    // The department level comes first and the user level inside it. The user footer names the
    // user from "qduser".
    definition.groups << department << user;
    // The chart becomes the summary only when `days` holds at least one valid date.
    if (std::optional<Band> chart = StatDayChart(days, width))
        definition.summary = chart;
    return definition;
}

ReportDocument TrpStat_Tot::Document(const QList<ReportRow> &rows, const QString &appCaption, const QDateTime &now,
                                     const QList<ReportRow> &days)
{
    return LayOutReport(Definition(appCaption, now, days), rows);
}

} // namespace qdreport
