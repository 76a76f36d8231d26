// The submission of a fax or an SMS as it goes on the wire, byte for byte, against a scripted
// server: the command sequence per kind, server revision and contents; the upload of document and
// voice; the stop at the first refused step with the server told to forget the partial job; and
// a value too long for a block refused before anything is sent.
#include "faketransport.h"
#include "qdmxconn.h"
#include "submission.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qdsend;

namespace {

const QStringList Ok{QStringLiteral("OK")};

const QDateTime Requested(QDate(2026, 12, 24), QTime(9, 30, 0));
const QDateTime Now(QDate(2026, 12, 16), QTime(19, 45, 10));

RecipientCommand typed(const QString &number)
{
    return RecipientCommand{number, {}, {}, {}, 0};
}

RecipientCommand fromBook(const QString &number, const QString &dest, const QString &branch, const QString &name,
                          qlonglong index)
{
    return RecipientCommand{number, dest, branch, name, index};
}

} // namespace

class TestSubmission : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sequences_data();
    void sequences();
    void stopsAtRefusedStep();
    void tooLongIsRefusedBeforeSending();
    void connectionLostMidway();

private:
    // Scripts every step as accepted; "store" steps with the file's bytes.
    void acceptAll(FakeTransport &fake, const QStringList &commands);
    QString file(const QString &name, const QByteArray &bytes);

    QTemporaryDir m_dir;
};

void TestSubmission::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

QString TestSubmission::file(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return {};
    return path;
}

void TestSubmission::acceptAll(FakeTransport &fake, const QStringList &commands)
{
    for (const QString &c : commands) {
        if (c.startsWith(QLatin1String("<file "))) {
            QFile f(c.mid(6, c.size() - 7));
            QVERIFY(f.open(QIODevice::ReadOnly));
            const QByteArray bytes = f.readAll();
            fake.expectCommand(QByteArray("store ") + QByteArray::number(bytes.size()));
            fake.reply(true, Ok);
            fake.expect(bytes);
        } else {
            fake.expectCommand(c);
        }
        fake.reply(true, Ok);
    }
}

