#include "splitsql.h"

#include <array>

namespace qdcore {

SqlClauses SplitSql(const QString &statement)
{
    // Normalised copy: every blank or control character becomes one blank, runs of them one blank.
    QString text;
    text.reserve(statement.size());
    for (const QChar c : statement) {
        const bool blank = c.unicode() <= 32 || c.category() == QChar::Other_Control;
        if (!blank)
            text += c;
        else if (!text.endsWith(QLatin1Char(' ')))
            text += QLatin1Char(' ');
    }
    // Upper-cased copy with the same positions: one character for one character, so a letter that
    // would grow when upper-cased (e.g. "ß") does not shift what follows.
    QString upper = text;
    for (QChar &c : upper)
        c = c.toUpper();

    const auto find = [&upper](const char *keyword) {
        return upper.indexOf(QLatin1String(keyword));
    };
    const qsizetype select = find("SELECT ");
    // FROM, WHERE, GROUP, ORDER: the position of the blank before each keyword, -1 when missing.
    const std::array<qsizetype, 4> found = {find(" FROM "), find(" WHERE "), find(" GROUP "),
                                            find(" ORDER ")};
    SqlClauses clauses;
    if (select < 0 || found[0] < 0)
        return clauses;

    const auto cut = [&text](qsizetype from, qsizetype to) {
        return to < from ? QString() : text.mid(from, to - from).trimmed();
    };
    clauses.select = cut(select, found[0]);
    std::array<QString *, 4> targets = {&clauses.from, &clauses.where, &clauses.group,
                                        &clauses.order};
    for (size_t i = 0; i < found.size(); ++i) {
        if (found[i] < 0)
            continue;
        qsizetype end = text.size();
        for (size_t next = i + 1; next < found.size(); ++next) {
            if (found[next] >= 0) {
                end = found[next];
                break;
            }
        }
        *targets[i] = cut(found[i], end);
    }
    return clauses;
}

} // namespace qdcore
