// Not a test: logs in to a running server and saves a picture of each address book window over
// its data, to look at them as a user does:
//
//   book_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user mario --password mario
//             --shots DIR
#include "addressbook.h"
#include "bookreport.h"
#include "dmdb.h"
#include "demologin.h"
#include "guitest.h"
#include "tfmbook.h"
#include "tfmbookdett.h"
#include "tfmdist.h"
#include "tfmimport.h"
#include "tfmlistbook.h"
#include "tfmlistdist.h"
#include "tfmreportpreview.h"
#include "tfmrpbook.h"
#include "tfmrpdist.h"
#include "tfmtestbook.h"
#include "trpbook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QLineEdit>
#include <QTimer>

#include <cstdio>

// Logs in with the command line's options, returns 1 if that fails, then builds each window in
// turn over the server's data and saves its picture under the shots directory; the number at the
// start of each picture's name keeps the files in viewing order.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(qdtest::demoOptions());
    parser.process(app);

    qdtest::DemoSession session;
    if (!session.login(parser, "book_demo"))
        return 1;
    TDmDB &dm = session.dm;
    const QString dir = parser.value(QStringLiteral("shots"));
    // mkpath makes the directory and any missing parents, and also succeeds when the directory
    // already exists.
    QDir().mkpath(dir);
    using namespace qdbook;

    TfmListBook contacts(dm);
    qdtest::saveWindowPicture(contacts, dir, QStringLiteral("1-contacts"));
    // Contact key as name, owner type and owner; "A" with owner "==" is the same pair the
    // company-wide lists use.
    const qddb::OwnedKey acme{QStringLiteral("Acme S.p.A."), QStringLiteral("A"), QStringLiteral("==")};
    TfmBookDett contact(dm);
    // Loads that contact into the detail window before its picture is taken, so the picture shows
    // its data rather than an empty form.
    contact.SetContact(acme);
    qdtest::saveWindowPicture(contact, dir, QStringLiteral("2-contact"));
    const auto numbers = qddb::ReadContactNumbers(dm.ODBCqdmx, dm.Scope(), acme);
    // A picture of the number window is taken only when the contact has at least one number, and
    // it shows the first number the read returns.
    if (!numbers.value.isEmpty()) {
        TfmBook number(dm);
        number.SetNumber(numbers.value.first().index);
        qdtest::saveWindowPicture(number, dir, QStringLiteral("3-number"));
    }
    TfmTestBook search(dm);
    // Types "051" into the identifier field and runs the search, so the picture shows the rows
    // that match.
    search.findChild<QLineEdit *>(QStringLiteral("edFaxid"))->setText(QStringLiteral("051"));
    search.RunSearch();
    qdtest::saveWindowPicture(search, dir, QStringLiteral("4-identifier-search"));
    TfmrpBook printBook(dm);
    qdtest::saveWindowPicture(printBook, dir, QStringLiteral("5-print-phonebook"));
    // Reads the phonebook report's rows with an empty third argument and builds the preview's
    // document straight from them, with the application caption and the UI's current time, without
    // going through the print dialog.
    const auto rows = qddb::ReadBookReport(dm.ODBCqdmx, dm.Scope(), {});
    TfmReportPreview preview(dm.Ui(), qdreport::TrpBook::Document(BookReportRows(rows.value), dm.AppCaption, dm.Ui().Now()));
    // Gives the preview a fixed size so its picture has a page area of known size.
    preview.resize(900, 700);
    qdtest::saveWindowPicture(preview, dir, QStringLiteral("6-phonebook-preview"));

    TfmListDist lists(dm);
    qdtest::saveWindowPicture(lists, dir, QStringLiteral("7-lists"));
    TfmDist list(dm);
    // Opens an existing list by its name, type and owner, so the picture shows its members.
    list.SetList({QStringLiteral("Clienti principali"), QStringLiteral("A"), QStringLiteral("==")});
    qdtest::saveWindowPicture(list, dir, QStringLiteral("8-list"));
    TfmrpDist printLists(dm);
    qdtest::saveWindowPicture(printLists, dir, QStringLiteral("9-print-lists"));
    TfmImport import(dm);
    qdtest::saveWindowPicture(import, dir, QStringLiteral("10-import"));
    return 0;
}
