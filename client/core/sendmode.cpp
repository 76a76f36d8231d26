/*
 * Files a send-mode document into the working directory's group, and later empties the group or
 * hands it on. Copies go through copyReplacing, which writes via QSaveFile, so a target is
 * replaced whole. The group file is rewritten with SaveListToFile after each change.
 * FileSendDocument copies first, then records the line, then deletes the source, so a failure at
 * any step leaves the source available.
 */
#include "sendmode.h"

#include "dmdb.h"
#include "localsettings.h"
#include "qdutil.h"
#include "runstate.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace qdcore {

namespace {

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

// Copies `source` over `target` in one step: readers see the old file or the whole new one, and
// a failed copy leaves the old file as it was.
bool copyReplacing(const QString &source, const QString &target, QString *error)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
        return false;
    }
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
        return false;
    }
    while (!in.atEnd()) {
        // Copies in chunks of 1 MiB, so a large document is never held in memory at once.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            setError(error, QStringLiteral("cannot read %1: %2").arg(source, in.errorString()));
            // cancelWriting makes the commit that follows discard the temporary file instead of
            // renaming it over the target.
            out.cancelWriting();
            out.commit();
            return false;
        }
        if (out.write(chunk) != chunk.size())
            break;
    }
    if (!out.commit()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(target, out.errorString()));
        return false;
    }
    return true;
}

// The document file name of a group line ("name=type").
QString documentName(const QString &line)
{
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    // "qdmxfile1.tif=tiff" gives "qdmxfile1.tif"; a line without "=" is taken whole.
    return eq < 0 ? line : line.left(eq);
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // A path that does not exist has no canonical path, so a target that is not yet created never
    // counts as the same file.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

} // namespace

int GroupDocumentCount(const RunState &state)
{
    QStringList group;
    // A read failure is ignored and counts as an empty group.
    qdutil::LoadListFromFile(state.GroupFile, group);
    return int(group.size());
}

bool FileSendDocument(const RunState &state, bool newGroup, QString *error)
{
    QStringList group;
    // A missing group file is an empty group, so the first document gets position 1.
    if (!newGroup && !qdutil::LoadListFromFile(state.GroupFile, group) && QFileInfo::exists(state.GroupFile)) {
        // Appending to a group we cannot read would rewrite it without its documents.
        setError(error, QStringLiteral("cannot read ") + state.GroupFile);
        return false;
    }
    // With two documents in the group, the new one gets position 3, for example "qdmxfile3.tif".
    const int position = newGroup ? 1 : int(group.size()) + 1;
    const QString name = state.GroupDocumentName(position, state.SendFileType);
    const QString target = state.WorkFile(name);
    // A document that already lies at its group name is not copied onto itself, nor deleted.
    const bool inPlace = sameFile(state.SendFile, target);
    if (!inPlace && !copyReplacing(state.SendFile, target, error))
        return false;
    if (newGroup)
        group.clear();
    group << name + QLatin1Char('=') + state.SendFileType;
    if (!qdutil::SaveListToFile(state.GroupFile, group)) {
        setError(error, QStringLiteral("cannot write ") + state.GroupFile);
        return false;
    }
    // A failed delete only warns: the document is already filed, so true is still returned.
    if (!inPlace && !QFile::remove(state.SendFile))
        qWarning().noquote() << "send mode: cannot delete" << state.SendFile;
    return true;
}

void EmptyGroup(const RunState &state, const QStringList &group)
{
    // Only plain file names of the working directory are deleted.
    for (const QString &line : group) {
        const QString name = documentName(line);
        if (!qdutil::IsBareFileName(name)) {
            qWarning().noquote() << "group: not a document of the working directory:" << name;
            continue;
        }
        QFile::remove(state.WorkFile(name));
    }
    if (!qdutil::SaveListToFile(state.GroupFile, {}))
        qWarning().noquote() << "group: cannot empty" << state.GroupFile;
}

bool HandOverGroup(TDmDB &dm)
{
    QStringList group;
    // An unreadable group file is passed on as an empty list.
    qdutil::LoadListFromFile(dm.GroupFile, group);
    // An empty result means the join failed; the reply lines are logged for the details.
    const QString joined = dm.Conn.ConcatGroup(dm.WorkDir, group);
    if (joined.isEmpty()) {
        qWarning().noquote() << "hand-over: the server did not join the group:" << dm.Conn.ReplyLines().join(QLatin1Char(' '));
        dm.ShowTransmissionError();
        return false;
    }

    const QString listFile = dm.WorkFile(dm.ExtBase + QStringLiteral(".txt"));
    LocalSettings list;
    QStringList lines;
    if (QFileInfo::exists(listFile)) {
        if (!qdutil::LoadListFromFile(listFile, lines)) {
            qWarning().noquote() << "hand-over: cannot read" << listFile;
            dm.Ui().ShowMessage(nullptr, HandOverErrorMessage);
            return false;
        }
        list.SetLines(lines);
    }
    // K follows the list's line count: a list of two lines gives K = 3, the file ExtBase + "3.tif"
    // and the key "file3". With no list file, K is 1.
    const QString k = QString::number(lines.size() + 1);
    const QString tiffName = dm.ExtBase + k + QStringLiteral(".tif");
    QString error;
    if (!copyReplacing(joined, dm.WorkFile(tiffName), &error)) {
        qWarning().noquote() << "hand-over:" << error;
        dm.Ui().ShowMessage(nullptr, HandOverErrorMessage);
        return false;
    }
    list.SetValue(QStringLiteral("file") + k, tiffName);
    if (!qdutil::SaveListToFile(listFile, list.Lines())) {
        qWarning().noquote() << "hand-over: cannot write" << listFile;
        dm.Ui().ShowMessage(nullptr, HandOverErrorMessage);
        return false;
    }

    // The group is emptied only after the TIFF and its list entry are saved, so any earlier
    // failure leaves it intact.
    EmptyGroup(dm, group);

    if (!dm.ExtProgram.isEmpty())
        dm.Ui().OpenWithDesktop(dm.ExtProgram);
    return true;
}

} // namespace qdcore
