// The messaging server's configuration file as the configuration editor shows it: a two-level
// tree of sections ("[name]") with their "name=value" lines, and back to the file's lines.
//
// Reading: a line that starts with "[" opens a section named by the text between "[" and the
// first "]" (the rest of the line when there is no "]"); empty lines are dropped; every other
// line belongs to the current section. Lines that come before the first section stay at the
// first level as loose lines.
// Writing, in tree order: each section as an empty line and "[" + name + "]", then its lines;
// a loose line as its own text, never as a section header.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qdcore {

struct ConfigNode {
    bool section = false;   // a section; otherwise a loose line before the first section
    QString text;           // the section's name, or the loose line's whole text
    QStringList lines;      // a section's lines, whole ("name=value")

    bool operator==(const ConfigNode &) const = default;
};

QList<ConfigNode> ConfigTreeFromLines(const QStringList &fileLines);
QStringList ConfigLinesFromTree(const QList<ConfigNode> &tree);

// A line split at its first "=": the name before it and the value after it. A line without
// "=" has an empty name and the whole line as value.
struct ConfigLineParts {
    QString name;
    QString value;
};
ConfigLineParts SplitConfigLine(const QString &line);
QString JoinConfigLine(const QString &name, const QString &value);

} // namespace qdcore
