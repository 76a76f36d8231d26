// The personal address book read from vCard files: the versions and encodings the usual address
// books export, bad and partial files, a very large file, and the component's connect, count and
// item operations with their messages.
#include "localsettings.h"
#include "outlookconnect.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The contact's properties in one line: last|first|business fax|home fax|other fax|e-mail 1|
// e-mail 2|e-mail 3|mobile.
QString describe(const TOutlookContact &c)
{
    // The fields keep fixed positions and an empty property leaves an empty slot, so a card with
    // only a last name describes as that name followed by eight bars.
    return QStringList{c.LastName, c.FirstName, c.BusinessFaxNumber, c.HomeFaxNumber, c.OtherFaxNumber,
                       c.Email1Address, c.Email2Address, c.Email3Address, c.MobileTelephoneNumber}
        .join(QLatin1Char('|'));
}

// Succeeds only when the file opens and every byte is written; a short write counts as a failure.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

} // namespace

class TestOutlookConnect : public QObject
{
    Q_OBJECT

private slots:
    void readCards_data();
    void readCards();
    void contactLimit();
    void connectCountAndItems();
    void badFiles_data();
    void badFiles();
    void largeFile();
    void fileFromSettings();
};

void TestOutlookConnect::readCards_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("contacts");  // describe() of each contact read
    QTest::addColumn<bool>("truncated");

    // Work fax, home fax and plain fax go to the business, home and other fax slots, a cell number
    // goes to mobile, and a work voice number is not kept. Comma lists and repeated TYPE
    // parameters both work. The fourth e-mail has no slot and does not appear.
    QTest::newRow("3.0 Thunderbird/Evolution")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Rossi;Mario;;;\r\nFN:Mario Rossi\r\n"
                      "TEL;TYPE=WORK,FAX:051 111\r\nTEL;TYPE=HOME;TYPE=FAX:051 222\r\nTEL;TYPE=FAX:051 333\r\n"
                      "TEL;TYPE=CELL:333 444\r\nTEL;TYPE=WORK,VOICE:051 999\r\n"
                      "EMAIL;TYPE=INTERNET:m@a.it\r\nEMAIL:m@b.it\r\nEMAIL:m@c.it\r\nEMAIL:m@d.it\r\nEND:VCARD\r\n")
        << QStringList{"Rossi|Mario|051 111|051 222|051 333|m@a.it|m@b.it|m@c.it|333 444"} << false;
    // For version 4.0 the tel: prefix and the ;ext part are removed and %20 becomes a blank. The
    // quoted type list "work,fax" is read like an unquoted one.
    QTest::newRow("4.0 tel uri and quoted type lists")
        << QByteArray("BEGIN:VCARD\nVERSION:4.0\nFN:Anna Bianchi\nN:Bianchi;Anna;;;\n"
                      "TEL;VALUE=uri;TYPE=\"work,fax\":tel:+39-051-1234;ext=5\n"
                      "TEL;VALUE=uri;TYPE=\"cell,voice\":tel:+39%20333\nEND:VCARD\n")
        << QStringList{"Bianchi|Anna|+39-051-1234||||||+39 333"} << false;
    // The type is taken from bare parameters such as TEL;WORK;FAX. A quoted-printable soft break
    // (= at the end of a line) joins the next line to the value. This puts the line starting with
    // TEL;FAX inside the note, so it adds no fax number.
    QTest::newRow("2.1 bare types, quoted-printable with soft breaks")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8;ENCODING=QUOTED-PRINTABLE:Caff=C3=A8 Citt=\r\n"
                      "=C3=A0;Bar\r\nTEL;WORK;FAX:051 1\r\nTEL;CELL:333\r\n"
                      "NOTE;ENCODING=QUOTED-PRINTABLE:riga uno=0D=0A=\r\nTEL;FAX:000 non un numero=\r\n"
                      "fine\r\nEMAIL;PREF;INTERNET:bar@x.it\r\nEND:VCARD\r\n")
        << QStringList{QString::fromUtf8("Caffè Città|Bar|051 1|||bar@x.it|||333")}
        << false;
    // Unfolding removes the line end together with the one blank or tab after it, so "Ross" and "
    // i" join to make the full last name.
    QTest::newRow("folded lines, blank and tab")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Ross\r\n i;Ma\r\n\trio;;;\r\nEMAIL:mario.rossi@exa\r\n mple.com\r\n"
                      "END:VCARD\r\n")
        << QStringList{"Rossi|Mario||||mario.rossi@example.com|||"} << false;
    // A card with no CHARSET whose bytes are not valid UTF-8 is expected to read as Windows-1252,
    // as the expected text shows.
    QTest::newRow("Windows-1252 legacy export")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN:Citt\xE0;Caff\xE8 \x80\r\nTEL;FAX:051 1\r\nEND:VCARD\r\n")
        << QStringList{QString::fromUtf8("Città|Caffè €|||051 1||||")} << false;
    // A property's own CHARSET decides its text even when the rest of the file looks like another
    // encoding. The ORG of the first card is not used for its name, because that card has an N.
    QTest::newRow("CHARSET wins over the file's encoding")
        << QByteArray("BEGIN:VCARD\r\nVERSION:2.1\r\nN;CHARSET=UTF-8:Citt\xC3\xA0;Luca\r\nORG:Caff\xE8\r\nEND:VCARD\r\n"
                      "BEGIN:VCARD\r\nVERSION:3.0\r\nN;CHARSET=ISO-8859-1:Caff\xE8;\r\nEND:VCARD\r\n")
        << QStringList{QString::fromUtf8("Città|Luca|||||||"), QString::fromUtf8("Caffè||||||||")} << false;
    // A byte order mark and a blank line before the first card are skipped. Without N, FN gives
    // the last name; without both, the first ORG component does, with \, unescaped. Group prefixes
    // such as item1. are ignored and lower-case types work. In N, \; keeps a semicolon inside a
    // component and \n becomes a blank.
    QTest::newRow("names from FN or ORG, escapes, groups")
        << QByteArray("\xEF\xBB\xBF\r\nBEGIN:VCARD\nVERSION:3.0\nFN:Solo Nome\nEND:VCARD\n"
                      "BEGIN:VCARD\nVERSION:3.0\nORG:ACME\\, S.p.A.;Vendite\nitem1.TEL;type=FAX;type=WORK:051 7\n"
                      "item2.EMAIL;type=INTERNET;type=pref:info@acme.it\nEND:VCARD\n"
                      "BEGIN:VCARD\nVERSION:3.0\nN:O\\;Brien;Anna\\nMaria;;;\nEND:VCARD\n")
        << QStringList{"Solo Nome||||||||", "ACME, S.p.A.||051 7|||info@acme.it|||",
                       "O;Brien|Anna Maria|||||||"}
        << false;
    // The continuation lines of the picture start with a blank, so the line that reads
    // TEL:not=a=property belongs to the picture and is not a number. TYPE=fax alone fills the
    // other fax slot.
    QTest::newRow("a picture between the properties")
        << QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nPHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRg==\r\n"
                      " TEL:not=a=property\r\n AAAA\r\nN:Verdi;Gino\r\nTEL;TYPE=fax:051 5\r\nEND:VCARD\r\n")
        << QStringList{"Verdi|Gino|||051 5||||"} << false;
    // At the end of the file an unfinished card is dropped and the completed ones are kept;
    // truncated reports the loss.
    QTest::newRow("last card without END")
        << QByteArray("BEGIN:VCARD\nN:Uno;\nEND:VCARD\nBEGIN:VCARD\nN:Due;\nTEL;TYPE=FAX:1")
        << QStringList{"Uno||||||||"} << true;
    // A BEGIN inside an open card closes that card and starts a new one, so nothing is lost and
    // truncated stays false.
    QTest::newRow("a card opened inside another ends it")
        << QByteArray("BEGIN:VCARD\nN:Uno;\nBEGIN:VCARD\nN:Due;\nEND:VCARD\n")
        << QStringList{"Uno||||||||", "Due||||||||"} << false;
}

