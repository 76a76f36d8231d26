/*
 * Takes the password from the first line of a file, then from $QDMX_PASSWORD, then from a prompt
 * on the terminal. The prompt is tried only when standard input is a terminal, and it reads one
 * line with echo turned off.
 */
#include "password.h"

#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <termios.h>
#include <unistd.h>

namespace qdcli {

namespace {

bool Prompt(QString &password)
{
    // Without a terminal there is nobody to ask, so ReadPassword goes on to its error.
    if (!isatty(STDIN_FILENO))
        return false;
    std::fputs("Password: ", stderr);
    std::fflush(stderr);
    termios saved {};
    tcgetattr(STDIN_FILENO, &saved);
    termios quiet = saved;
    quiet.c_lflag &= ~tcflag_t(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
    char buffer[512] = {};
    const bool got = std::fgets(buffer, sizeof buffer, stdin) != nullptr;
    // The saved settings come back before the result is checked, so echo returns even when the
    // read fails.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputs("\n", stderr);
    if (!got)
        return false;
    password = QString::fromLocal8Bit(buffer);
    // fgets keeps the line end, so a typed "secret\r\n" becomes "secret".
    while (password.endsWith(QLatin1Char('\n')) || password.endsWith(QLatin1Char('\r')))
        password.chop(1);
    return true;
}

} // namespace

bool ReadPassword(const QString &passwordFile, QString &password, QString &problem)
{
    if (!passwordFile.isEmpty()) {
        QFile f(passwordFile);
        if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
            problem = QStringLiteral("cannot read the password file ") + passwordFile;
            return false;
        }
        // Only the first line counts; an empty file gives an empty password and still succeeds.
        password = QTextStream(&f).readLine();
        return true;
    }
    if (qEnvironmentVariableIsSet("QDMX_PASSWORD")) {
        password = qEnvironmentVariable("QDMX_PASSWORD");
        return true;
    }
    if (Prompt(password))
        return true;
    problem = QStringLiteral("no password: use --password-file, $QDMX_PASSWORD or a terminal");
    return false;
}

} // namespace qdcli
