/*
 * Turns a command text into a handler call and holds the helpers the handlers share. A static
 * table maps each command word to its handler and says whether it needs a logged-in session;
 * dispatchCommand refuses control characters, handles the blank-prefixed login name, then splits
 * off the word and checks login before calling. answerFromDb moves database work to a worker and
 * turns its Answer into the reply back on the event loop. The remaining functions validate
 * arguments and numbers and make values fit comma-separated reply lines.
 */
#include "commands.h"

#include "framing.h"
#include "server.h"
#include "serverlimits.h"
#include "session.h"

#include <QFile>
#include <QHash>

#include <memory>

namespace qdserver {

namespace {

// One table row: the handler and whether it may run only after a successful login ("pass" is the
// one that may not).
struct Entry {
    Handler handler;
    bool needsLogin;
};

// Built once on the first call and shared afterwards; "user" is absent because it only arrives in
// the blank-prefixed form that dispatchCommand catches first.
const QHash<QString, Entry> &table()
{
    using namespace handlers;
    static const QHash<QString, Entry> t = {
        {QStringLiteral("pass"), {pass, false}},
        {QStringLiteral("getrev"), {getrev, true}},
        {QStringLiteral("getsrvname"), {getsrvname, true}},
        {QStringLiteral("qdgetmodules"), {qdgetmodules, true}},
        {QStringLiteral("qdsrvrelease"), {qdsrvrelease, true}},
        {QStringLiteral("qdlistusr"), {qdlistusr, true}},
        {QStringLiteral("qdmsgusrsend"), {qdmsgusrsend, true}},
        {QStringLiteral("qdgetntrans"), {qdgetntrans, true}},
        {QStringLiteral("store"), {store, true}},
        {QStringLiteral("qdgetuserini"), {qdgetuserini, true}},
        {QStringLiteral("qdputuserini"), {qdputuserini, true}},
        {QStringLiteral("qdgroupnew"), {qdgroupnew, true}},
        {QStringLiteral("qdgroupadd"), {qdgroupadd, true}},
        {QStringLiteral("qdgroupcat"), {qdgroupcat, true}},
        {QStringLiteral("delete"), {deleteFax, true}},
        {QStringLiteral("qdswapsto"), {qdswapsto, true}},
        {QStringLiteral("qdchghandle"), {qdchghandle, true}},
        {QStringLiteral("qdchgtydocu"), {qdchgtydocu, true}},
        {QStringLiteral("qdchgtytime"), {qdchgtytime, true}},
        {QStringLiteral("retrieveid"), {retrieveid, true}},
        {QStringLiteral("retrieveidnocov"), {retrieveidnocov, true}},
        {QStringLiteral("retrievevoiceid"), {retrievevoiceid, true}},
        {QStringLiteral("remforce"), {remforce, true}},
        {QStringLiteral("qstatus"), {qstatus, true}},
        {QStringLiteral("qabort"), {qabort, true}},
        {QStringLiteral("sfresend"), {sfresend, true}},
        {QStringLiteral("qadjust"), {qadjust, true}},
        {QStringLiteral("copyfax"), {copyfax, true}},
        {QStringLiteral("recheck"), {recheck, true}},
        {QStringLiteral("qdprint"), {qdprint, true}},
        {QStringLiteral("qdmd5recheck"), {qdmd5recheck, true}},
        {QStringLiteral("qdpathrecalc"), {qdpathrecalc, true}},
        {QStringLiteral("qdliststart"), {qdliststart, true}},
        {QStringLiteral("qdlistpush"), {qdlistpush, true}},
        {QStringLiteral("qdexpxmllist"), {qdexpxmllist, true}},
        {QStringLiteral("qdexphtmllist"), {qdexphtmllist, true}},
        {QStringLiteral("qdexpxml"), {qdexpxml, true}},
        {QStringLiteral("qdexphtml"), {qdexphtml, true}},
        {QStringLiteral("qdexphtmltpl"), {qdexphtmltpl, true}},
        {QStringLiteral("qdimpxml"), {qdimpxml, true}},
        {QStringLiteral("object"), {object, true}},
        {QStringLiteral("comment"), {comment, true}},
        {QStringLiteral("dest"), {dest, true}},
        {QStringLiteral("newdest"), {newdest, true}},
        {QStringLiteral("cover"), {cover, true}},
        {QStringLiteral("back"), {back, true}},
        {QStringLiteral("datetime"), {datetime, true}},
        {QStringLiteral("priority"), {priority, true}},
        {QStringLiteral("tries"), {tries, true}},
        {QStringLiteral("dials"), {dials, true}},
        {QStringLiteral("tydocu"), {tydocu, true}},
        {QStringLiteral("tytime"), {tytime, true}},
        {QStringLiteral("line"), {line, true}},
        {QStringLiteral("faxfile"), {faxfile, true}},
        {QStringLiteral("voicefile"), {voicefile, true}},
        {QStringLiteral("sfstart"), {sfstart, true}},
        {QStringLiteral("smsstart"), {smsstart, true}},
        {QStringLiteral("qdwksopupg"), {qdwksopupg, true}},
        {QStringLiteral("qdwksoppoll"), {qdwksoppoll, true}},
        {QStringLiteral("qdwksopdld"), {qdwksopdld, true}},
        {QStringLiteral("qdwksstore"), {qdwksstore, true}},
        {QStringLiteral("qdwksopdel"), {qdwksopdel, true}},
        {QStringLiteral("cvstore"), {cvstore, true}},
        {QStringLiteral("cvretrieve"), {cvretrieve, true}},
        {QStringLiteral("cvdelete"), {cvdelete, true}},
        {QStringLiteral("numtestnew"), {numtestnew, true}},
        {QStringLiteral("dialtest"), {dialtest, true}},
        {QStringLiteral("dialtestnew"), {dialtestnew, true}},
        {QStringLiteral("qderrorcli"), {qderrorcli, true}},
        {QStringLiteral("qdsrvgetini"), {qdsrvgetini, true}},
        {QStringLiteral("qdsrvputini"), {qdsrvputini, true}},
        {QStringLiteral("qdquslist"), {qdquslist, true}},
        {QStringLiteral("qdqusstore"), {qdqusstore, true}},
        {QStringLiteral("qdqustest"), {qdqustest, true}},
        {QStringLiteral("qdqusinst"), {qdqusinst, true}},
        {QStringLiteral("qdqusdeinst"), {qdqusdeinst, true}},
        {QStringLiteral("qdqusdel"), {qdqusdel, true}},
        {QStringLiteral("reboot"), {reboot, true}},
    };
    return t;
}

// Printable form of an unknown command word for a reply line.
QString shown(const QString &word)
{
    // Cut to 40 characters, each unprintable one shown as '?', so a long or odd word cannot flood
    // or garble the reply.
    QString out;
    for (QChar c : word.left(40))
        out += c.isPrint() ? c : QLatin1Char('?');
    return out;
}

} // namespace

void dispatchCommand(Session &s, const QString &text)
{
    // Command texts end up in the log, in other users' lists and messages and in the database:
    // none may carry a control character.
    if (hasControlCharacters(text)) {
        // Checked before anything else, so no handler, not even the login, ever sees a control
        // character.
        s.ko(refusal::controlCharacters());
        return;
    }
    // The login name command starts with a blank: " user NAME".
    if (text.startsWith(QLatin1String(" user "))) {
        // Six characters are dropped, the length of " user ", so " user  bob" passes " bob" on to
        // the handler to trim; "user bob" without the blank does not match and is looked up as an
        // ordinary word.
        handlers::user(s, text.mid(6));
        return;
    }
    // Split at the first blank: "getrev" gives word "getrev" and empty args, "qdwksopdld a b"
    // gives word "qdwksopdld" and args "a b".
    const int blank = int(text.indexOf(QLatin1Char(' ')));
    const QString word = blank < 0 ? text : text.left(blank);
    const QString args = blank < 0 ? QString() : text.mid(blank + 1);
    const auto it = table().constFind(word);
    if (it == table().cend()) {
        // Before login an unknown word gets the same answer as a known one, so the reply does not
        // reveal which words exist.
        if (!s.loggedIn())
            s.ko(QStringLiteral("utente non collegato"));
        else
            s.ko(QStringLiteral("comando sconosciuto: ") + shown(word));
        return;
    }
    // "pass" is the only row with needsLogin false; every other command stops here until the login
    // succeeds.
    if (it->needsLogin && !s.loggedIn()) {
        s.ko(QStringLiteral("utente non collegato"));
        return;
    }
    it->handler(s, args);
}

void answerFromDb(Session &s, std::function<Answer(Database &)> work)
{
    // Shared by both callbacks: the worker callback stores the work's result in it and the
    // event-loop callback reads it afterwards.
    auto answer = std::make_shared<Answer>();
    s.server().runDb(
        &s, [work = std::move(work), answer](Database &db) { *answer = work(db); },
        [answer, &server = s.server()](Session *session) {
            // Runs before the session check, so the server-side follow-up happens even when the
            // client has gone.
            if (answer->then)
                answer->then(server);
            if (!session)
                return;
            // A file is sent only with OK; a KO that carries a path still answers with its lines.
            if (answer->ok && !answer->download.isEmpty())
                session->startDownload(answer->download, false);
            else
                session->reply(answer->ok, answer->lines);
        });
}

bool administrator(Session &s)
{
    // Only the exact type "A" counts; "a" or an empty type does not.
    return s.user().type == QLatin1String("A");
}

TakenUpload::TakenUpload(Session &s) : path(s.takeStored()) {}

Answer TakenUpload::refusal(const QString &why) const
{
    // The upload is removed before the KO is built, so a refusal never leaves the file behind.
    QFile::remove(path);
    return Answer::no(why);
}

void TakenUpload::refuse(Session &s, const QString &why) const
{
    s.reply(false, refusal(why).lines);
}

bool knownCommand(const QString &word)
{
    // "user" is added by hand because the table has no row for it.
    return table().contains(word) || word == QLatin1String("user");
}

bool hasControlCharacters(const QString &text)
{
    for (QChar c : text)
        if (c.category() == QChar::Other_Control)
            return true;
    return false;
}

QString listField(const QString &text)
{
    // Works on a copy; each comma becomes ';' and each control character '?', so "Rossi, M."
    // becomes "Rossi; M." and keeps its line at the same number of fields.
    QString out = text;
    for (QChar &c : out)
        if (c == QLatin1Char(',') || c.category() == QChar::Other_Control)
            c = c == QLatin1Char(',') ? QLatin1Char(';') : QLatin1Char('?');
    return out;
}

namespace {

int digitCount(const QString &text)
{
    int n = 0;
    // Counts ASCII digits only; a digit from another script adds nothing here and is refused by
    // onlyOf anyway.
    for (QChar c : text)
        n += c.isDigit() && c.unicode() < 128 ? 1 : 0;
    return n;
}

bool onlyOf(const QString &text, QLatin1String allowed)
{
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only ASCII 0 to 9 count as digits; a '+' passes only at position 0, so "+39 02" is
        // accepted and "39+02" is not.
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        const bool plus = c == QLatin1Char('+') && i == 0;
        if (!digit && !plus && !QString(allowed).contains(c))
            return false;
    }
    return true;
}

} // namespace