void TestOutlookConnect::readCards()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, contacts);
    QFETCH(bool, truncated);
    // The reading uses the default contact limit, which none of these rows reaches, so limited
    // must stay false.
    const VCardReadResult read = TOutlookConnect::ReadVCards(text);
    QVERIFY(read.isVCard);
    QStringList got;
    for (const TOutlookContact &c : read.contacts)
        got << describe(c);
    QCOMPARE(got, contacts);
    QCOMPARE(read.truncated, truncated);
    QVERIFY(!read.limited);
}

void TestOutlookConnect::contactLimit()
{
    QByteArray text;
    for (int i = 1; i <= 5; ++i)
        text += "BEGIN:VCARD\nN:Nome" + QByteArray::number(i) + ";\nEND:VCARD\n";
    // With a limit of 3, the first three cards are kept in file order, the rest are left out, and
    // limited is set.
    const VCardReadResult read = TOutlookConnect::ReadVCards(text, 3);
    QVERIFY(read.limited);
    QCOMPARE(read.contacts.size(), 3);
    QCOMPARE(read.contacts.last().LastName, QStringLiteral("Nome3"));

    // A contact with no name at all shows its first number; one with only an e-mail has it as
    // its one number.
    TOutlookContact mailOnly;
    mailOnly.Email2Address = QStringLiteral("x@y.it");
    QCOMPARE(mailOnly.DisplayName(), QStringLiteral("x@y.it"));
    QCOMPARE(mailOnly.Numbers(), QStringList{QStringLiteral("x@y.it")});
}