void TestSubmission::sequences_data()
{
    QTest::addColumn<QList<SubmitStep>>("steps");
    QTest::addColumn<QStringList>("wire");

    // A cover page alone to one typed number, revision 2015: "dest" with five values.
    FaxJob cover;
    cover.object = QStringLiteral("Offerta \"natale\"");
    cover.comments = {QStringLiteral("prima riga"), QStringLiteral("seconda riga")};
    cover.recipients = {typed(QStringLiteral("051 123456"))};
    cover.cover = QStringLiteral("Standard");
    cover.requested = Requested;
    cover.now = Now;
    cover.priority = 200;
    cover.tries = 2;
    cover.dials = 5;
    QTest::newRow("fax 2015, cover only") << FaxSteps(cover, 2015)
                                         << QStringList{"object \"Offerta \"\"natale\"\"\"",
                                                        "comment \"prima riga\"",
                                                        "comment \"seconda riga\"",
                                                        "dest \"051 123456\" \"\" \"\" \"\" \"0\"",
                                                        "cover \"Standard\"",
                                                        "datetime \"R\" \"2026:12:24\" \"09:30:00\" \"5\"",
                                                        "datetime \"W\" \"2026:12:16\" \"19:45:10\" \"0\"",
                                                        "priority 200",
                                                        "tries 2",
                                                        "dials 5",
                                                        "sfstart"};

    // Everything, two recipients, revision 2016: "newdest" with the name; an empty subject and
    // no comment still send "object" and no "comment".
    const QString doc = file(QStringLiteral("doc.tif"), QByteArray(700, 'D'));
    const QString voice = file(QStringLiteral("voice.wav"), QByteArray(300, 'V'));
    FaxJob full;
    full.recipients = {fromBook(QStringLiteral("0511111"), QStringLiteral("Ufficio acquisti"),
                                QStringLiteral("Acquisti"), QStringLiteral("Rossi S.p.A."), 17),
                       typed(QStringLiteral("0222222"))};
    full.cover = QStringLiteral("Aziendale");
    full.background = QStringLiteral("Carta intestata");
    full.requested = Requested;
    full.now = Now;
    full.docType = QStringLiteral("Ordini");
    full.timeType = QStringLiteral("Annuale");
    full.line = QStringLiteral("LINEA1");
    full.documentFile = doc;
    full.voiceFile = voice;
    const QStringList fullWire{"object \"\"",
                               "newdest \"0511111\" \"Ufficio acquisti\" \"Acquisti\" \"\" \"17\" \"Rossi S.p.A.\"",
                               "newdest \"0222222\" \"\" \"\" \"\" \"0\" \"\"",
                               "cover \"Aziendale\"",
                               "back \"Carta intestata\"",
                               "datetime \"R\" \"2026:12:24\" \"09:30:00\" \"3\"",
                               "datetime \"W\" \"2026:12:16\" \"19:45:10\" \"0\"",
                               "priority 120",
                               "tries 1",
                               "dials 3",
                               "tydocu \"Ordini\"",
                               "tytime \"Annuale\"",
                               "line \"LINEA1\"",
                               "<file " + doc + ">",
                               "faxfile \"TIFF\"",
                               "<file " + voice + ">",
                               "voicefile ",
                               "sfstart"};
    QTest::newRow("fax 2016, every part") << FaxSteps(full, 2016) << fullWire;
    QStringList oldWire = fullWire;
    oldWire[1] = "dest \"0511111\" \"Ufficio acquisti\" \"Acquisti\" \"\" \"17\"";
    oldWire[2] = "dest \"0222222\" \"\" \"\" \"\" \"0\"";
    QTest::newRow("fax 2015, every part") << FaxSteps(full, 2015) << oldWire;

    // An SMS: "dest" whatever the revision, the text as comments, "0" dials.
    SmsJob sms;
    sms.recipients = {fromBook(QStringLiteral("3331234567"), QStringLiteral("Mario"), QStringLiteral("Vendite"), {}, 4),
                      typed(QStringLiteral("3470000000"))};
    sms.lines = {QStringLiteral("Consegna domani"), QStringLiteral("ore 9"), QStringLiteral("grazie")};
    sms.requested = Requested;
    sms.now = Now;
    sms.priority = 10;
    sms.docType = QStringLiteral("Ordini");
    QTest::newRow("sms") << SmsSteps(sms)
                         << QStringList{"dest \"3331234567\" \"Mario\" \"Vendite\" \"\" \"4\"",
                                        "dest \"3470000000\" \"\" \"\" \"\" \"0\"",
                                        "comment \"Consegna domani\"",
                                        "comment \"ore 9\"",
                                        "comment \"grazie\"",
                                        "datetime \"R\" \"2026:12:24\" \"09:30:00\" \"0\"",
                                        "datetime \"W\" \"2026:12:16\" \"19:45:10\" \"0\"",
                                        "priority 10",
                                        "tydocu \"Ordini\"",
                                        "smsstart"};
}

void TestSubmission::sequences()
{
    QFETCH(QList<SubmitStep>, steps);
    QFETCH(QStringList, wire);
    FakeConnection fc;
    QVERIFY(fc.login());
    acceptAll(*fc.fake, wire);
    const SubmitResult result = Submit(*fc.conn, steps);
    QVERIFY(result.ok);
    QVERIFY(result.failedStep.isEmpty());
    QVERIFY2(fc.fake->verify().isEmpty(), qPrintable(fc.fake->verify()));
}

