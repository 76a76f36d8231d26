/*
 * Builds the dialog that looks up a typed fax identifier in the phonebook and in the distribution
 * lists. The constructor lays out the identifier field, the search button, two lamps and one
 * result list for each kind. The button calls RunSearch, which runs SearchFaxIdentifier
 * synchronously and fills both lists. setBusy keeps the two lamps opposite: one coloured, the
 * other grey.
 */
#include "tfmtestbook.h"

#include "addressbook.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "qdresize.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace qdbook {

namespace {

// A result list in a fixed-width font. The Monospace hint lets Qt pick another fixed-width font
// when DejaVu Sans Mono is not installed. The heading text doubles as the accessible name.
QListWidget *resultList(QWidget *parent, const char *name, const QString &heading)
{
    auto *list = new QListWidget(parent);
    list->setObjectName(QLatin1String(name));
    list->setAccessibleName(heading);
    QFont fixed(QStringLiteral("DejaVu Sans Mono"));
    fixed.setStyleHint(QFont::Monospace);
    list->setFont(fixed);
    return list;
}

} // namespace

TfmTestBook::TfmTestBook(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmTestBook"));
    setWindowTitle(QStringLiteral("Ricerca identificativo Fax"));
    setFixedWidth(470);
    setMinimumHeight(420);
    new TQDResize(this);

    auto *caption = new QLabel(QStringLiteral("Identificativo fax"), this);
    m_faxid = new QLineEdit(this);
    m_faxid->setObjectName(QStringLiteral("edFaxid"));
    caption->setBuddy(m_faxid);
    auto *test = new QPushButton(QStringLiteral("Esegui ricerca"), this);
    test->setObjectName(QStringLiteral("bbTest"));
    test->setToolTip(QStringLiteral("Avvia il test"));
    // As the dialog's default button it also runs on Enter in the identifier field.
    test->setDefault(true);
    m_idle = qdform::Lamp(this, "lib", QStringLiteral("Pronto"));
    m_busy = qdform::Lamp(this, "occ", QStringLiteral("Ricerca in corso"));

    auto *top = new QHBoxLayout;
    top->addWidget(caption);
    top->addWidget(m_faxid, 1);
    top->addWidget(test);
    top->addWidget(m_idle);
    top->addWidget(m_busy);

    auto *bookHeading = new QLabel(QStringLiteral("RUBRICA"), this);
    m_book = resultList(this, "lbRubrica", bookHeading->text());
    auto *listsHeading = new QLabel(QStringLiteral("LISTE DI DISTRIBUZIONE"), this);
    m_lists = resultList(this, "lbListe", listsHeading->text());

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(bookHeading);
    layout->addWidget(m_book, 1);
    layout->addWidget(listsHeading);
    layout->addWidget(m_lists, 1);

    connect(test, &QPushButton::clicked, this, &TfmTestBook::RunSearch);
    // Starts with the idle lamp lit.
    setBusy(false);
}

void TfmTestBook::setBusy(bool busy)
{
    // The idle light is green, the busy one red while a search runs; the other stays grey.
    qdform::SetLampColour(m_idle, busy ? QColor(Qt::lightGray) : IdleColor);
    qdform::SetLampColour(m_busy, busy ? BusyColor : QColor(Qt::lightGray));
}

void TfmTestBook::RunSearch()
{
    // The search runs on the calling thread, so nothing is redrawn until it returns.
    setBusy(true);
    m_book->clear();
    m_lists->clear();
    // Forces the emptied book list to be drawn now, before the blocking search starts.
    m_book->repaint();
    const qddb::IdentifierMatches found = qddb::SearchFaxIdentifier(m_dm.ODBCqdmx, m_dm.Scope(), m_faxid->text());
    // Whatever matches came back are listed even when a message reports an error; the lamps are
    // reset before the error dialog opens.
    m_book->addItems(found.book);
    m_lists->addItems(found.lists);
    setBusy(false);
    if (!found.message.isEmpty())
        qdwidgets::ShowDatabaseError(found.message, found.detail, this, m_dm.Ui());
}

} // namespace qdbook
