#include "executablereplacement.h"

#include "newexecutable.h"
#include "qdutil.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace qdupdate {

namespace {

enum Position { NewFile = 1, Program = 2, SuccessMessage = 3, FirstClientArgument = 4 };

QString cannotRename(const QString &from, const QString &to)
{
    return QStringLiteral("Non riesco a rinominare ") + from + QStringLiteral(" in ") + to;
}

// True when both names reach the same file (the same name written twice, a link).
bool sameFile(const QString &a, const QString &b)
{
    struct stat sa {}, sb {};
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0
        && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

} // namespace

ExecutableReplacement::ExecutableReplacement(const QStringList &arguments, const QString &keyFile)
    : m_arguments(arguments), m_keyFile(keyFile)
{
}

bool ExecutableReplacement::HasWork() const
{
    return m_arguments.size() > SuccessMessage;
}

void ExecutableReplacement::fail(const QString &message)
{
    m_message = message;
    m_ready = false;
}

bool ExecutableReplacement::Prepare(const QDateTime &now)
{
    for (const int position : {NewFile, Program}) {
        if (!QFileInfo::exists(argument(position))) {
            fail(argument(position) + QStringLiteral(" Inesistente"));
            return false;
        }
    }
    m_backup = argument(Program) + QLatin1Char('.') + now.toString(QStringLiteral("yyyyMMddhhmmss"));
    return true;
}

bool ExecutableReplacement::Replace()
{
    const QString newFile = argument(NewFile), program = argument(Program);

    // A downloaded file is run only when it is a program for this machine and, with an update
    // key installed, signed by it. A refused download goes away; the old program stays untouched.
    QString refusal = CheckNewExecutable(newFile, m_keyFile);
    if (refusal.isEmpty()
        && !QFile::setPermissions(newFile, QFile::permissions(program) | QFile::ExeOwner | QFile::ExeUser))
        refusal = QStringLiteral("non riesco a renderlo eseguibile");
    if (!refusal.isEmpty()) {
        if (!sameFile(newFile, program))
            QFile::remove(newFile);
        QFile::remove(SignatureFile(newFile));
        fail(QStringLiteral("Aggiornamento rifiutato: ") + refusal);
        return false;
    }

    if (!QFile::rename(program, m_backup)) {
        fail(cannotRename(program, m_backup));
        return false;
    }
    if (!QFile::rename(newFile, program)) {
        fail(cannotRename(newFile, program));
        QFile::rename(m_backup, program);
        return false;
    }
    QFile::remove(SignatureFile(newFile));
    m_message = argument(SuccessMessage);
    return true;
}

bool ExecutableReplacement::Restart() const
{
    if (!m_ready || m_arguments.size() <= Program)
        return false;
    // A bare name means the file in the current directory, the one that was replaced, and not
    // whatever program of that name PATH would find.
    return qdutil::StartProgram(QFileInfo(argument(Program)).absoluteFilePath(),
                                m_arguments.mid(FirstClientArgument));
}

} // namespace qdupdate
