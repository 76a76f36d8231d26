// The texts of server update packages, without widgets: the package descriptor (".qus": name=value
// lines, of which FILE, VERSION, MD5 and DIR are read) and the lines of the server's package list.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

namespace qdserverupdates {

struct ServerDescriptor {
    QString file;       // FILE: the package file's name, in the descriptor's folder
    QString version;    // VERSION
    QString md5;        // MD5, passed on as it stands
    QString dir;        // DIR, passed on as it stands
};

// The values of a descriptor's text. Keys are matched without regard to case, the first of each
// counts; UTF-8 text is read as such, anything else as Windows-1252.
ServerDescriptor ParseServerDescriptor(const QByteArray &text);

// The package file a descriptor names: its folder and FILE. Empty when FILE is not a bare file
// name (empty, "." or "..", or holding a folder), so a descriptor cannot point elsewhere.
QString ServerPackagePath(const QString &descriptorPath, const QString &file);

// One line of the server's package list: state, a separator, the name up to the first ",", then
// the rest (the description).
struct ServerPackageLine {
    QChar state;
    QString name;
    QString description;
    // As the list shows it: state, two blanks, name, two blanks, description.
    QString shown() const;
};
ServerPackageLine SplitServerPackageLine(const QString &line);

} // namespace qdserverupdates
