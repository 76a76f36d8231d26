// Not a test: logs in to a running server and saves pictures of the send dialogs over its data,
// to look at them as a user does: the fax dialog with a long recipient list, a cover page and a
// document, its address tree, and the SMS dialog.
//
//   send_demo --db 'DRIVER=SQLite3;Database=/tmp/x/qdmx.db' --port 7302 --user mario --password mario
//             --document fax.tif --shots DIR
#include "addressbox.h"
#include "demologin.h"
#include "dmdb.h"
#include "guitest.h"
#include "recipientlist.h"
#include "tfmsendfax.h"
#include "tfmsendsms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLineParser>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QTreeWidget>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOptions(qdtest::demoOptions());
    parser.addOption({"document", "TIFF shown and sent as the document (mode R).", "file"});
    parser.process(app);

    qdtest::DemoSession session;
    if (!session.login(parser, "send_demo"))
        return 1;
    TDmDB &dm = session.dm;
    const QString dir = parser.value(QStringLiteral("shots"));
    QDir().mkpath(dir);
    using namespace qdsend;

    dm.SendFile = parser.value(QStringLiteral("document"));
    TfmSendFax fax(dm, dm.SendFile.isEmpty() ? QStringLiteral("E") : QStringLiteral("R"));
    fax.show();
    // Everything of the phonebook root, then a few typed numbers: a long list.
    fax.sbRubrica->click();
    AddressTree *tree = fax.gbLista->tree();
    QTreeWidgetItem *root = tree->topLevelItem(AddressTree::PhonebookRoot);
    tree->Load(root);
    for (int i = 0; i < root->childCount() && fax.Recipients->count() < 40; ++i)
        fax.Recipients->addNode(root->child(i));
    for (int i = 0; i < 5; ++i)
        fax.Recipients->add({Recipient{QStringLiteral("051 64%1000").arg(i), 0}});
    root->setExpanded(true);
    if (root->childCount() > 0)
        root->child(0)->setExpanded(true);
    qdtest::saveWindowPicture(fax, dir, QStringLiteral("1-fax-tree"));
    fax.gbLista->bbEsci->click();
    fax.cbxCopertina->setChecked(true);
    fax.cbCopertina->setCurrentIndex(0);
    fax.eOggetto->setText(QStringLiteral("Listino prezzi 2027"));
    fax.Memo1->setPlainText(QStringLiteral("Buongiorno,\nin allegato il listino aggiornato.\nCordiali saluti"));
    qdtest::saveWindowPicture(fax, dir, QStringLiteral("2-fax"));
    fax.hide();

    TfmSendSMS sms(dm, QStringLiteral("Il vostro ordine è pronto per il ritiro.\nOrario: 8-18"));
    sms.show();
    sms.Recipients->add({Recipient{QStringLiteral("333 1234567"), 0}, Recipient{QStringLiteral("347 7654321"), 0}});
    qdtest::saveWindowPicture(sms, dir, QStringLiteral("3-sms"));
    sms.hide();
    dm.Conn.Disconnect();
    return 0;
}
