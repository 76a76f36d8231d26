/*
 * Builds the dialog that picks which distribution lists to print and then shows their report. The
 * constructor lays out a RangeChoice over the lists table, a row of scope radio buttons and
 * OK/Cancel. OK runs print, which reads the rows with the selection from Choice, converts each one
 * to the report's row type and opens the preview. Radio buttons and the Filters table are matched
 * by position, so both must keep the same order.
 */
#include "tfmrpdist.h"

#include "bookui.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "qdresize.h"
#include "rangechoice.h"
#include "tfmlistdist.h"
#include "tfmreportpreview.h"
#include "trpdist.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qdbook {

namespace {

// One scope button: its object name, its caption and the scope code that Choice puts into the
// query.
struct FilterChoice {
    const char *name;
    const char *caption;
    const char *scope;
};
// Entry i belongs to m_filter[i]. The last entry, with an empty scope, is the one checked at
// start.
constexpr FilterChoice Filters[] = {
    {"rbAziendali", "Aziendali", "A"},
    {"rbGruppo", "Di gruppo", "G"},
    {"rbPersonali", "Personali", "P"},
    {"rbTutteFiltro", "Tutte", ""},
};

// Flattens a read row into the printed row's fields: the list key and description first, then the
// number's fields and its contact's name.
qdreport::TrpDistRow printedRow(const qddb::DistReportRow &row)
{
    return {row.list.key.name, row.list.key.tyown, row.list.key.owner, row.list.descr, row.number.numfax,
            row.number.dest,   row.number.branch,  row.number.phone,   row.number.contact.name};
}

} // namespace

TfmrpDist::TfmrpDist(TDmDB &dm, QWidget *parent) : QDialog(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmrpDist"));
    setWindowTitle(QStringLiteral("Stampa Liste di Distribuzione"));
    new TQDResize(this);

    m_range = new RangeChoice(dm, TfmListDist::Table(), {"Range stampa ", "rbTutte", "Tutte"}, this);

    auto *filter = new QGroupBox(QStringLiteral("Filtro "), this);
    filter->setObjectName(QStringLiteral("gbFiltro"));
    auto *filterLayout = new QHBoxLayout(filter);
    for (const FilterChoice &f : Filters)
        m_filter << radioChoice(filter, filterLayout, f.name, f.caption);

    QPushButton *ok = nullptr;
    QPushButton *cancel = nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_range);
    layout->addWidget(filter);
    layout->addLayout(qdform::OkCancelRow(this, ok, cancel));

    // The last button, "Tutte", starts checked.
    m_filter.last()->setChecked(true);
    connect(ok, &QPushButton::clicked, this, &TfmrpDist::print);
    setMinimumWidth(380);
}

qddb::DistReportChoice TfmrpDist::Choice() const
{
    qddb::DistReportChoice c;
    c.selection = m_range->selection();
    // The range bounds are read only when the range choice selects something.
    if (c.selection) {
        c.from = m_range->from();
        c.to = m_range->to();
    }
    // Each checked button overwrites the scope, so the last checked one wins.
    for (int i = 0; i < m_filter.size(); ++i)
        if (m_filter[i]->isChecked())
            c.scope = QLatin1String(Filters[i].scope);
    return c;
}

void TfmrpDist::print()
{
    const auto read = qddb::ReadDistReport(m_dm.ODBCqdmx, m_dm.Scope(), Choice());
    // On a read failure the error is shown and the dialog stays open for another try.
    if (read.failed()) {
        qdwidgets::ShowDatabaseError(read.message, read.detail, this, m_dm.Ui());
        return;
    }
    QList<qdreport::TrpDistRow> rows;
    for (const qddb::DistReportRow &row : read.value)
        rows << printedRow(row);
    // The dialog is hidden before the preview opens under the dialog's parent, and is accepted
    // after ShowReportPreview.
    hide();
    qdreport::ShowReportPreview(m_dm.Ui(), parentWidget(),
                                qdreport::TrpDist::Document(rows, m_dm.AppCaption, m_dm.Ui().Now()));
    accept();
}

} // namespace qdbook
