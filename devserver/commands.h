// Command dispatch: the command word of a block selects its handler; the rest of the text is the
// handler's arguments. Handlers answer through the session (one reply, or a transfer).
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qdserver {

class Database;
class Server;
class Session;

using Handler = void (*)(Session &, const QString &args);

void dispatchCommand(Session &session, const QString &text);

// Argument helpers shared by the handlers; each answers KO itself and returns false on bad input.
bool argsQ(Session &s, const QString &args, int count, QStringList &values);
bool argsQQ(Session &s, const QString &args, int count, QStringList &values);
bool argNumber(Session &s, const QString &text, qint64 min, qint64 max, qint64 &value);
bool isDecimal(const QString &text);
// A value placed in a comma-separated reply line of another user ("qdlistusr", "M" lines): commas
// and control characters would add fields or reach a terminal, so they are replaced.
QString listField(const QString &text);
// True when the text holds a control character (C0, DEL, C1).
bool hasControlCharacters(const QString &text);
// A fax number: digits, blanks and + ( ) - / . only, a leading + at most, 3 to 40 characters
// with at least 3 digits. An SMS number: digits and blanks, a leading + at most, 6 to 20 digits.
bool validFaxNumber(const QString &number);
bool validSmsNumber(const QString &number);
// True for the session of an administrator (user type "A"); the refusal for anybody else.
bool administrator(Session &s);
inline const QString NotAdministrator = QStringLiteral("operazione riservata agli amministratori");
// True when the word is a command this server knows (carried out or not).
bool knownCommand(const QString &word);

// A reply made on a worker, away from the session: OK or KO with lines, or (OK with) a file to
// send as a download.
struct Answer {
    bool ok = false;
    QStringList lines;
    QString download;
    // Run on the event loop before the reply, whether or not the client is still there (what the
    // simulated line is to do about the rows the work changed).
    std::function<void(Server &)> then;

    static Answer yes(const QString &line = {}) { return {true, {line}, {}, {}}; }
    static Answer no(const QString &line) { return {false, {line}, {}, {}}; }
    static Answer file(const QString &path) { return {true, {}, path, {}}; }
};
// Runs work on a database worker (it must not touch the session); its answer is the reply.
void answerFromDb(Session &s, std::function<Answer(Database &)> work);

// The file of the last "store", taken by a command that keeps it. A refusal removes it before it
// is answered: a client that hears KO finds nothing of it left.
struct TakenUpload {
    explicit TakenUpload(Session &s);
    QString path;                                   // empty when nothing was uploaded
    Answer refusal(const QString &why) const;       // on a worker: the KO to answer
    void refuse(Session &s, const QString &why) const;
};

// Handlers, by group (each group in its own file).
namespace handlers {
// Joins the pages of the inputs (less the first skipPages) on a worker into a temporary file and
// sends it as a download, deleted afterwards; KO with the reason (else failure) when that fails.
void downloadJoined(Session &s, const QStringList &inputs, int skipPages, const QString &failure);
// Login and server information (cmd_session.cpp)
void user(Session &, const QString &);
void pass(Session &, const QString &);
void getrev(Session &, const QString &);
void getsrvname(Session &, const QString &);
void qdgetmodules(Session &, const QString &);
void qdsrvrelease(Session &, const QString &);
// The server's configuration file (cmd_serverconfig.cpp)
void qdsrvgetini(Session &, const QString &);
void qdsrvputini(Session &, const QString &);
void qdlistusr(Session &, const QString &);
void qdmsgusrsend(Session &, const QString &);
void qdgetntrans(Session &, const QString &);
// Files (cmd_files.cpp)
void store(Session &, const QString &);
void qdgetuserini(Session &, const QString &);
void qdputuserini(Session &, const QString &);
void qdgroupnew(Session &, const QString &);
void qdgroupadd(Session &, const QString &);
void qdgroupcat(Session &, const QString &);
// Stored faxes (cmd_fax.cpp)
void deleteFax(Session &, const QString &);
void qdswapsto(Session &, const QString &);
void qdchghandle(Session &, const QString &);
void qdchgtydocu(Session &, const QString &);
void qdchgtytime(Session &, const QString &);
void retrieveid(Session &, const QString &);
void retrieveidnocov(Session &, const QString &);
void retrievevoiceid(Session &, const QString &);
void remforce(Session &, const QString &);
// The queue (cmd_queue.cpp)
void qstatus(Session &, const QString &);
void qabort(Session &, const QString &);
void sfresend(Session &, const QString &);
void qadjust(Session &, const QString &);
// Copies, external names and printing of stored faxes (cmd_copyfax.cpp, cmd_recheck.cpp,
// cmd_print.cpp)
void copyfax(Session &, const QString &);
void recheck(Session &, const QString &);
void qdprint(Session &, const QString &);
// Maintenance jobs over every stored image, with their progress (cmd_maintenance.cpp)
void qdmd5recheck(Session &, const QString &);
void qdpathrecalc(Session &, const QString &);
// The connection's fax list and the XML and HTML exports (cmd_export.cpp); the XML import
// (cmd_import.cpp)
void qdliststart(Session &, const QString &);
void qdlistpush(Session &, const QString &);
void qdexpxmllist(Session &, const QString &);
void qdexphtmllist(Session &, const QString &);
void qdexpxml(Session &, const QString &);
void qdexphtml(Session &, const QString &);
void qdexphtmltpl(Session &, const QString &);
void qdimpxml(Session &, const QString &);
// Submission (submission.cpp)
void object(Session &, const QString &);
void comment(Session &, const QString &);
void dest(Session &, const QString &);
void newdest(Session &, const QString &);
void cover(Session &, const QString &);
void back(Session &, const QString &);
void datetime(Session &, const QString &);
void priority(Session &, const QString &);
void tries(Session &, const QString &);
void dials(Session &, const QString &);
void tydocu(Session &, const QString &);
void tytime(Session &, const QString &);
void line(Session &, const QString &);
void faxfile(Session &, const QString &);
void voicefile(Session &, const QString &);
void sfstart(Session &, const QString &);
void smsstart(Session &, const QString &);
// Client update packages (cmd_updates.cpp)
void qdwksopupg(Session &, const QString &);
void qdwksoppoll(Session &, const QString &);
void qdwksopdld(Session &, const QString &);
void qdwksstore(Session &, const QString &);
void qdwksopdel(Session &, const QString &);
// Server update packages and the restart of the services (cmd_serverpackages.cpp)
void qdquslist(Session &, const QString &);
void qdqusstore(Session &, const QString &);
void qdqustest(Session &, const QString &);
void qdqusinst(Session &, const QString &);
void qdqusdeinst(Session &, const QString &);
void qdqusdel(Session &, const QString &);
void reboot(Session &, const QString &);
// Cover pages and backgrounds (cmd_covers.cpp)
void cvstore(Session &, const QString &);
void cvretrieve(Session &, const QString &);
void cvdelete(Session &, const QString &);
// The administrator's routing tests (cmd_routingtests.cpp) and client notices for the event log
// (cmd_errorcli.cpp)
void numtestnew(Session &, const QString &);
void dialtest(Session &, const QString &);
void dialtestnew(Session &, const QString &);
void qderrorcli(Session &, const QString &);
} // namespace handlers

} // namespace qdserver
