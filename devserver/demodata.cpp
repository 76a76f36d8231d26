/*
 * Fills a new database with demo content for the development server, or with only the rows a first
 * administrator needs. fillDemoData writes the configuration tables and the cover pages in one
 * transaction, then the phone book, then generated fax history. Each step stops at its first
 * failed insert and leaves the reason in *error. The phone book hands back every (number, contact
 * name) pair, and the history generator draws the other party of each fax from that list, so it
 * must run after the phone book. A fixed seed gives the same random choices on every run; only the
 * dates move with the current time.
 */
#include "demodata.h"

#include "demodocs.h"
#include "osname.h"
#include "history.h"
#include "spool.h"
#include "tiffpages.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <cmath>

namespace qdserver {

namespace {

using Rows = QList<QVariantList>;

// Prepares "insert into table (cols) values (?,...)" with one placeholder per comma-separated
// column, then executes it once per row, binding the values by position. Each row must hold its
// values in column order, one per column. For example, "qdtydial" with "qdtydial,qddescr" prepares
// "insert into qdtydial (qdtydial,qddescr) values (?,?)". Any earlier rows stay inserted when a
// later row fails; only the caller's transaction can undo them. The error reads "table: driver
// message".
bool insertRows(Database &db, const char *table, const char *columns, const Rows &rows, QString *error)
{
    const QStringList cols = QString::fromLatin1(columns).split(QLatin1Char(','));
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db.db());
    q.prepare(QStringLiteral("insert into %1 (%2) values (%3)")
                  .arg(QString::fromLatin1(table), cols.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const QVariantList &row : rows) {
        for (const QVariant &v : row)
            q.addBindValue(v.typeId() == QMetaType::QString ? QVariant(notNull(v.toString())) : v);
        if (!q.exec()) {
            *error = QStringLiteral("%1: %2").arg(QString::fromLatin1(table), q.lastError().text());
            return false;
        }
    }
    return true;
}

// The systems as the clients name them (PRETTY_NAME of os-release), this machine's first, so a
// client started here finds its own system and family.
Rows workstationSystems()
{
    QStringList systems{QStringLiteral("Debian GNU/Linux 12 (bookworm)"), QStringLiteral("Ubuntu 24.04.1 LTS"),
                      QStringLiteral("Fedora Linux 41 (Workstation Edition)")};
    const QString here = qdutil::GetOsName();
    // The local name is prepended only when it is not already in the list, so a name equal to one
    // of the three keeps its place. For example, an unknown system name yields four rows with it
    // first. Every row's family is "Linux".
    if (!here.isEmpty() && !systems.contains(here))
        systems.prepend(here);
    Rows rows;
    for (const QString &name : std::as_const(systems))
        rows << QVariantList{name, QStringLiteral("Linux")};
    return rows;
}

// The users and their departments; password = user name.
struct DemoUser {
    // The type letter, the group code, the full name, and two "T"/"F" values written to qddeldeny
    // and qdmoddeny; only the last user has "T" in both.
    const char *user, *type, *group, *name, *deldeny, *moddeny;
};
const DemoUser Users[] = {
    {"admin", "A", "AMM", "Amministratore di sistema", "F", "F"},
    {"super", "S", "AMM", "Silvia Superiori", "F", "F"},
    {"capo", "R", "VEN", "Carlo Capuano", "F", "F"},
    {"tecnico", "R", "TEC", "Teresa Tecchi", "F", "F"},
    {"mario", "U", "VEN", "Mario Rossi", "F", "F"},
    {"lucia", "U", "VEN", "Lucia Bianchi", "F", "F"},
    {"anna", "U", "AMM", "Anna D'Angelo", "F", "F"},
    {"giulia", "U", "TEC", "Giulia Verdì", "F", "F"},
    {"ospite", "U", "VEN", "Ospite in consultazione", "T", "T"},
};

bool fillTables(Database &db, quint16 port, QString *error)
{
    // The first row is a PROPR user with no password and no group, written before the demo users.
    // It has thirteen values, one for each qdusers column below, in the same order.
    Rows users{{QStringLiteral("PROPR"), QString(), QStringLiteral("U"), QString(),
                QStringLiteral("Proprietario del fax"), QString(), QString(), QString(), QStringLiteral("F"),
                QString(), QStringLiteral("F"), QStringLiteral("F"), QString()}};
    for (const DemoUser &u : Users) {
        const QString name = QString::fromLatin1(u.user);
        // Each demo user gets its own name as password and a mail address at the demo domain. Only
        // users of group VEN get the "vendite" rule in qdrule; all the others get an empty one.
        users << QVariantList{name, name, QString::fromLatin1(u.type), QString::fromLatin1(u.group),
                              QString::fromUtf8(u.name), name + QStringLiteral("@demo.qdmx.invalid"), QString(),
                              QString::fromLatin1(u.group) == QLatin1String("VEN") ? QStringLiteral("vendite") : QString(),
                              QStringLiteral("F"), QString(), QString::fromLatin1(u.deldeny),
                              QString::fromLatin1(u.moddeny),
                              // The technical department's users dial by its (economy) type.
                              QString::fromLatin1(u.group) == QLatin1String("TEC") ? QString() : QStringLiteral("STD")};
    }
    // Wraps a UTF-8 literal as a string variant, so insertRows binds it as text and passes it
    // through notNull.
    const auto s = [](const char *t) { return QVariant(QString::fromUtf8(t)); };
    // The && chain stops at the first insert that fails, with that insert's message in *error. The
    // rows written before it are kept or undone by the caller's transaction. The port is bound as
    // an int.
    return insertRows(db, "qdusers",
                      "qduser,qdpass,qdtype,qdgroup,qdname,qdemail,qdconf,qdrule,qdvacatok,qdvacation,qddeldeny,"
                      "qdmoddeny,qdtydial", users, error)
        && insertRows(db, "qdgroups", "qdgroup,qddesc,qdrule,qdtydial",
                      {{s("AMM"), s("Amministrazione"), s("qdmx"), s("STD")},
                       {s("VEN"), s("Vendite"), s("vendite"), s("STD")},
                       {s("TEC"), s("Ufficio tecnico"), s("qdmx"), s("ECO")}}, error)
        && insertRows(db, "qdparam", "qdserver,qdport,qdhelpurl",
                      {{s("127.0.0.1"), int(port), s("localhost/qdmx/manuale/")}}, error)
        && insertRows(db, "qdrulehead", "qdrule,qddesc",
                      {{s("qdmx"), s("Regola standard")}, {s("vendite"), s("Smistamento ufficio vendite")},
                       {s("notte"), s("Fuori orario d'ufficio")}}, error)
        && insertRows(db, "qdtyrule", "qdtycode,qdtydesc",
                      {{s("IS"), s("Esegui comando")}, {s("MM"), s("Avviso via mail")},
                       {s("MA"), s("Assegna agli utenti")}, {s("ML"), s("Copia agli utenti")},
                       {s("PR"), s("Stampa")}, {s("AR"), s("Archivia")}}, error)
        && insertRows(db, "qdrulerow",
                      "qdrule,qdrow,qdeinput,qdesubmit,qdesendok,qdesendko,qdesendrq,qdetransfin,qdetransfout,"
                      "qdtype,qdcmdname,qdparam,qdtest",
                      {{s("qdmx"), 1, s("T"), s("F"), s("F"), s("F"), s("F"), s("F"), s("F"), s("MA"), s(""), s("PROPR"), s("")},
                       {s("qdmx"), 2, s("F"), s("F"), s("F"), s("T"), s("F"), s("F"), s("F"), s("MM"), s(""), s("PROPR,admin"), s("")},
                       {s("vendite"), 1, s("T"), s("F"), s("F"), s("F"), s("F"), s("F"), s("F"), s("ML"), s(""), s("capo,mario,lucia"), s("")},
                       {s("notte"), 1, s("T"), s("F"), s("F"), s("F"), s("F"), s("F"), s("F"), s("IS"), s("stampa_ufficio"), s("-copie 1"), s("ora > 18:00")},
                       {s("notte"), 2, s("T"), s("F"), s("F"), s("F"), s("F"), s("F"), s("F"), s("PR"), s(""), s(""), s("")}},
                      error)
        && insertRows(db, "qdiscmd", "qdcommand",
                      {{s("stampa_ufficio")}, {s("stampa_amministrazione")}, {s("laser_magazzino")},
                       {s("colori_direzione")}, {s("archivio:pdf")}, {s("mail:smtp")}},
                      error)
        // Patterns: one sender's faxes to a user before anything else, the bank's to the
        // administration with the standard rule, whatever arrives on the receive-only line to the
        // sales rule and on to Milan, and one switched off.
        && insertRows(db, "qdpattern",
                      "qdpattern,qdfirstcheck,qdactive,qdpri,qdregmdm,qdregext,qduser,qdrule,qdremote,qdregrem",
                      {{s("Acme"), s("S"), s("S"), s("50"), s(""), s("0212345678"), s("mario"), s(""), s(""), s("")},
                       {s("Banca"), s("N"), s("S"), s("20"), s(""), s("045800*"), s("anna"), s("qdmx"), s(""), s("")},
                       {s("Da Milano"), s("N"), s("N"), s("10"), s("ttyS1"), s("*"), s(""), s(""), s("MILANO"), s("MILANO")},
                       {s("Linea ricezione"), s("N"), s("S"), s("5"), s("ttyS1"), s("*"), s(""), s("vendite"), s("MILANO"), s("")},
                       {s("Notturno"), s("S"), s("S"), s("1"), s("Linea ?"), s("0?1*"), s(""), s("notte"), s(""), s("")}},
                      error)
        && insertRows(db, "qdlines", "qdname,qddescr,qdline,qdin,qdout",
                      {{s("Linea 1"), s("Centralino principale"), s("ttyS0"), s("S"), s("S")},
                       {s("Linea 2"), s("Solo ricezione"), s("ttyS1"), s("S"), s("N")},
                       {s("Linea 3"), s("Solo invio"), s("ttyS2"), s("N"), s("S")}}, error)
        && insertRows(db, "qdtydial", "qdtydial,qddescr",
                      {{s("STD"), s("Standard")}, {s("ECO"), s("Tariffa economica")}}, error)
        // Dial-out: the outside line "0" in front of every number, international numbers with it,
        // SMS by the GSM modem with the country code; the economy type through a cheaper carrier
        // and to Milan through the Milan office.
        && insertRows(db, "qddialout", "qdname,qddescr,qdpattern,qdvalue,qdpri,qdflagrem,qdtydial",
                      {{s("Esterna"), s("Prefisso per la linea esterna"), s("0*"), s("0,$0"), s("10"), s("F"), s("STD")},
                       {s("Internazionale"), s("Chiamate internazionali"), s("00*"), s("0,00*"), s("20"), s("F"), s("STD")},
                       {s("SMS gateway"), s("Invio SMS dal modem GSM"), s("SMS:3*"), s("GSM:+39$0"), s("30"), s("F"), s("STD")},
                       {s("SMS estero"), s("SMS a numeri esteri"), s("SMS:00*"), s("GSM:+*"), s("40"), s("F"), s("STD")},
                       {s("Via Milano"), s("Inoltro tramite la sede di Milano"), s("02*"), s("MILANO"), s("5"), s("T"), s("ECO")},
                       {s("Operatore economico"), s("Prefisso dell'operatore economico"), s("0*"), s("0,1055$0"), s("1"), s("F"), s("ECO")},
                       {s("SMS economico"), s("SMS dal modem GSM"), s("SMS:*"), s("GSM:$0"), s("1"), s("F"), s("ECO")}},
                      error)
        && insertRows(db, "qdremote",
                      "qdremote,qdaddress,qdport,qdpassin,qdpassout,qdcansubmit,qdtytimeinrem,qdtytimeinmdm,qduserin,"
                      "qduserout,qduser,qdenablein,qdenableout,qdqtriesmax,qdsecdelay,qdrule,qdcanstat,qdcallonstat",
                      {{s("MILANO"), s("10.0.0.20"), 7000, s("entrata"), s("uscita"), s("T"), s("BREVE"), s("BREVE"),
                        s("milano"), s("sede"), s("capo"), s("T"), s("T"), 3, 30, s(""), s("T"), s("F")}}, error)
        && insertRows(db, "qdtytime", "qdtytime,qddesc,qddaytosto,qddaytodel",
                      {{s("BREVE"), s("Tre mesi"), 90, 365}, {s("LUNGA"), s("Un anno"), 365, 0},
                       {s("FISCALE"), s("Dieci anni"), 3650, 0}}, error)
        && insertRows(db, "qdtydocu", "qdtype,qddesc,qdtytime",
                      {{s("ORDINI"), s("Ordini clienti"), s("BREVE")}, {s("FATTURE"), s("Fatture"), s("FISCALE")},
                       {s("CONTRATTI"), s("Contratti"), s("LUNGA")}, {s("VARIE"), s("Documenti vari"), s("")}}, error)
        && insertRows(db, "qdwksos", "qdos,qdfamily", workstationSystems(), error)
        && insertRows(db, "qdtycover", "qdtype", {{s("TIF")}, {s("XML")}, {s("EPS")}}, error);
}

struct Contact {
    const char *name, *tyown, *owner, *company;
    // Each list holds the number, attention, department, out flag ("T"/"F") and, only where
    // present, a fifth entry naming the destination user. n.value(4) yields an empty string for
    // the lists that stop at four.
    QList<QStringList> numbers;   // number, attention, department, out, destination user
    // Written to the contact's qdbookhead row. The per-number destination user goes to each
    // qdbookrow row instead.
    const char *user = "";        // the contact's destination user: faxes from its numbers go to him
};

bool fillPhonebook(Database &db, QList<QPair<QString, QString>> *faxNumbers, QString *error)
{
    const QList<Contact> contacts = {
        {"L'Òrafo Srl", "A", "==", "L'Òrafo Srl", {{"055 2398741", "Sig. Bàrtoli", "Acquisti", "T"}, {"055 2398742", "", "Amministrazione", "T"}}},
        {"Acme S.p.A.", "A", "==", "Acme S.p.A.", {{"0212345678", "Ing. Neri", "Ufficio tecnico", "T", "tecnico"}, {"3351234567", "Ing. Neri", "", "T"}}},
        {"Fornitore \"Il Ponte\"", "A", "==", "Il Ponte S.n.c.", {{"0498765432", "", "Ordini", "T"}}},
        {"Studio Bianchi & Associati", "A", "==", "Studio Bianchi", {{"0612349876", "Avv. Bianchi", "", "T"}, {"0612349877", "", "Segreteria", "F"}}},
        {"Banca Popolare", "A", "==", "Banca Popolare", {{"0458001122", "", "Filiale 12", "T"}}},
        {"Numero non raggiungibile", "A", "==", "Prova errori", {{"0212345699", "", "", "T"}}},
        {"Cliente Rossi", "G", "VEN", "Rossi Arredamenti", {{"0516677889", "Sig.ra Rossi", "", "T"}, {"3409876543", "Sig.ra Rossi", "", "T"}}},
        {"Distributore Nord", "G", "VEN", "Nord Distribuzione", {{"0307788990", "", "Logistica", "T"}}},
        {"Assistenza Tecnica", "G", "TEC", "Servizi Tecnici", {{"0114567123", "Reparto assistenza", "", "T"}}, "giulia"},
        {"Zio Peppino", "P", "mario", "", {{"3381122334", "", "", "T"}}},
        {"Palestra Più", "P", "lucia", "Palestra Più", {{"0519988776", "Reception", "", "T"}}},
        {"Tipografia \"Il Torchio\"", "A", "==", "Il Torchio S.r.l.", {{"0513344556", "Sig. Gatti", "Preventivi", "T"}, {"0513344557", "", "Amministrazione", "T"}}, "lucia"},
        {"Commercialista Ferri", "P", "anna", "Studio Ferri", {{"0512233445", "Dott.ssa Ferri", "", "T"}, {"0512233446", "", "Paghe", "T"}}},
        {"Ufficio Acquisti", "G", "AMM", "Interno", {{"0510001112", "", "Acquisti", "T"}}},
        {"Carrozzeria Lenzi", "P", "capo", "Lenzi & C.", {{"0517766554", "Sig. Lenzi", "", "T"}}},
        {"Laboratorio Prove", "G", "TEC", "Lab. Prove Materiali", {{"0403322110", "Ing. Sala", "Prove", "T"}, {"0403322111", "", "Accettazione", "F"}}},
    };
    // indexes follows the flat order of all numbers across contacts, not the order of contacts.
    // Position 13 is therefore the tenth contact's only number, because the first nine contacts
    // hold thirteen numbers between them.
    Rows heads, rows;
    QList<qint64> indexes;
    for (const Contact &c : contacts) {
        const QString name = QString::fromUtf8(c.name);
        heads << QVariantList{name, QString::fromLatin1(c.tyown), QString::fromLatin1(c.owner),
                              QString::fromUtf8(c.company), QString(), QString::fromLatin1(c.user), QString(), QString()};
        for (const QStringList &n : c.numbers) {
            // The book index of each number comes from the database before its row is written. A
            // value of zero or less fails the whole phone book with the "qdbookrowprog" message.
            const qint64 index = db.nextBookIndex();
            if (index <= 0) {
                *error = QStringLiteral("qdbookrowprog: ") + db.lastError();
                return false;
            }
            indexes << index;
            // Twelve values in qdbookrow column order: the attention goes to qddest, the
            // department to qdbranch, the number to qdnumfax, the out flag to qdout and the
            // optional destination user to qduser.
            rows << QVariantList{index, name, QString::fromLatin1(c.tyown), QString::fromLatin1(c.owner), n[1], n[2],
                                 n[0], QString(), n.value(4), QString(), n[3], QString()};
            // Mobile numbers are included too. fillHistory chooses among these pairs, so each
            // history row's number and name come from one book entry.
            faxNumbers->append({n[0], name});
        }
    }
    // Lists: the company's main customers, the sales department's suppliers, a personal one.
    Rows lists{{QStringLiteral("Clienti principali"), QStringLiteral("A"), QStringLiteral("=="), QStringLiteral("Clienti da avvisare per primi")},
               {QStringLiteral("Fornitori vendite"), QStringLiteral("G"), QStringLiteral("VEN"), QStringLiteral("Fornitori dell'ufficio vendite")},
               {QStringLiteral("Amici"), QStringLiteral("P"), QStringLiteral("mario"), QString()}};
    Rows members;
    // The positions refer to indexes: 0 is the first contact's first number, 2 the second
    // contact's fax, 6 the fourth contact's second number and 8 the sixth contact's only number.
    // Reordering contacts or numbers changes which numbers every list holds.
    for (int i : {0, 2, 6, 8})
        members << QVariantList{QStringLiteral("Clienti principali"), QStringLiteral("A"), QStringLiteral("=="), indexes[i]};
    for (int i : {4, 9, 10})
        members << QVariantList{QStringLiteral("Fornitori vendite"), QStringLiteral("G"), QStringLiteral("VEN"), indexes[i]};
    for (int i : {13, 3})
        members << QVariantList{QStringLiteral("Amici"), QStringLiteral("P"), QStringLiteral("mario"), indexes[i]};
    // Book heads are inserted before their rows, and list heads before their members.
    return insertRows(db, "qdbookhead", "qdname,qdtyown,qdowner,qdcompany,qdphone,qduser,qdrule,qdremote", heads, error)
        && insertRows(db, "qdbookrow",
                      "qdindex,qdname,qdtyown,qdowner,qddest,qdbranch,qdnumfax,qdphone,qduser,qdrule,qdout,qdremote",
                      rows, error)
        && insertRows(db, "qddistribhead", "qdname,qdtyown,qdowner,qddescr", lists, error)
        && insertRows(db, "qddistribrow", "qdname,qdtyown,qdowner,qdindex", members, error);
}

// A short voice message: half a second of a 440 Hz tone, 8-bit mono 11025 Hz PCM.
QByteArray demoWave()
{
    // Integer division gives 5512 samples. Each is 128 plus up to 60, so the unsigned 8-bit values
    // stay between 68 and 188 around the silent midpoint 128.
    const int rate = 11025, samples = rate / 2;
    QByteArray data;
    for (int i = 0; i < samples; ++i)
        data += char(128 + int(60 * std::sin(2 * M_PI * 440 * i / rate)));
    // Each helper returns the bytes of v as they lie in memory.
    auto le32 = [](quint32 v) { return QByteArray(reinterpret_cast<const char *>(&v), 4); };
    auto le16 = [](quint16 v) { return QByteArray(reinterpret_cast<const char *>(&v), 2); };
    // The RIFF size counts everything after its own field: "WAVE" (4 bytes), the fmt chunk with
    // its header (24 bytes) and the data header (8 bytes), so it is 36 plus the samples. The fmt
    // chunk holds PCM format 1, one channel, the rate, a byte rate equal to the rate (one byte per
    // sample), block align 1 and 8 bits. With 5512 samples the RIFF size is 5548 and the file 5556
    // bytes.
    return "RIFF" + le32(36 + quint32(data.size())) + "WAVE" + "fmt " + le32(16) + le16(1) + le16(1) + le32(rate)
           + le32(rate) + le16(1) + le16(8) + "data" + le32(quint32(data.size())) + data;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // Truncate drops any older, longer content. The result is true only when the file opened and
    // every byte was written.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The labels of the "Standard" cover page, one a line of the text page (the first line empty), and
// the field of the "Aziendale" description that fills each.
struct CoverLabel {
    // The text printed on the line; the name of the description field placed after it, or nullptr
    // for no field; and that field's length.
    const char *label, *field;
    int length;
};
// The array index is the line number of the text page, so inserting an entry moves every later
// label and field down one line (17 points).
const CoverLabel StandardLabels[] = {
    {"", nullptr, 0},           {"Destinatario:", "Ext", 40}, {"Alla C.A.:", "Dest", 40},
    {"Reparto:", "Branch", 40}, {"Numero fax:", "FaxNum", 30}, {"", nullptr, 0},
    {"Mittente:", "From", 30},  {"Data e ora:", "Time", 16},  {"Pagine:", "Pages", 4},
    {"", nullptr, 0},           {"Oggetto:", "Object", 50},   {"Commento:", nullptr, 0},
};

// A TrueType face of the machine to embed in the demo description; empty when none is found.
QPair<QString, QByteArray> demoFontFile()
{
    // The first file that opens wins, paired with its family name. When neither opens, the empty
    // pair makes the description name Arial and embed no font.
    const QPair<const char *, const char *> candidates[] = {
        {"DejaVu Sans", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
        {"Liberation Sans", "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf"}};
    for (const auto &c : candidates) {
        QFile f(QString::fromLatin1(c.second));
        if (f.open(QIODevice::ReadOnly))
            return {QString::fromLatin1(c.first), f.readAll()};
    }
    return {};
}

// The "Aziendale" cover description: the "Standard" page image with a field after each label,
// positioned as the cover page editor writes them (fractions of its 385 x 521 picture box, with a
// decimal comma).
QByteArray demoDescription(const QByteArray &image)
{
    const auto font = demoFontFile();
    const QByteArray face = font.first.isEmpty() ? QByteArray("Arial") : font.first.toLatin1();
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<FAXcover><ImgType>TIF</ImgType><Img>"
                     + image.toBase64()
                     + "</Img><Font><FontName>Filler</FontName><FontFile>Filler</FontFile></Font>";
    if (!font.first.isEmpty())
        xml += "<Font><FontName>" + face + "</FontName><FontFile>" + font.second.toBase64() + "</FontFile></Font>";
    xml += "<Variabile><Name>Filler</Name><Font>Filler</Font><FontSize>Filler</FontSize>"
           "<Length>Filler</Length><PosX>Filler</PosX><PosY>Filler</PosY><Bold>Filler</Bold>"
           "<Italic>Filler</Italic><Underline>Filler</Underline></Variabile>";
    // The text page has its lines every 17 points from 725 points above the bottom, at 56 points
    // from the left; the image is 1728 x 2292 pixels at 204 x 196 dpi, shown in the editor's box
    // at the scale that fits its height.
    const double inchesWide = 1728.0 / 204, inchesHigh = 2292.0 / 196;
    // inchesWide is about 8.47 and inchesHigh about 11.69. That gives 385/8.47 ≈ 45.45 and
    // 521/11.69 ≈ 44.55 box units per inch; the smaller, set by the height, is used for both axes.
    const double box = std::min(385 / inchesWide, 521 / inchesHigh);
    // Fifteen significant digits, with the decimal point turned into a comma.
    auto fraction = [](double v) { return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(',')).toLatin1(); };
    auto field = [&](const QByteArray &name, double xPt, double baselinePt, int length, bool bold) {
        xml += "<Variabile><Name>" + name + "</Name><Font>" + face + "</Font><FontSize>12</FontSize><Length>"
               + QByteArray::number(length) + "</Length><PosX>" + fraction(xPt / 72 * box / 385) + "</PosX><PosY>"
               + fraction((842 - baselinePt) / 72 * box / 521) + "</PosY><Bold>" + (bold ? "S" : "N")
               + "</Bold><Italic>N</Italic><Underline>N</Underline><Inter>0</Inter></Variabile>";
    };
    int line = 0;
    for (const CoverLabel &l : StandardLabels) {
        if (l.field)
            field(l.field, 160, 725 - 17 * line, l.length, qstrcmp(l.field, "Ext") == 0 || qstrcmp(l.field, "Object") == 0);
        ++line;
    }
    field("FromBranch", 340, 725 - 17 * 6, 30, false);
    for (int n = 1; n <= 3; ++n)
        field("Comment" + QByteArray::number(n), 76, 725 - 17 * (line - 1 + n), 70, false);
    return xml + "</FAXcover>\n";
}

// The "Carta intestata" background: the company's name and address at the foot of the page, where
// covers and letters leave room.
QStringList letterheadLines()
{
    QStringList lines;
    for (int i = 0; i < 38; ++i)
        lines << QString();
    return lines << QStringLiteral("QDMX Demo S.r.l.")
                 << QStringLiteral("Via dell'Esempio 1 - 40100 Bologna - Tel. 051 000000 - Fax 051 000001");
}

bool fillCovers(Database &db, Spool &spool, QString *error)
{
    // The Standard cover must be rendered before the Aziendale description, because the
    // description embeds the Standard image read back from its file.
    const QString standard = spool.coverPath(QStringLiteral("Standard"), QStringLiteral("TIF"));
    const QString letterhead = spool.coverPath(QStringLiteral("Carta intestata"), QStringLiteral("TIF"));
    const QString xml = spool.coverPath(QStringLiteral("Aziendale"), QStringLiteral("XML"));
    const QString eps = spool.coverPath(QStringLiteral("Logo"), QStringLiteral("EPS"));
    QStringList labels;
    for (const CoverLabel &l : StandardLabels)
        labels << QString::fromLatin1(l.label);
    // Both background covers are rendered as TIF text pages. The Standard one carries the labels,
    // one per line.
    if (!renderTextPages(spool, {{QStringLiteral("FAX"), labels}}, standard, error)
        || !renderTextPages(spool, {{QString(), letterheadLines()}}, letterhead, error))
        return false;
    QFile img(standard);
    if (!img.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cover image");
        return false;
    }
    const QByteArray cover = demoDescription(img.readAll());
    // A page-sized drawing: the company's name in the top right corner, above the covers' rule.
    const QByteArray logo = "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 595 842\n"
                            "/Helvetica-Bold findfont 28 scalefont setfont 370 765 moveto (QDMX Demo) show\n"
                            "showpage\n%%EOF\n";
    if (!writeFile(xml, cover) || !writeFile(eps, logo)) {
        *error = QStringLiteral("cannot write the covers");
        return false;
    }
    // qdfirst is "T" only for Standard and Aziendale, and qdproc "T" only for the XML description.
    // qdspool holds each file path written above.
    return insertRows(db, "qdcover", "qdname,qdfirst,qdtype,qdproc,qdspool",
                      {{QStringLiteral("Standard"), QStringLiteral("T"), QStringLiteral("TIF"), QStringLiteral("F"), standard},
                       {QStringLiteral("Aziendale"), QStringLiteral("T"), QStringLiteral("XML"), QStringLiteral("T"), xml},
                       {QStringLiteral("Carta intestata"), QStringLiteral("F"), QStringLiteral("TIF"), QStringLiteral("F"), letterhead},
                       {QStringLiteral("Logo"), QStringLiteral("F"), QStringLiteral("EPS"), QStringLiteral("F"), eps}},
                      error);
}

// A rendered demo document: its spool path, its page count as read from the TIFF, its cover page
// count from the demo document, and the TIFF details copied into each row that uses it.
struct BuiltDoc {
    QString path;
    int pages = 0;
    int cover = 0;
    TiffInfo info;
};

bool fillHistory(Database &db, Spool &spool, const QList<QPair<QString, QString>> &numbers, QString *error)
{
    QList<BuiltDoc> docs;
    // Each demo document is rendered once. History rows then link or copy one of these files
    // instead of rendering their own.
    for (const DemoDocument &d : demoDocuments()) {
        BuiltDoc b;
        b.path = spool.demoPath(d.file);
        if (!renderTextPages(spool, d.pages, b.path, error))
            return false;
        b.info = tiffInfo(b.path);
        b.pages = b.info.pages;
        b.cover = d.coverPages;
        docs << b;
    }
    const QString wave = spool.demoPath(QStringLiteral("voce.wav"));
    if (!writeFile(wave, demoWave())) {
        *error = QStringLiteral("cannot write the voice message");
        return false;
    }

    // The fixed seed repeats the same choices on each run. pick is uniform over its list, so a
    // value listed twice, such as the first owner, is twice as likely.
    QRandomGenerator rnd(20240611);
    const auto pick = [&rnd](const QStringList &l) { return l.at(rnd.bounded(int(l.size()))); };
    const QStringList owners = {QStringLiteral("mario"), QStringLiteral("mario"), QStringLiteral("lucia"),
                                QStringLiteral("anna"), QStringLiteral("giulia"), QStringLiteral("capo"),
                                QStringLiteral("tecnico"), QStringLiteral("super"), QStringLiteral("admin"),
                                QStringLiteral("ospite")};
    const QStringList objects = {QStringLiteral("Offerta commerciale"), QStringLiteral("Ordine n. 4711"),
                                 QStringLiteral("Sollecito pagamento"), QStringLiteral("Conferma d'ordine"),
                                 QStringLiteral("Contratto \"assistenza\""), QStringLiteral("Listino prezzi"), QString()};
    const QStringList smsTexts = {QStringLiteral("La consegna è prevista per domani mattina."),
                                  QStringLiteral("Riunione spostata alle 15:00, sala \"Blu\"."),
                                  QStringLiteral("Pagamento ricevuto, grazie."), QStringLiteral("Chiamami appena puoi")};
    const QStringList docTypes = {QString(), QString(), QStringLiteral("ORDINI"), QStringLiteral("FATTURE"),
                                  QStringLiteral("CONTRATTI"), QStringLiteral("VARIE")};
    const QStringList fullNames = {QStringLiteral("Mario Rossi"), QStringLiteral("Lucia Bianchi"),
                                   QStringLiteral("Anna D'Angelo"), QStringLiteral("Carlo Capuano")};

    const int currentRows = 300, historicRows = 150;
    Transaction idTx(db);
    QSqlQuery reserve(db.db());
    // Reserves 450 fax ids by raising the 'sto' counter in a transaction of its own, committed
    // before any history row is written. For example, a counter of 1000 becomes 1450, sto starts
    // at 1000, and the rows get 1001 to 1450.
    reserve.prepare(QStringLiteral("update qdsrvstate set qdvalue = qdvalue + :n where qdkey = 'sto'"));
    reserve.bindValue(QStringLiteral(":n"), currentRows + historicRows);
    QSqlQuery last(db.db());
    if (!idTx.ok() || !reserve.exec()
        || !last.exec(QStringLiteral("select qdvalue from qdsrvstate where qdkey = 'sto'")) || !last.next()) {
        *error = QStringLiteral("fax ids: ") + reserve.lastError().text();
        return false;
    }
    qint64 sto = last.value(0).toLongLong() - (currentRows + historicRows);
    // Releases the select's result before the commit.
    last.finish();
    if (!idTx.commit()) {
        *error = db.lastError();
        return false;
    }

    History history(db);
    // Every history row, and the counter bump, go into one transaction, so a failure anywhere
    // leaves no history rows.
    Transaction t(db);
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = 0; i < currentRows + historicRows; ++i) {
        ++sto;
        const bool historic = i >= currentRows;
        // Current rows fall 0 to 59 days back and historic rows 60 to 259, each moved up to eight
        // hours earlier.
        const int daysAgo = historic ? 60 + rnd.bounded(200) : rnd.bounded(60);
        const QDateTime when = now.addDays(-daysAgo).addSecs(-rnd.bounded(8 * 3600));
        const bool received = rnd.bounded(100) < 40;
        const int k = rnd.bounded(100);
        // Of every 100 values of k, 70 give "F", 10 "N", 10 "S" and 10 "M".
        const QString tysend = k < 70 ? QStringLiteral("F") : k < 80 ? QStringLiteral("N")
                             : k < 90 ? QStringLiteral("S") : QStringLiteral("M");
        // numbers comes from fillPhonebook, whose fixed contacts always give it entries, so
        // bounded never gets zero.
        const auto &party = numbers.at(rnd.bounded(int(numbers.size())));
        QString stat = received ? QStringLiteral("R") : QStringLiteral("S");
        if (!received) {
            const int r = rnd.bounded(100);
            // Sent rows fail with r in 0 to 7 and are cancelled with 8 to 11. Otherwise only the
            // first 20 current rows cycle through Q, P, L and T. For example, i = 5 with r ≥ 12
            // becomes "P".
            if (r < 8)
                stat = QStringLiteral("F");
            else if (r < 12)
                stat = QStringLiteral("A");
            else if (!historic && i < 20)   // the newest rows: still in the works
                stat = QStringList{QStringLiteral("Q"), QStringLiteral("P"), QStringLiteral("L"), QStringLiteral("T")}[i % 4];
        }
        const int h = rnd.bounded(100);
        // h below 12 gives "C". Below 35 gives "F", or below 55 for received rows. Anything else
        // gives "T". So received rows get "F" 43 times in 100 and sent rows 23.
        const QString handled = h < 12 ? QStringLiteral("C") : (h < 35 || (received && h < 55)) ? QStringLiteral("F")
                                                                                            : QStringLiteral("T");
        const QString owner = pick(owners);
        QVariantHash v = {
            {QStringLiteral("qdsto"), sto},
            {QStringLiteral("qddate"), storedDate(when)},
            {QStringLiteral("qdtime"), when.toString(QStringLiteral("HH:mm:ss"))},
            {QStringLiteral("qduser"), owner},
            {QStringLiteral("qdfuser"), rnd.bounded(10) == 0 ? pick(owners) : owner},
            {QStringLiteral("qdext"), party.second},
            {QStringLiteral("qdtype"), received ? QStringLiteral("R") : QStringLiteral("S")},
            {QStringLiteral("qdhandled"), handled},
            {QStringLiteral("qdstat"), stat},
            {QStringLiteral("qdtysend"), tysend},
            {QStringLiteral("qdfaxnum"), party.first},
            {QStringLiteral("qdcron"), 120},
            {QStringLiteral("qdline"), received ? QStringLiteral("Linea 2") : QStringLiteral("Linea 1")},
            {QStringLiteral("qdtydocu"), pick(docTypes)},
            {QStringLiteral("qdqdialmax"), 3},
            {QStringLiteral("qdqtriesmax"), 1},
        };
        if (v.value(QStringLiteral("qdtydocu")).toString() == QLatin1String("FATTURE"))
            v.insert(QStringLiteral("qdtytime"), QStringLiteral("FISCALE"));
        // Queued (Q) and in-progress (P) rows have not been tried, so they get no last date, tries
        // or signal. Failed rows record three dials, equal to qdqdialmax. The signal is 9600 or
        // 14400.
        if (stat != QLatin1String("Q") && stat != QLatin1String("P")) {
            const QDateTime moved = when.addSecs(30 + rnd.bounded(600));
            v.insert(QStringLiteral("qddatelast"), storedDate(moved));
            v.insert(QStringLiteral("qdtimelast"), moved.toString(QStringLiteral("HH:mm:ss")));
            v.insert(QStringLiteral("qdqtries"), 1);
            v.insert(QStringLiteral("qdqdial"), stat == QLatin1String("F") ? 3 : 1);
            v.insert(QStringLiteral("qdqsig"), 9600 + 4800 * rnd.bounded(2));
        }
        if (stat == QLatin1String("F"))
            v.insert(QStringLiteral("qdqstat"), QStringLiteral("Nessuna risposta dal numero chiamato"));
        else if (stat == QLatin1String("A"))
            v.insert(QStringLiteral("qdqstat"), QStringLiteral("Annullato dall'utente"));
        else if (stat == QLatin1String("T") || stat == QLatin1String("L"))
            v.insert(QStringLiteral("qdqstat"), QStringLiteral("In trasmissione"));
        // About one row in twenty comes through MILANO. qdremsto 5000 + i differs for each row.
        if (rnd.bounded(20) == 0) {
            v.insert(QStringLiteral("qdremote"), QStringLiteral("MILANO"));
            v.insert(QStringLiteral("qdremsto"), 5000 + i);
        }
        if (tysend == QLatin1String("S")) {
            v.insert(QStringLiteral("qdcovcmm"), pick(smsTexts));
            // SMS rows carry text instead of a document. bounded yields 0 to 89999998, so the
            // number is "33" followed by eight digits between 10000000 and 99999998.
            v.insert(QStringLiteral("qdfaxnum"), QStringLiteral("33%1").arg(10000000 + rnd.bounded(89999999)));
        } else {
            const BuiltDoc &d = docs.at(rnd.bounded(int(docs.size())));
            // The file is named by the row's own sto, which is unique for each row.
            const QString path = spool.faxPath(sto);
            if (!linkOrCopy(d.path, path)) {
                *error = QStringLiteral("cannot write ") + path;
                return false;
            }
            // Only delivered rows count their pages as transmitted; the others record 0 in
            // qdqtpag.
            const bool sentOk = stat == QLatin1String("S") || stat == QLatin1String("R");
            v.insert(QStringLiteral("qdspool"), path);
            v.insert(QStringLiteral("qdqpag"), d.pages);
            // Received rows record no cover pages and get none of the cover fields below.
            v.insert(QStringLiteral("qdcovnp"), received ? 0 : d.cover);
            v.insert(QStringLiteral("qdqtpag"), sentOk ? d.pages : 0);
            v.insert(QStringLiteral("qdqplength"), d.info.length);
            v.insert(QStringLiteral("qdqpwidth"), d.info.width);
            v.insert(QStringLiteral("qdqpres"), d.info.xres);
            if (!received) {
                v.insert(QStringLiteral("qdcovfrm"), pick(fullNames));
                v.insert(QStringLiteral("qdcovobj"), pick(objects));
                v.insert(QStringLiteral("qdcovdst"), rnd.bounded(2) ? QStringLiteral("Ufficio acquisti") : QString());
                v.insert(QStringLiteral("qdcovbrc"), rnd.bounded(3) == 0 ? QStringLiteral("Amministrazione") : QString());
                v.insert(QStringLiteral("qdcovcmm"), rnd.bounded(3) == 0 ? QStringLiteral("Cordiali saluti") : QString());
                // About one sent document in twelve gets the voice message. A failed link or copy
                // just leaves qdvoicepath out; it does not fail the row.
                if (rnd.bounded(12) == 0) {
                    const QString voice = spool.voicePath(sto);
                    if (linkOrCopy(wave, voice))
                        v.insert(QStringLiteral("qdvoicepath"), voice);
                }
            }
        }
        // Historic rows go to qdhistorysto and current rows to qdhistory.
        if (!history.insert(historic ? QStringLiteral("qdhistorysto") : QStringLiteral("qdhistory"), v)) {
            *error = QStringLiteral("history: ") + db.lastError();
            return false;
        }
    }
    // bumpCounter runs inside the history transaction, before the commit.
    if (!db.bumpCounter() || !t.commit()) {
        *error = db.lastError();
        return false;
    }
    return true;
}

} // namespace

bool fillDemoData(Database &db, Spool &spool, quint16 serverPort, QString *error)
{
    // Filled by fillPhonebook and then read by fillHistory.
    QList<QPair<QString, QString>> numbers;
    {
        Transaction t(db);
        // Configuration tables and covers commit together or not at all. Failures that set no
        // message, such as a failed begin or commit, fall back to the database's last error.
        if (!t.ok() || !fillTables(db, serverPort, error) || !fillCovers(db, spool, error) || !t.commit()) {
            if (error->isEmpty())
                *error = db.lastError();
            return false;
        }
    }
    // The phone book runs under no transaction of this function's own. The history commits its
    // rows in its own transactions.
    return fillPhonebook(db, &numbers, error) && fillHistory(db, spool, numbers, error);
}

// Writes only the PROPR user, the admin with the given password in group AMM, that group's qdmx
// rule head and the server address with the port, all in one transaction.
bool fillFirstAdministrator(Database &db, quint16 serverPort, const QString &password, QString *error)
{
    const auto s = [](const char *t) { return QVariant(QString::fromUtf8(t)); };
    Transaction t(db);
    const bool filled = t.ok()
        && insertRows(db, "qdusers", "qduser,qdpass,qdtype,qdgroup,qdname,qdvacatok,qddeldeny,qdmoddeny",
                      {{s("PROPR"), s(""), s("U"), s(""), s("Proprietario del fax"), s("F"), s("F"), s("F")},
                       {s("admin"), password, s("A"), s("AMM"), s("Amministratore di sistema"), s("F"), s("F"),
                        s("F")}},
                      error)
        && insertRows(db, "qdgroups", "qdgroup,qddesc,qdrule", {{s("AMM"), s("Amministrazione"), s("qdmx")}},
                      error)
        && insertRows(db, "qdrulehead", "qdrule,qddesc", {{s("qdmx"), s("Regola standard")}}, error)
        && insertRows(db, "qdparam", "qdserver,qdport", {{s("127.0.0.1"), int(serverPort)}}, error)
        && t.commit();
    // A failed begin or commit sets no message itself, so the database's last error fills *error
    // unless an insert already did.
    if (!filled && error->isEmpty())
        *error = db.lastError();
    return filled;
}

} // namespace qdserver
