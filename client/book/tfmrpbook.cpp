/*
 * Print dialog for the phonebook: a range over the contact list's table, all fax identifiers or
 * outgoing ones only, and an owner filter. On OK, Choice turns the widgets into a BookReportChoice
 * and the report is read from the database. The report is then emitted through reportRead and
 * shown, and the dialog is accepted. A read failure shows the error and leaves the dialog open for
 * another try.
 */
#include "tfmrpbook.h"

#include "bookreport.h"
#include "bookui.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "qdresize.h"
#include "rangechoice.h"
#include "tfmlistbook.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qdbook {

TfmrpBook::TfmrpBook(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmrpBook"));
    setWindowTitle(QStringLiteral("Stampa Rubrica"));
    new TQDResize(this);

    m_range = new RangeChoice(dm, TfmListBook::Table(), {"Range stampa", "rbTutti", "Tutti"}, this);

    auto *numbers = new QGroupBox(QStringLiteral("Identificativi FAX"), this);
    auto *numbersLayout = new QVBoxLayout(numbers);
    m_allNumbers = radioChoice(numbers, numbersLayout, "rbTuttiId", "Tutti gli identificativi");
    m_outgoingOnly = radioChoice(numbers, numbersLayout, "rbUscita", "Solo identificativi uscita");

    auto *filter = new QGroupBox(QStringLiteral("Filtro "), this);
    auto *filterLayout = new QHBoxLayout(filter);
    m_filter << radioChoice(filter, filterLayout, "rbAziendali", "Aziendali")
             << radioChoice(filter, filterLayout, "rbGruppo", "Di gruppo")
             << radioChoice(filter, filterLayout, "rbPersonali", "Personali")
             << radioChoice(filter, filterLayout, "rbTuttiFiltro", "Tutti");

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_range);
    layout->addWidget(numbers);
    layout->addWidget(filter);
    layout->addLayout(qdform::OkCancelRow(this, ok, cancel));

    // The defaults are all identifiers and the "Tutti" filter, the last button.
    m_allNumbers->setChecked(true);
    m_filter.last()->setChecked(true);
    connect(ok, &QPushButton::clicked, this, &TfmrpBook::print);
}

qddb::BookReportChoice TfmrpBook::Choice() const
{
    qddb::BookReportChoice c;
    c.selection = m_range->selection();
    // from and to are copied only when the range choice reports a selection. Otherwise they keep
    // their default values.
    if (c.selection) {
        c.from = m_range->from();
        c.to = m_range->to();
    }
    c.outgoingOnly = m_outgoingOnly->isChecked();
    // This array is parallel to m_filter: checking "Di gruppo" (index 1) gives scope "G". "Tutti"
    // maps to the empty code, like the list window's "Tutto".
    static const char *const scopes[] = {"A", "G", "P", ""};
    for (int i = 0; i < m_filter.size(); ++i)
        if (m_filter[i]->isChecked())
            c.scope = QLatin1String(scopes[i]);
    return c;
}

void TfmrpBook::print()
{
    const auto read = qddb::ReadBookReport(m_dm.ODBCqdmx, m_dm.Scope(), Choice());
    if (read.failed()) {
        qdwidgets::ShowDatabaseError(read.message, read.detail, this, m_dm.Ui());
        return;
    }
    // The signal is emitted before the report is shown, with the same data.
    emit reportRead(read.value);
    // The report is shown with the dialog's parent as its parent, since this dialog closes right
    // after.
    ShowBookReport(m_dm, read.value, parentWidget());
    accept();
}

} // namespace qdbook