void TestSubmission::stopsAtRefusedStep()
{
    // The server refuses the second recipient: nothing after it is sent, the user learns the
    // step and the server's words, and an empty "object" drops what the server collected.
    SmsJob sms;
    sms.recipients = {typed(QStringLiteral("3331234567")), typed(QStringLiteral("33x"))};
    sms.lines = {QStringLiteral("ciao")};
    sms.requested = Requested;
    sms.now = Now;
    FakeConnection fc;
    QVERIFY(fc.login());
    acceptAll(*fc.fake, {"dest \"3331234567\" \"\" \"\" \"\" \"0\""});
    fc.fake->expectCommand(QByteArray("dest \"33x\" \"\" \"\" \"\" \"0\""));
    fc.fake->reply(false, {QStringLiteral("numero non valido: 33x")});
    acceptAll(*fc.fake, {"object \"\""});
    const SubmitResult result = Submit(*fc.conn, SmsSteps(sms));
    QVERIFY(!result.ok);
    QCOMPARE(result.failedStep, QStringLiteral("destinatario 2 (33x)"));
    QCOMPARE(result.lines, (QStringList{StepFailedLine(result.failedStep), QStringLiteral("numero non valido: 33x")}));
    QVERIFY2(fc.fake->verify().isEmpty(), qPrintable(fc.fake->verify()));

    // A refused start command shows the server's lines as they are.
    FaxJob fax;
    fax.recipients = {typed(QStringLiteral("0511"))};
    fax.cover = QStringLiteral("Standard");
    fax.requested = Requested;
    fax.now = Now;
    const QList<SubmitStep> steps = FaxSteps(fax, 2016);
    FakeConnection second;
    QVERIFY(second.login());
    QStringList accepted;
    for (qsizetype i = 0; i + 1 < steps.size(); ++i)
        accepted << steps[i].command;
    acceptAll(*second.fake, accepted);
    second.fake->expectCommand(QByteArray("sfstart"));
    second.fake->reply(false, {QStringLiteral("invio rifiutato:"), QStringLiteral("copertina sconosciuta: Standard")});
    acceptAll(*second.fake, {"object \"\""});
    const SubmitResult refused = Submit(*second.conn, steps);
    QVERIFY(!refused.ok);
    QCOMPARE(refused.lines, (QStringList{"invio rifiutato:", "copertina sconosciuta: Standard"}));
    QVERIFY2(second.fake->verify().isEmpty(), qPrintable(second.fake->verify()));
}

void TestSubmission::tooLongIsRefusedBeforeSending()
{
    // A 200-digit number, or a name that makes its command longer than a block: refused with the
    // step named, and not one command goes out.
    FaxJob fax;
    fax.recipients = {typed(QStringLiteral("0511")), typed(QString(200, QLatin1Char('5')))};
    fax.requested = Requested;
    fax.now = Now;
    FakeConnection fc;
    QVERIFY(fc.login());
    SubmitResult result = Submit(*fc.conn, FaxSteps(fax, 2016));
    QVERIFY(!result.ok);
    QVERIFY(result.failedStep.startsWith(QLatin1String("destinatario 2")));
    QCOMPARE(result.lines, QStringList{TooLongMessage(result.failedStep)});
    QVERIFY2(fc.fake->verify().isEmpty(), qPrintable(fc.fake->verify()));

    // The capacity of a comment line is exact: one more character (or a quote, which travels
    // doubled) does not fit.
    const QString full(CommentCapacity(), QLatin1Char('x'));
    QVERIFY(FitsBlock(QStringLiteral("comment \"%1\"").arg(full)));
    QVERIFY(!FitsBlock(QStringLiteral("comment \"%1x\"").arg(full)));
}

void TestSubmission::connectionLostMidway()
{
    // The server goes away after the subject: the run stops at the next step and says which and
    // why (the server's half of the job went with its connection).
    FaxJob fax;
    fax.recipients = {typed(QStringLiteral("0511"))};
    fax.cover = QStringLiteral("Standard");
    fax.requested = Requested;
    fax.now = Now;
    FakeConnection fc;
    QVERIFY(fc.login());
    acceptAll(*fc.fake, {"object \"\""});
    fc.fake->expectCommand(QByteArray("newdest \"0511\" \"\" \"\" \"\" \"0\" \"\""));
    fc.fake->peerClose();
    const SubmitResult result = Submit(*fc.conn, FaxSteps(fax, 2016));
    QVERIFY(!result.ok);
    QCOMPARE(result.failedStep, QStringLiteral("destinatario 1 (0511)"));
    QCOMPARE(result.lines.first(), StepFailedLine(result.failedStep));
    QCOMPARE(result.lines, (QStringList{StepFailedLine(result.failedStep), TQDMXConn::NoReplyLine}));
    QVERIFY2(fc.fake->verify().isEmpty(), qPrintable(fc.fake->verify()));
}

QTEST_GUILESS_MAIN(TestSubmission)
#include "tst_submission.moc"
