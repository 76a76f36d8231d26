// Puts a downloaded program in place of an installed one: the old file is kept under a backup
// name, the new one takes its name, and a failure leaves the old program where it was.
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qdupdate {

class ExecutableReplacement
{
public:
    // `arguments` is the updater's command line: the program itself, then the new file, the
    // program to replace, the message to show on success and the arguments to restart it with.
    // `keyFile` is the update key (see UpdateKeyFile).
    ExecutableReplacement(const QStringList &arguments, const QString &keyFile);

    // True when the command line names a replacement (new file, program and message).
    bool HasWork() const;

    // The steps before the wait: both files must exist; the backup name is made from `now`.
    // Returns false, with the reason in Message(), when there is nothing to replace.
    bool Prepare(const QDateTime &now);

    // The steps after the wait: the new file is checked and made executable with the old
    // program's permissions, the old program is renamed to the backup name and the new file to
    // the program's name. A refused file is removed; a failed second rename gives the backup its
    // name back. Returns ReadyToRestart().
    bool Replace();

    bool ReadyToRestart() const { return m_ready; }
    // The text to show: the success message, the failure, or empty while nothing happened.
    QString Message() const { return m_message; }
    QString BackupName() const { return m_backup; }

    // Starts the replaced program again with the arguments it was started with, in a process
    // group of its own; with fewer than three arguments the program is started bare when one was
    // named. Nothing is started after a failure. Returns true when a program was started.
    bool Restart() const;

private:
    void fail(const QString &message);
    QString argument(int position) const { return m_arguments.value(position); }

    QStringList m_arguments;
    QString m_keyFile;
    QString m_backup;
    QString m_message;
    bool m_ready = true;
};

} // namespace qdupdate