bool validFaxNumber(const QString &number)
{
    // "+39 (02) 123" passes: 12 characters, 6 digits, only allowed signs; "12" fails both the
    // length and the digit count.
    return number.size() >= 3 && number.size() <= 40 && digitCount(number) >= 3
           && onlyOf(number, QLatin1String(" ()-/."));
}

bool validSmsNumber(const QString &number)
{
    const int digits = digitCount(number);
    // Limits are on digits, not length: "+39 333 1234567" has 12 digits and 15 characters and
    // passes, while "12345" has too few digits.
    return digits >= 6 && digits <= 20 && number.size() <= 30 && onlyOf(number, QLatin1String(" "));
}

bool argsQ(Session &s, const QString &args, int count, QStringList &values)
{
    // The count must match exactly; argsQQ instead leaves the count check to splitQQ.
    if (!qdframing::splitQ(args, values) || values.size() != count) {
        s.ko(QStringLiteral("argomenti non validi: attesi %1 valori tra virgolette").arg(count));
        return false;
    }
    return true;
}

bool argsQQ(Session &s, const QString &args, int count, QStringList &values)
{
    if (!qdframing::splitQQ(args, count, values)) {
        s.ko(QStringLiteral("argomenti non validi: attesi %1 valori tra virgolette").arg(count));
        return false;
    }
    return true;
}

bool isDecimal(const QString &text)
{
    // At most 18 digits keeps every accepted value below the qint64 maximum, so toLongLong cannot
    // overflow; signs, blanks and the empty text are refused.
    if (text.isEmpty() || text.size() > 18)
        return false;
    for (QChar c : text)
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    return true;
}

bool argNumber(Session &s, const QString &text, qint64 min, qint64 max, qint64 &value)
{
    const QString t = text.trimmed();
    // The text is trimmed first, so " 42 " with a range of 1 to 99 yields 42; on failure the KO
    // shows at most 30 characters of it.
    if (!isDecimal(t) || t.toLongLong() < min || t.toLongLong() > max) {
        s.ko(QStringLiteral("numero non valido: %1").arg(t.left(30)));
        return false;
    }
    value = t.toLongLong();
    return true;
}

} // namespace qdserver
