/*
 * Turns a list row into spreadsheet cells. excelColumns builds the workbook columns from the grid,
 * always with "Modo" first. excelRow asks the reader for each column's field and picks the cell
 * kind by field: the first column and the state column become words, and fax and extension numbers
 * stay text. Dates and times become day serials when they parse; anything else is a number or text
 * according to its QVariant type. Cells with nothing to show stay Empty.
 */
#include "excelsheet.h"

#include "faxlistcolumns.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <cmath>

namespace qdfaxlist {

namespace {

const QString ModeField = QStringLiteral("qdtysend");
const QString StateField = QStringLiteral("qdstat");

// Kept as text so that leading zeros and "+" stay as they are.
bool isTextField(const QString &field)
{
    return field == QLatin1String("qdext") || field == QLatin1String("qdfaxnum");
}

// The history keeps dates as "yyyy-mm-dd" and times as "hh:mm:ss".
bool isDateField(const QString &field)
{
    return field == QLatin1String("qddate") || field == QLatin1String("qddatelast");
}

bool isTimeField(const QString &field)
{
    return field == QLatin1String("qdtime") || field == QLatin1String("qdtimelast");
}

SheetCell textCell(const QString &text)
{
    SheetCell cell;
    // Empty text leaves the cell Empty rather than making an empty Text cell.
    if (!text.isEmpty()) {
        cell.kind = SheetCell::Kind::Text;
        cell.text = text;
    }
    return cell;
}

SheetCell numberCell(SheetCell::Kind kind, double number)
{
    SheetCell cell;
    cell.kind = kind;
    cell.number = number;
    return cell;
}

// The number written with `count` digits from `from`; -1 when they are not all digits.
int digits(const QString &text, int from, int count)
{
    // Example: digits("ab12", 2, 2) is 12, while digits("ab12", 0, 2) is -1, and so is any span
    // that runs past the end.
    if (text.size() < from + count)
        return -1;
    int value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text.at(i);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - '0');
    }
    return value;
}

// A date the spreadsheet can count with ("yyyy-mm-dd", read by position), else the text as it
// stands.
SheetCell dateCell(const QString &text)
{
    static const QDate epoch(1899, 12, 30);
    // A -1 from digits makes the QDate invalid, so short or non-numeric text falls back to text
    // before text.at is ever read.
    const QDate date(digits(text, 0, 4), digits(text, 5, 2), digits(text, 8, 2));
    // Dates before March 1900 stay text, because there the spreadsheet's day count is one off.
    // Worked: counting from the 1899-12-30 epoch, 1900-03-01 is 2 + 31 + 28 = 61 days, which is
    // the spreadsheet's serial for that day.
    if (!date.isValid() || date < QDate(1900, 3, 1) || text.at(4) != QLatin1Char('-') || text.at(7) != QLatin1Char('-'))
        return textCell(text);
    return numberCell(SheetCell::Kind::Date, double(epoch.daysTo(date)));
}

// A time of day ("hh:mm:ss" or "hh:mm", read by position), else the text as it stands.
SheetCell timeCell(const QString &text)
{
    // With fewer than 8 characters the seconds are 0, so "hh:mm" is read; texts of 5 to 7
    // characters are read the same way.
    const int seconds = text.size() >= 8 ? digits(text, 6, 2) : 0;
    const QTime time(digits(text, 0, 2), digits(text, 3, 2), seconds);
    if (!time.isValid() || text.at(2) != QLatin1Char(':') || (text.size() >= 8 && text.at(5) != QLatin1Char(':')))
        return textCell(text);
    // The value is a fraction of a day: 12:00:00 is 43200000 ms, which gives 0.5.
    return numberCell(SheetCell::Kind::Time, time.msecsSinceStartOfDay() / 86400000.0);
}

SheetCell typedCell(const QVariant &value)
{
    // Null values, such as a NULL column, give an Empty cell rather than text.
    if (value.isNull() || !value.isValid())
        return {};
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return numberCell(SheetCell::Kind::Number, value.toDouble());
    default:
        break;
    }
    // Any other type, a numeric string included, stays text.
    return textCell(value.toString());
}

} // namespace

QString excelMode(const QString &qdtysend)
{
    if (qdtysend == QLatin1String("S"))
        return QStringLiteral("SMS");
    if (qdtysend == QLatin1String("M"))
        return QStringLiteral("MAIL");
    if (qdtysend == QLatin1String("F"))
        return QStringLiteral("FAX");
    // Any other code, "N" included, gives an empty string, which textCell turns into an empty
    // cell.
    return {};
}

QString excelState(const QString &qdstat)
{
    if (qdstat == QLatin1String("R") || qdstat == QLatin1String("S"))
        return QStringLiteral("OK");
    if (qdstat == QLatin1String("A"))
        return QStringLiteral("INTERROTTO");
    if (qdstat == QLatin1String("Q"))
        return QStringLiteral("IN CODA");
    // Anything else, an empty state included, counts as failed.
    return QStringLiteral("FALLITO");
}

QList<SheetColumn> excelColumns(const QList<GridColumnView> &grid)
{
    // "Modo" always comes first and reads qdtysend, whether or not the grid shows that field.
    QList<SheetColumn> columns{{ModeField, QStringLiteral("Modo"), ExcelModeWidth}};
    for (const GridColumnView &column : grid) {
        // The kind picture column and the seen state are left out, and a column with no field
        // cannot be read.
        if (column.index == KindPictureColumn || column.index == HandledColumn || column.field.isEmpty())
            continue;
        // Example: 100 pixels give 14 characters, while 50 pixels give 7, which is raised to the
        // minimum of 10.
        const double width = std::round(double(column.widthPixels) / ExcelPixelsPerCharacter);
        columns.append({column.field, column.title, std::max(ExcelMinimumWidth, width)});
    }
    return columns;
}

SheetRow excelRow(const QList<SheetColumn> &columns, const std::function<QVariant(const QString &)> &value)
{
    SheetRow row;
    row.reserve(columns.size());
    for (int i = 0; i < columns.size(); ++i) {
        const QString &field = columns.at(i).field;
        const QVariant v = value(field);
        // The first column is read as the mode because of its position, whatever its field is.
        if (i == 0)
            row.append(textCell(excelMode(v.toString())));
        else if (field == StateField)
            row.append(textCell(excelState(v.toString())));
        else if (isTextField(field))
            row.append(textCell(v.toString()));
        else if (isDateField(field))
            row.append(dateCell(v.toString()));
        else if (isTimeField(field))
            row.append(timeCell(v.toString()));
        else
            row.append(typedCell(v));
    }
    return row;
}

} // namespace qdfaxlist
