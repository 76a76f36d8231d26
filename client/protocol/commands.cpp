// The server commands that are one command block and one reply each.
//
// Layouts: "bare" values follow the word and one blank unquoted; "Q" values are quoted and
// separated by one blank; "QQ" values are quoted back to back; "plain" is the word alone. Quoted
// values have their inner double quotes doubled (framing.h).
#include "qdmxconn.h"

#include "framing.h"

using qdframing::layoutQ;
using qdframing::layoutQQ;

namespace {

// Decimal text of a number, used for every id, count and version value sent.
QString num(qint64 n)
{
    return QString::number(n);
}

// Boolean values go as "T" or "F".
QString flag(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

} // namespace

// Login and server information.

bool TQDMXConn::GetRevision() { return SendCommand(QStringLiteral("getrev")); }
// Like the others in this group, the command word goes alone in the plain layout, and the result
// is SendCommand's.
bool TQDMXConn::GetServerName() { return SendCommand(QStringLiteral("getsrvname")); }
bool TQDMXConn::GetModules() { return SendCommand(QStringLiteral("qdgetmodules")); }
bool TQDMXConn::ReleaseServer() { return SendCommand(QStringLiteral("qdsrvrelease")); }
bool TQDMXConn::GetNewTransmissions() { return SendCommand(QStringLiteral("qdgetntrans")); }

// Fax and SMS submission.

bool TQDMXConn::SendObject(const QString &subject)
{
    // The subject goes as one quoted value, so blanks inside it stay part of the value.
    return SendCommand(layoutQ(QStringLiteral("object"), {subject}));
}

bool TQDMXConn::SendComment(const QString &line)
{
    return SendCommand(layoutQ(QStringLiteral("comment"), {line}));
}

bool TQDMXConn::AddDest(const QString &number, const QString &attention, const QString &department,
                        const QString &fourth, qint64 bookIndex)
{
    // Five quoted values in this order; the book index goes as its decimal text, for example 42
    // becomes "42".
    return SendCommand(layoutQ(QStringLiteral("dest"),
                               {number, attention, department, fourth, num(bookIndex)}));
}

bool TQDMXConn::AddNewDest(const QString &number, const QString &attention,
                           const QString &department, const QString &fourth, qint64 bookIndex,
                           const QString &name)
{
    // The same five values as AddDest, in the same order, with name added as a sixth.
    return SendCommand(layoutQ(QStringLiteral("newdest"),
                               {number, attention, department, fourth, num(bookIndex), name}));
}

bool TQDMXConn::SendCover(const QString &name)
{
    return SendCommand(layoutQ(QStringLiteral("cover"), {name}));
}

bool TQDMXConn::SendBackground(const QString &name)
{
    return SendCommand(layoutQ(QStringLiteral("back"), {name}));
}

bool TQDMXConn::SendDateTime(const QString &kind, const QString &date, const QString &time, int number)
{
    // kind, date and time go as given, without any check here; number goes as decimal text.
    return SendCommand(layoutQ(QStringLiteral("datetime"), {kind, date, time, num(number)}));
}

// These three use the bare layout: the word, one blank and the number unquoted, for example
// SetPriority(3) sends "priority 3".
bool TQDMXConn::SetPriority(int priority) { return SendCommand(QStringLiteral("priority ") + num(priority)); }
bool TQDMXConn::SetTries(int tries) { return SendCommand(QStringLiteral("tries ") + num(tries)); }
bool TQDMXConn::SetDials(int dials) { return SendCommand(QStringLiteral("dials ") + num(dials)); }

bool TQDMXConn::SetDocType(const QString &catalogue)
{
    return SendCommand(layoutQ(QStringLiteral("tydocu"), {catalogue}));
}

bool TQDMXConn::SetTimeType(const QString &archivingType)
{
    return SendCommand(layoutQ(QStringLiteral("tytime"), {archivingType}));
}

bool TQDMXConn::SetLine(const QString &line)
{
    return SendCommand(layoutQ(QStringLiteral("line"), {line}));
}

bool TQDMXConn::SendFaxFile(const QString &documentType)
{
    return SendCommand(layoutQ(QStringLiteral("faxfile"), {documentType}));
}

// The word ends with a blank and carries no value, unlike the other plain commands.
bool TQDMXConn::SendVoiceFile() { return SendCommand(QStringLiteral("voicefile ")); }
bool TQDMXConn::StartFax() { return SendCommand(QStringLiteral("sfstart")); }
bool TQDMXConn::StartSms() { return SendCommand(QStringLiteral("smsstart")); }

// Queue and stored faxes.

bool TQDMXConn::QueueStatus() { return SendCommand(QStringLiteral("qstatus")); }

// The id is quoted like any text value: AbortJob(17) lays out "qabort" with the single value "17"
// in the Q layout.
bool TQDMXConn::AbortJob(qint64 faxId)
{
    return SendCommand(layoutQ(QStringLiteral("qabort"), {num(faxId)}));
}

bool TQDMXConn::Resend(qint64 faxId)
{
    return SendCommand(layoutQ(QStringLiteral("sfresend"), {num(faxId)}));
}

bool TQDMXConn::DeleteFax(qint64 faxId)
{
    return SendCommand(layoutQ(QStringLiteral("delete"), {num(faxId)}));
}

bool TQDMXConn::CopyFax(const QString &user, const QString &mode, qint64 faxId)
{
    return SendCommand(layoutQ(QStringLiteral("copyfax"), {user, mode, num(faxId)}));
}

// Takes text rather than a number and sends it quoted exactly as given, with no check that it is
// an id.
bool TQDMXConn::Recheck(const QString &faxIdOrAll)
{
    return SendCommand(layoutQ(QStringLiteral("recheck"), {faxIdOrAll}));
}

bool TQDMXConn::PrintFax(const QString &printer, qint64 faxId, const QString &option)
{
    return SendCommand(layoutQ(QStringLiteral("qdprint"), {printer, num(faxId), option}));
}

bool TQDMXConn::SwapStorage(const QString &where, qint64 faxId)
{
    return SendCommand(layoutQ(QStringLiteral("qdswapsto"), {where, num(faxId)}));
}

bool TQDMXConn::AdjustQueue() { return SendCommand(QStringLiteral("qadjust")); }

// From here on the QQ layout applies: quoted values back to back with no blank, state first and
// the id second.
bool TQDMXConn::ChangeHandle(const QString &state, qint64 faxId)
{
    return SendCommand(layoutQQ(QStringLiteral("qdchghandle"), {state, num(faxId)}));
}

bool TQDMXConn::ChangeDocType(const QString &catalogue, qint64 faxId)
{
    return SendCommand(layoutQQ(QStringLiteral("qdchgtydocu"), {catalogue, num(faxId)}));
}

bool TQDMXConn::ChangeTimeType(const QString &archivingType, qint64 faxId)
{
    return SendCommand(layoutQQ(QStringLiteral("qdchgtytime"), {archivingType, num(faxId)}));
}

bool TQDMXConn::ForceRemote(qint64 faxId, const QString &remoteServer)
{
    // Unlike the three commands before it, the id comes first and the server second.
    return SendCommand(layoutQQ(QStringLiteral("remforce"), {num(faxId), remoteServer}));
}

// Cover pages and backgrounds.

bool TQDMXConn::DeleteCover(const QString &name)
{
    return SendCommand(layoutQQ(QStringLiteral("cvdelete"), {name}));
}

// Export and import jobs.

bool TQDMXConn::ListStart() { return SendCommand(QStringLiteral("qdliststart")); }

bool TQDMXConn::ListPush(qint64 faxId)
{
    return SendCommand(layoutQQ(QStringLiteral("qdlistpush"), {num(faxId)}));
}

bool TQDMXConn::ExportXmlList(const QString &direction)
{
    return SendCommand(layoutQQ(QStringLiteral("qdexpxmllist"), {direction}));
}

bool TQDMXConn::ExportHtmlList() { return SendCommand(QStringLiteral("qdexphtmllist")); }

// Users, messages and tests.

bool TQDMXConn::ListUsers() { return SendCommand(QStringLiteral("qdlistusr")); }

bool TQDMXConn::SendUserMessage(const QString &user, const QString &processId, const QString &text)
{
    // The text goes quoted as given and its length is not checked here; TfmMessagg::Send splits
    // long messages before calling this.
    return SendCommand(layoutQQ(QStringLiteral("qdmsgusrsend"), {user, processId, text}));
}

bool TQDMXConn::DialTest(const QString &number, const QString &kind)
{
    return SendCommand(layoutQ(QStringLiteral("dialtest"), {number, kind}));
}

bool TQDMXConn::DialTestNew(const QString &by, const QString &userOrType, const QString &number,
                            const QString &kind)
{
    return SendCommand(layoutQ(QStringLiteral("dialtestnew"), {by, userOrType, number, kind}));
}

bool TQDMXConn::NumTestNew(const QString &identification, const QString &modemLine,
                           const QString &remoteServer)
{
    return SendCommand(layoutQ(QStringLiteral("numtestnew"), {identification, modemLine, remoteServer}));
}

// Configuration on the server.

bool TQDMXConn::GetServerIni() { return SendCommand(QStringLiteral("qdsrvgetini")); }
bool TQDMXConn::RebootServer() { return SendCommand(QStringLiteral("reboot")); }

bool TQDMXConn::ReportClientError(int level, const QString &source, const QString &text)
{
    // The level goes first as decimal text, then the source and the text, all quoted back to back.
    return SendCommand(layoutQQ(QStringLiteral("qderrorcli"), {num(level), source, text}));
}

// Software updates.

namespace {

// The file name is lowered before sending, so "Client.EXE" goes as "client.exe"; os goes as given,
// and the three numbers as decimal text.
QStringList identity(const QString &file, const QString &os, int major, int minor, int build)
{
    return {file.toLower(), os, num(major), num(minor), num(build)};
}

} // namespace

bool TQDMXConn::CheckClientUpdate(const QString &file, const QString &os, int major, int minor, int build)
{
    // Sends the same five identity values, in the same order, as the poll, delete and download
    // commands below.
    return SendCommand(layoutQ(QStringLiteral("qdwksopupg"), identity(file, os, major, minor, build)));
}

bool TQDMXConn::PollClientPackages(const QString &file, const QString &os, int major, int minor, int build)
{
    return SendCommand(layoutQ(QStringLiteral("qdwksoppoll"), identity(file, os, major, minor, build)));
}

bool TQDMXConn::DeleteClientPackage(const QString &file, const QString &os, int major, int minor, int fix)
{
    return SendCommand(layoutQ(QStringLiteral("qdwksopdel"), identity(file, os, major, minor, fix)));
}

bool TQDMXConn::ListServerPackages() { return SendCommand(QStringLiteral("qdquslist")); }

bool TQDMXConn::InstallServerPackage(const QString &name)
{
    return SendCommand(layoutQQ(QStringLiteral("qdqusinst"), {name}));
}

bool TQDMXConn::UninstallServerPackage(const QString &name)
{
    return SendCommand(layoutQQ(QStringLiteral("qdqusdeinst"), {name}));
}

bool TQDMXConn::DeleteServerPackage(const QString &name)
{
    return SendCommand(layoutQQ(QStringLiteral("qdqusdel"), {name}));
}

bool TQDMXConn::TestServerPackage(const QString &name)
{
    return SendCommand(layoutQQ(QStringLiteral("qdqustest"), {name}));
}

// Commands that upload a file first; the command goes out only when the upload succeeded.

bool TQDMXConn::StoreCover(const QString &path, const QString &name, const QString &fileType,
                           bool isCover, bool hasVariables)
{
    // isCover and hasVariables become "T" or "F". The command holds the name, the file type and
    // the two flags; path only tells storeThen what to upload.
    return storeThen(path, layoutQQ(QStringLiteral("cvstore"),
                                    {name, fileType, flag(isCover), flag(hasVariables)}));
}

bool TQDMXConn::StoreClientPackage(bool forFamily, const QString &file, const QString &os, int major,
                                   int minor, int fix, const QString &description, const QString &path)
{
    // Example: forFamily true, "QD.exe", "win", 1, 2, 3 and "new" give the values "T", "qd.exe",
    // "win", "1", "2", "3", "new" in the Q layout.
    QStringList values = identity(file, os, major, minor, fix);
    values.prepend(flag(forFamily));
    values.append(description);
    return storeThen(path, layoutQ(QStringLiteral("qdwksstore"), values));
}

bool TQDMXConn::StoreServerPackage(const QString &path, const QString &version,
                                   const QString &fileName, const QString &md5,
                                   const QString &directory)
{
    // md5 goes as given; nothing here computes it or checks it against the file.
    return storeThen(path, layoutQQ(QStringLiteral("qdqusstore"), {version, fileName, md5, directory}));
}

bool TQDMXConn::PutUserIni(const QString &user, const QString &path)
{
    // The user is the only command value; the file at path is what storeThen uploads.
    return storeThen(path, layoutQQ(QStringLiteral("qdputuserini"), {user}));
}

// Downloads.

QString TQDMXConn::RetrieveFax(qint64 faxId, const QString &extension)
{
    // The path starts empty and is returned as RetrieveFile left it. RetrieveFile's own result is
    // not looked at here, so callers judge the outcome from the path alone.
    QString path;
    // The id follows the word and one blank unquoted (bare layout), unlike the queue commands,
    // which quote it.
    RetrieveFile(QStringLiteral("retrieveid ") + num(faxId), extension, path);
    return path;
}

QString TQDMXConn::RetrieveFaxNoCover(qint64 faxId, const QString &extension)
{
    QString path;
    RetrieveFile(QStringLiteral("retrieveidnocov ") + num(faxId), extension, path);
    return path;
}

QString TQDMXConn::RetrieveVoice(qint64 faxId, const QString &extension)
{
    QString path;
    RetrieveFile(QStringLiteral("retrievevoiceid ") + num(faxId), extension, path);
    return path;
}

QString TQDMXConn::RetrieveCover(const QString &name, const QString &extension)
{
    QString path;
    // The cover name goes QQ-quoted, while the fax downloads send the id bare.
    RetrieveFile(layoutQQ(QStringLiteral("cvretrieve"), {name}), extension, path);
    return path;
}

QString TQDMXConn::DownloadClientPackage(const QString &file, const QString &os, int major, int minor,
                                         int fix)
{
    QString path;
    // The extension is always "qde" here, whatever the package file's own name.
    RetrieveFile(layoutQ(QStringLiteral("qdwksopdld"), identity(file, os, major, minor, fix)),
                 QStringLiteral("qde"), path);
    return path;
}

bool TQDMXConn::DownloadClientPackageTo(const QString &file, const QString &os, int major, int minor, int fix,
                                        const QString &path)
{
    // Unlike DownloadClientPackage, the caller picks the destination path and gets a success flag
    // instead of a path.
    return RetrieveFileAt(layoutQ(QStringLiteral("qdwksopdld"), identity(file, os, major, minor, fix)), path);
}
