/*
 * Keeps the server's configuration file: it creates the file with demo content when it is missing,
 * reads it back as lines, vets an uploaded replacement and swaps it in atomically. Uploads and
 * reads both go through splitLines, so the checker sees the same lines a later read returns.
 * replaceServerConfig writes whatever bytes it is given without checking them, so
 * checkServerConfig has to run on an upload before it.
 */
#include "serverconfig.h"

#include "commands.h"
#include "framing.h"

#include <QFile>
#include <QSaveFile>

namespace qdserver {

namespace {

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

const char DemoConfig[] =
    "[server]\r\n"
    "nome=QDMX-DEV\r\n"
    "porta=7300\r\n"
    "lingua=IT\r\n"
    "maxclient=64\r\n"
    "registro=log/events.log\r\n"
    "\r\n"
    "[linee]\r\n"
    "numero=2\r\n"
    "linea1=ISDN1\r\n"
    "linea2=ISDN2\r\n"
    "tentativi=3\r\n"
    "intervallo=300\r\n"
    "prefisso=0\r\n"
    "\r\n"
    "[archivio]\r\n"
    "cartella=fax\r\n"
    "giornistorico=365\r\n"
    "ordinato=S\r\n";

// The bytes as text lines, without their line ends (CR LF or LF).
QStringList splitLines(const QByteArray &bytes)
{
    // Splitting on LF and then chopping a trailing CR accepts both CR LF and LF files. For
    // example, "a=1\r\nb=2\r\n" splits into "a=1\r", "b=2\r" and an empty last piece; the empty
    // piece is dropped, leaving "a=1" and "b=2". Only one trailing empty piece is removed, so a
    // final blank line survives.
    QStringList lines = qdframing::fromWire(bytes).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QString &line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    return lines;
}

} // namespace

bool ensureServerConfig(const QString &path, QString *error)
{
    // An existing file is kept as it is, whatever it holds.
    if (QFile::exists(path))
        return true;
    if (!replaceServerConfig(path, QByteArray(DemoConfig), error)) {
        *error = QStringLiteral("cannot create %1: %2").arg(path, *error);
        return false;
    }
    return true;
}

bool readServerConfig(const QString &path, QStringList *lines)
{
    QFile file(path);
    // An oversized file counts as unreadable, and *lines is left untouched on any failure.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxServerConfigBytes)
        return false;
    *lines = splitLines(file.readAll());
    return true;
}

QString checkServerConfig(const QByteArray &bytes)
{
    if (bytes.size() > MaxServerConfigBytes)
        return QStringLiteral("file di configurazione troppo grande (massimo %1 byte)").arg(MaxServerConfigBytes);
    const QStringList lines = splitLines(bytes);
    for (int i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        const QString where = QStringLiteral(" alla riga %1").arg(i + 1);
        // The order of the tests decides which fault is reported when a line has several. Length
        // is measured in encoded bytes, not characters, against the size of a reply line.
        if (hasControlCharacters(line))
            return QStringLiteral("carattere di controllo") + where;
        if (qdframing::toWire(line).size() > qdframing::LineSize)
            return QStringLiteral("riga troppo lunga (massimo %1 caratteri)").arg(qdframing::LineSize) + where;
        if (line.isEmpty())
            continue;
        // A header only needs a ']' somewhere in the line; any text after it is accepted.
        if (line.startsWith(QLatin1Char('['))) {
            if (!line.contains(QLatin1Char(']')))
                return QStringLiteral("intestazione di sezione senza ']'") + where;
        } else if (!line.contains(QLatin1Char('='))) {
            return QStringLiteral("riga senza '=' fuori da un'intestazione di sezione") + where;
        }
    }
    return {};
}

bool replaceServerConfig(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerOnly) || file.write(bytes) != bytes.size()
        || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace qdserver
