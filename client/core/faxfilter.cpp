/*
 * Turns the stored fax list filter into an SQL condition on one column of a fax history table. A
 * fixed table maps each field number to its column and marks the date-range fields. BuildFaxFilter
 * picks the entry and either parses the two dates or builds a match pattern. fill then writes both
 * the bindable condition and a display copy with the values written in as literals.
 */
#include "faxfilter.h"

#include "shortdate.h"

#include <QDate>

#include <array>

namespace qdcore {

namespace {

struct FilterField {
    const char *column;
    bool dateRange;
};

// Fields[i] is the column of field number i, so the order here is the numbering that the settings
// store.
constexpr std::array<FilterField, 14> Fields = {{
    {"qddate", true},      {"qduser", false},   {"qdfuser", false},  {"qdext", false},
    {"qddatelast", true},  {"qdfaxnum", false}, {"qdcovfrm", false}, {"qdcovobj", false},
    {"qdcovdst", false},   {"qdcovbrc", false}, {"qdcovcmm", false}, {"qdtydocu", false},
    {"qdtytime", false},   {"qdremote", false},
}};

// Used only for the display text: single quotes are doubled, so l'ora shows as 'l''ora'.
QString literal(const QString &value)
{
    QString quoted = value;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// Fills the condition from a template whose "?" marks stand for the given values, in order.
void fill(FilterCondition &condition, const QString &sqlTemplate, const QStringList &values)
{
    condition.sql = sqlTemplate;
    condition.text = sqlTemplate;
    qsizetype at = 0;
    for (const QString &value : values) {
        condition.values.append(value);
        // Each search starts after the previous replacement, so a "?" inside an inserted value is
        // never taken for the next mark.
        at = condition.text.indexOf(QLatin1Char('?'), at);
        const QString shown = literal(value);
        condition.text.replace(at, 1, shown);
        at += shown.size();
    }
}

} // namespace

bool IsDateFilterField(int fieldNumber)
{
    // Numbers outside the table are not date fields.
    return fieldNumber >= 0 && fieldNumber < int(Fields.size()) && Fields[size_t(fieldNumber)].dateRange;
}

FilterCondition BuildFaxFilter(int fieldNumber, const QString &table, const FaxFilterState &state,
                               const QLocale &locale)
{
    FilterCondition condition;
    if (table != QLatin1String("qdhistory") && table != QLatin1String("qdhistorysto"))
        return condition;
    if (fieldNumber < 0 || fieldNumber >= int(Fields.size()))
        return condition;

    const FilterField &field = Fields[size_t(fieldNumber)];
    const QString column = table + QLatin1Char('.') + QLatin1String(field.column);

    if (field.dateRange) {
        const QDate to = ParseShortDate(state.dateTo, locale);
        const QDate from = ParseShortDate(state.dateFrom, locale);
        if (!to.isValid() || !from.isValid()) {
            // When only one date is invalid, that one is named; when both are, the "to" text is
            // named.
            const QString &refused = to.isValid() ? state.dateFrom : state.dateTo;
            condition.error = QStringLiteral("'%1' non è una data valida").arg(refused);
            return condition;
        }
        const QString iso = QStringLiteral("yyyy-MM-dd");
        // The values are given in the template's order: the "to" date first, then the "from" date.
        fill(condition, column + QLatin1String(" <= ? and ") + column + QLatin1String(" >= ?"),
             {to.toString(iso), from.toString(iso)});
        return condition;
    }

    // A part match wraps the text in "%" on both sides, so abc becomes %abc%; a whole-field match
    // binds the text as it is.
    const QString pattern = state.wholeField ? state.text
                                             : QLatin1Char('%') + state.text + QLatin1Char('%');
    QString sqlTemplate;
    if (state.caseSensitive)
        sqlTemplate = column + (state.wholeField ? QLatin1String(" = ?")
                                                 : QLatin1String(" like ?"));
    else
        sqlTemplate = QLatin1String("upper(") + column
                      + (state.wholeField ? QLatin1String(") = upper(?)")
                                          : QLatin1String(") like upper(?)"));
    fill(condition, sqlTemplate, {pattern});
    return condition;
}

} // namespace qdcore