void TestOutlookConnect::connectCountAndItems()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contatti.vcf"));
    // The third card has no END, so connecting reads two contacts and adds the truncated warning.
    QVERIFY(writeFile(path, "BEGIN:VCARD\nN:Uno;A\nEND:VCARD\nBEGIN:VCARD\nN:Due;B\nEND:VCARD\nBEGIN:VCARD\nN:Tre"));

    TOutlookConnect outlook;
    QSignalSpy connected(&outlook, &TOutlookConnect::OnConnect);
    QSignalSpy disconnected(&outlook, &TOutlookConnect::OnDisConnect);
    // The namespace text is fixed before any connection, while count and item queries answer
    // NoConnection until a file is connected.
    QCOMPARE(outlook.OLENameSpace(), QStringLiteral("MAPI"));
    QCOMPARE(outlook.ContactCount().message, TOutlookConnect::NoConnection);
    QCOMPARE(outlook.Contact(1).message, TOutlookConnect::NoConnection);

    // Order matters: the file path is set first, and then SetConnected(true) reads that file and
    // emits OnConnect once.
    outlook.SetOLEObject(path);
    QVERIFY(outlook.SetConnected(true));
    QVERIFY(outlook.Connected());
    QCOMPARE(connected.count(), 1);
    QCOMPARE(outlook.Warnings(), QStringList{TOutlookConnect::TruncatedWarning});
    QCOMPARE(outlook.ContactCount().value, 2);
    // Positions start at 1, so position 0 and position 3 (one past the count of 2) both give
    // CannotImportItem.
    QCOMPARE(outlook.Contact(1).value.LastName, QStringLiteral("Uno"));
    QCOMPARE(outlook.Contact(2).value.FirstName, QStringLiteral("B"));
    for (int position : {0, 3}) {
        const auto item = outlook.Contact(position);
        QCOMPARE(item.message, TOutlookConnect::CannotImportItem);
    }

    // Disconnecting emits OnDisConnect once and drops the contacts, so the count returns to
    // NoConnection.
    QVERIFY(outlook.SetConnected(false));
    QCOMPARE(disconnected.count(), 1);
    QCOMPARE(outlook.ContactCount().message, TOutlookConnect::NoConnection);
}

void TestOutlookConnect::badFiles_data()
{
    QTest::addColumn<QByteArray>("content");  // "<missing>": no file
    QTest::newRow("missing") << QByteArray("<missing>");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("text") << QByteArray("Nome;Fax\nRossi;051 1\n");
    // The length is given explicitly so the embedded NUL bytes stay in the data instead of ending
    // the literal.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // BEGIN:VCARD after other text on the same line does not make the file a vCard file.
    QTest::newRow("csv that mentions vcard") << QByteArray("name,BEGIN:VCARD\n");
}

void TestOutlookConnect::badFiles()
{
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("contacts.vcf"));
    if (content != "<missing>")
        QVERIFY(writeFile(path, content));
    TOutlookConnect outlook;
    QSignalSpy connected(&outlook, &TOutlookConnect::OnConnect);
    outlook.SetOLEObject(path);
    // Every bad file is refused in the same way: no connection, no OnConnect, RegistrationFailed,
    // and a detail that starts with the path. QVERIFY2 prints that detail if the check fails.
    QVERIFY(!outlook.SetConnected(true));
    QVERIFY(!outlook.Connected());
    QCOMPARE(connected.count(), 0);
    QCOMPARE(outlook.Error().message, TOutlookConnect::RegistrationFailed);
    QVERIFY2(outlook.Error().detail.startsWith(path), qPrintable(outlook.Error().detail));
    QCOMPARE(outlook.ContactCount().message, TOutlookConnect::NoConnection);
}

