/*
 * Reads the client's options from the argument list into a CommandLine, taking environment values
 * from the given QProcessEnvironment rather than the process's own. ParseCommandLine walks the
 * arguments once and fails only on a bad port. profileFolder gives the folder used by -D.
 */
#include "commandline.h"

#include "textnumber.h"

#include <QDir>

namespace qdcore {

namespace {

// The first non-empty of USERPROFILE, HOME and QDir::homePath, with one trailing "/" removed
// unless the folder is "/" itself: "/home/u/" gives "/home/u/QDMX".
QString profileFolder(const QProcessEnvironment &environment)
{
    QString base = environment.value(QStringLiteral("USERPROFILE"));
    if (base.isEmpty())
        base = environment.value(QStringLiteral("HOME"));
    if (base.isEmpty())
        base = QDir::homePath();
    if (base.endsWith(QLatin1Char('/')) && base.size() > 1)
        base.chop(1);
    return base + QStringLiteral("/QDMX");
}

} // namespace

bool ParseCommandLine(const QStringList &arguments, const QProcessEnvironment &environment,
                      CommandLine &out, QString *error)
{
    // Resets every field first, so nothing from an earlier parse survives.
    out = CommandLine();
    out.Arguments = arguments;
    const qsizetype count = arguments.size();
    for (qsizetype i = 0; i < count; ++i) {
        const QString &option = arguments.at(i);
        if (option == QLatin1String("-D")) {
            out.WorkDir = profileFolder(environment);
            continue;
        }
        static const QStringList withValue = {"-p", "-s", "-d", "-e", "-j", "-c", "-b"};
        if (!withValue.contains(option))
            continue;                   // not an option of ours: skipped
        if (i + 1 >= count)
            break;                      // last argument without its value: ignored
        // The value is taken as it is, even when it looks like an option: "-d -p" makes "-p" the
        // working directory.
        const QString value = arguments.at(++i);
        if (option == QLatin1String("-p")) {
            out.SendFile = value;
            out.SendFileType = QStringLiteral("tiff");
        } else if (option == QLatin1String("-s")) {
            out.SendFile = value;
            out.SendFileType = QStringLiteral("ps");
        } else if (option == QLatin1String("-d")) {
            out.WorkDir = value;
        } else if (option == QLatin1String("-e")) {
            out.IniSuffix = environment.value(value);
        } else if (option == QLatin1String("-j")) {
            out.ServerHost = value;
        } else if (option == QLatin1String("-c")) {
            // ReadInteger must yield a value within 1..65535; "70000" or "abc" stop the parse.
            const std::optional<int> port = ReadInteger(value);
            if (!port || *port < 1 || *port > 65535) {
                if (error)
                    *error = QStringLiteral("Porta del server non valida dopo -c: \"%1\"").arg(value);
                return false;
            }
            out.ServerPort = *port;
        } else if (option == QLatin1String("-b")) {
            out.DataSource = value;
        }
    }
    // On success any earlier error text is cleared.
    if (error)
        error->clear();
    return true;
}

} // namespace qdcore
