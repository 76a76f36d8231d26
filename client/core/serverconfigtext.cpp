/*
 * Converts a server configuration file between its lines and a tree of sections, and splits or
 * joins its name=value lines.
 */
#include "serverconfigtext.h"

namespace qdcore {

QList<ConfigNode> ConfigTreeFromLines(const QStringList &fileLines)
{
    QList<ConfigNode> tree;
    int current = -1;   // index of the section being read, none before the first
    for (const QString &line : fileLines) {
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            const qsizetype close = line.indexOf(QLatin1Char(']'), 1);
            // "[mail]" gives the section "mail"; a header without "]" keeps the rest of the line,
            // and text after "]" is dropped.
            tree.append({true, close < 0 ? line.mid(1) : line.mid(1, close - 1), {}});
            current = int(tree.size()) - 1;
        } else if (current < 0) {
            // Lines before the first header stay as top-level nodes.
            tree.append({false, line, {}});
        } else {
            tree[current].lines.append(line);
        }
    }
    return tree;
}

QStringList ConfigLinesFromTree(const QList<ConfigNode> &tree)
{
    QStringList out;
    for (const ConfigNode &node : tree) {
        if (!node.section) {
            out.append(node.text);
            continue;
        }
        // A blank line goes before each header, since empty lines were dropped when reading.
        out.append(QString());
        out.append(QLatin1Char('[') + node.text + QLatin1Char(']'));
        out.append(node.lines);
    }
    return out;
}

ConfigLineParts SplitConfigLine(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq < 0)
        return {QString(), line};
    // Only the first "=" splits: "a=b=c" gives the name "a" and the value "b=c".
    return {line.left(eq), line.mid(eq + 1)};
}

QString JoinConfigLine(const QString &name, const QString &value)
{
    return name + QLatin1Char('=') + value;
}

} // namespace qdcore