void TestOutlookConnect::largeFile()
{
    // 50 MB: a thousand cards, each with a folded 50 kB picture, and one card with a note of 2 MB
    // on a single folded line; then a last card whose name is one unbroken 1 MB line.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.vcf"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Each picture line is a blank, 75 characters and CRLF, which is 78 bytes. 700 of them
        // make 54,600 bytes per picture, about 54.6 MB for the thousand cards. The note's 28,000
        // lines make 2,184,000 bytes.
        QByteArray photoLine(75, 'A');
        photoLine.prepend(' ').append("\r\n");
        QByteArray photo = "PHOTO;ENCODING=b;TYPE=JPEG:AAAA\r\n" + photoLine.repeated(700);
        for (int i = 0; i < 1000; ++i) {
            f.write("BEGIN:VCARD\r\nVERSION:3.0\r\n");
            f.write(photo);
            f.write("N:Cognome" + QByteArray::number(i) + ";Nome\r\nTEL;TYPE=WORK,FAX:051 " + QByteArray::number(i)
                    + "\r\nEND:VCARD\r\n");
        }
        // Once unfolded, the note is a single logical line of about 2 MB; the N line after it is a
        // property of its own and names the card.
        f.write("BEGIN:VCARD\r\nNOTE:" + photoLine.repeated(28000) + "N:Nota;\r\nEND:VCARD\r\n");
        // The 1 MiB name has no folding, so it is one physical line.
        f.write("BEGIN:VCARD\r\nN:" + QByteArray(1024 * 1024, 'x') + ";\r\nTEL;TYPE=FAX:9\r\nEND:VCARD\r\n");
        QVERIFY(f.size() > 50 * 1000 * 1000);
    }
    TOutlookConnect outlook;
    outlook.SetOLEObject(path);
    QVERIFY(outlook.SetConnected(true));
    // Every card here has an END, so large or overlong content alone must not produce the
    // truncated warning.
    QVERIFY(outlook.Warnings().isEmpty());
    // The 1000 picture cards, the note card and the long-name card give 1002.
    QCOMPARE(outlook.ContactCount().value, 1002);
    // Positions start at 1, so position 1000 is the card written when i was 999.
    QCOMPARE(describe(outlook.Contact(1000).value), QStringLiteral("Cognome999|Nome|051 999||||||"));
    QCOMPARE(outlook.Contact(1001).value.LastName, QStringLiteral("Nota"));
    // The overlong line is cut, the card still read.
    const TOutlookContact last = outlook.Contact(1002).value;
    // Only an upper bound and the start of the name are checked; the exact length where the name
    // is cut is not fixed here.
    QVERIFY(last.LastName.size() < 70 * 1024);
    QVERIFY(last.LastName.startsWith(QStringLiteral("xxxx")));
}

void TestOutlookConnect::fileFromSettings()
{
    // With no KeyVCard value the default file is used, whatever the working folder.
    qdcore::LocalSettings settings;
    QCOMPARE(TOutlookConnect::FileFromSettings(settings, QStringLiteral("/work")), TOutlookConnect::DefaultFile());
    QVERIFY(TOutlookConnect::DefaultFile().endsWith(QStringLiteral("/qdmx/contacts.vcf")));
    // A leading ~/ expands to the home folder, a relative name is resolved against the given
    // folder, and an absolute path is kept as it is.
    settings.SetValue(qdcore::LocalSettings::KeyVCard, QStringLiteral("~/Rubrica/tutti.vcf"));
    QCOMPARE(TOutlookConnect::FileFromSettings(settings, QStringLiteral("/work")),
             QDir::home().filePath(QStringLiteral("Rubrica/tutti.vcf")));
    settings.SetValue(qdcore::LocalSettings::KeyVCard, QStringLiteral("export.vcf"));
    QCOMPARE(TOutlookConnect::FileFromSettings(settings, QStringLiteral("/work")), QStringLiteral("/work/export.vcf"));
    settings.SetValue(qdcore::LocalSettings::KeyVCard, QStringLiteral("/data/c.vcf"));
    QCOMPARE(TOutlookConnect::FileFromSettings(settings, QStringLiteral("/work")), QStringLiteral("/data/c.vcf"));
}

QTEST_GUILESS_MAIN(TestOutlookConnect)
#include "tst_outlookconnect.moc"
