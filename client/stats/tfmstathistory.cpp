/*
 * Builds and runs the "Report" dialog that prints the fax history of a chosen period. The
 * constructor lays out the period, the three choice lists and four radio groups. Selection reads
 * their QButtonGroups (m_tipo, m_filtro, m_ordine, m_esito), the dates and the list texts into one
 * qddb::HistorySelection. ReloadChoices refills the lists from that selection whenever a date
 * changes, Reset is checked or the window is activated. OK runs print, which reads the rows in the
 * background and, on success, shows the preview and closes the dialog.
 */
#include "tfmstathistory.h"

#include "backgroundread.h"
#include "dmdb.h"
#include "formlook.h"
#include "lookupwidgets.h"
#include "tfmreportpreview.h"
#include "trpstat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <memory>

namespace {

// Button ids of rgTipo: radioGroup gives each button its caption's index as id, so these must
// follow the order of the captions.
enum { Dettaglio = 0, Riepilogo = 1 };
// The button checked at start is the one at index int(...::All) or int(DateGroupUser), and
// Selection casts checked ids straight back to the qddb enums, so each group's captions must be
// listed in the order of its enum's values.
const int FiltroTutti = int(qddb::HistoryDirection::All);
const int OrdineDataRepartoUtente = int(qddb::HistoryOrder::DateGroupUser);
const int EsitoTutti = int(qddb::HistoryOutcome::All);

// Each choice list gets the same minimum width, so the three lists in the selection form line up.
QComboBox *choiceList(QWidget *parent, const char *name)
{
    auto *combo = qdform::Named(new QComboBox(parent), name);
    combo->setMinimumWidth(220);
    return combo;
}

} // namespace

TfmStatHistory::TfmStatHistory(TDmDB &dm, const QString &listTable, QWidget *parent)
    : QDialog(parent), m_dm(dm), m_table(qddb::HistoryStatsTable(listTable))
{
    setObjectName(QStringLiteral("TfmStatHistory"));
    setWindowTitle(QStringLiteral("Report"));

    DateTimePickerDa = qdform::DatePicker(this, "DateTimePickerDa");
    DateTimePickerA = qdform::DatePicker(this, "DateTimePickerA");
    // The period starts on day 1 of the current month, as the UI services report today, and ends
    // today.
    const QDate today = m_dm.Ui().Now().date();
    DateTimePickerA->setDate(today);
    DateTimePickerDa->setDate(QDate(today.year(), today.month(), 1));
    auto *dates = new QHBoxLayout;
    dates->addWidget(qdform::CaptionLabel(QStringLiteral("Dalla data:"), DateTimePickerDa, this));
    dates->addWidget(DateTimePickerDa);
    dates->addSpacing(16);
    dates->addWidget(qdform::CaptionLabel(QStringLiteral("alla data:"), DateTimePickerA, this));
    dates->addWidget(DateTimePickerA);
    dates->addStretch();

    gbSelezione = qdform::Named(new QGroupBox(QStringLiteral("Selezione "), this), "gbSelezione");
    ComboGroup = choiceList(gbSelezione, "ComboGroup");
    ComboUser = choiceList(gbSelezione, "ComboUser");
    ComboDestinatario = choiceList(gbSelezione, "ComboDestinatario");
    cbxReset = qdform::Named(new QCheckBox(QStringLiteral("Reset"), gbSelezione), "cbxReset");
    auto *choices = new QFormLayout(gbSelezione);
    choices->addRow(qdform::CaptionLabel(QStringLiteral("Reparto:"), ComboGroup, gbSelezione), ComboGroup);
    choices->addRow(qdform::CaptionLabel(QStringLiteral("Proprietario:"), ComboUser, gbSelezione), ComboUser);
    choices->addRow(qdform::CaptionLabel(QStringLiteral("Esterno:"), ComboDestinatario, gbSelezione),
                    ComboDestinatario);
    // An empty label puts the checkbox in the field column, under the three lists.
    choices->addRow(QString(), cbxReset);

    // Each call stores its new QButtonGroup in the member passed last; typeChosen, Selection and
    // print rely on all four being set.
    rgTipo = radioGroup("rgTipo", QStringLiteral("Tipo stampa "), {QStringLiteral("Dettaglio"), QStringLiteral("Riepilogo")},
                        Dettaglio, m_tipo);
    rgFiltro = radioGroup("rgFiltro", QStringLiteral("Filtro "),
                          {QStringLiteral("Ricevuti"), QStringLiteral("Inviati"), QStringLiteral("Tutti")}, FiltroTutti,
                          m_filtro);
    rgOrdine = radioGroup("rgOrdine", QStringLiteral("Ordinamento "),
                          {QStringLiteral("Reparto/Utente/Data"), QStringLiteral("Data/Reparto/Utente"),
                           QStringLiteral("Esterno/Data")},
                          OrdineDataRepartoUtente, m_ordine);
    rgEsito = radioGroup("rgEsito", QStringLiteral("Esito "),
                         {QStringLiteral("Esito OK"), QStringLiteral("Esito non OK"), QStringLiteral("In coda"),
                          QStringLiteral("Annullati"), QStringLiteral("Falliti"), QStringLiteral("Tutti")},
                         EsitoTutti, m_esito);
    auto *groups = new QGridLayout;
    groups->addWidget(rgTipo, 0, 0);
    groups->addWidget(rgFiltro, 0, 1);
    groups->addWidget(rgOrdine, 1, 0);
    groups->addWidget(rgEsito, 1, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(gbSelezione);
    layout->addLayout(groups);
    layout->addLayout(qdform::OkCancelRow(this, bbOK, bbAnnulla));
    // With a fixed size the dialog always takes its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The choice lists depend on the period, so any date change reloads them and puts each list
    // back on its first entry.
    connect(DateTimePickerDa, &QDateEdit::dateChanged, this, &TfmStatHistory::ReloadChoices);
    connect(DateTimePickerA, &QDateEdit::dateChanged, this, &TfmStatHistory::ReloadChoices);
    // Reset acts as a one-shot button: checking it reloads, and ReloadChoices unchecks it with
    // signals blocked, so only a user's check reaches here.
    connect(cbxReset, &QCheckBox::toggled, this, [this](bool checked) {
        if (checked)
            ReloadChoices();
    });
    // idToggled fires for the button going off and for the one coming on; reacting only to the
    // checked one runs typeChosen once per change. It is connected after Dettaglio is checked, so
    // the groups start enabled without a call.
    connect(m_tipo, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            typeChosen();
    });
    connect(bbOK, &QPushButton::clicked, this, &TfmStatHistory::print);
    // The first fill comes last, once every combo and button group exists.
    ReloadChoices();
}

void TfmStatHistory::Run(TDmDB &dm, const QString &listTable, QWidget *parent)
{
    // The dialog lives on the stack while Exec runs and is destroyed when it returns.
    TfmStatHistory window(dm, listTable, parent);
    dm.Ui().Exec(window);
}

// The button at index `chosen` starts checked; an index outside the list leaves none checked and
// checkedId then gives -1. Each button is named "<name>_<index>", e.g. rgEsito_5 for "Tutti".
QGroupBox *TfmStatHistory::radioGroup(const char *name, const QString &caption, const QStringList &items, int chosen,
                                      QButtonGroup *&buttons)
{
    auto *box = qdform::Named(new QGroupBox(caption, this), name);
    auto *column = new QVBoxLayout(box);
    buttons = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *radio = new QRadioButton(items.at(i), box);
        radio->setObjectName(QStringLiteral("%1_%2").arg(QLatin1String(name)).arg(i));
        radio->setChecked(i == chosen);
        buttons->addButton(radio, i);
        column->addWidget(radio);
    }
    column->addStretch();
    return box;
}

// Every activation, including coming back from another window, reloads the choice lists, so rows
// written meanwhile show up; the three lists then return to their first entry.
bool TfmStatHistory::event(QEvent *event)
{
    if (event->type() == QEvent::WindowActivate)
        ReloadChoices();
    return QDialog::event(event);
}

void TfmStatHistory::ReloadChoices()
{
    // The selection is taken before any list is refilled, so all three loads see the choices made
    // before this reload.
    const qddb::HistorySelection selection = Selection();
    const std::pair<QComboBox *, qddb::HistoryChoice> lists[] = {
        {ComboGroup, qddb::HistoryChoice::Groups},
        {ComboUser, qddb::HistoryChoice::Users},
        {ComboDestinatario, qddb::HistoryChoice::Externals},
    };
    for (const auto &[combo, which] : lists) {
        // Each list loads with the same selection; an empty result leaves the combo at index -1,
        // and Selection then reads an empty text.
        qdwidgets::FillCombo(combo, qddb::LoadHistoryChoices(m_dm.ODBCqdmx, which, selection), m_dm.Ui());
        combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
    }
    const QSignalBlocker quiet(cbxReset);
    cbxReset->setChecked(false);
}

// "Riepilogo" prints every fax of the choices: the filter, order and outcome are set back to
// "Tutti", "Data/Reparto/Utente" and "Tutti" and cannot be changed; "Dettaglio" gives them back
// as they are.
void TfmStatHistory::typeChosen()
{
    const bool summary = m_tipo->checkedId() == Riepilogo;
    if (summary) {
        // In an exclusive group, checking one button unchecks the previous one, so each group
        // keeps exactly one checked id.
        m_filtro->button(FiltroTutti)->setChecked(true);
        m_ordine->button(OrdineDataRepartoUtente)->setChecked(true);
        m_esito->button(EsitoTutti)->setChecked(true);
    }
    for (QGroupBox *group : {rgFiltro, rgOrdine, rgEsito})
        group->setEnabled(!summary);
}

qddb::HistorySelection TfmStatHistory::Selection() const
{
    qddb::HistorySelection s;
    s.table = m_table;
    s.who = m_dm.Scope();
    s.from = DateTimePickerDa->date();
    s.to = DateTimePickerA->date();
    // The null tests let Selection run while widgets are still missing; until the filter group
    // exists, direction, outcome and order keep the HistorySelection defaults.
    s.group = ComboGroup ? ComboGroup->currentText() : QString();
    s.user = ComboUser ? ComboUser->currentText() : QString();
    s.external = ComboDestinatario ? ComboDestinatario->currentText() : QString();
    if (m_filtro) {
        s.direction = qddb::HistoryDirection(m_filtro->checkedId());
        s.outcome = qddb::HistoryOutcome(m_esito->checkedId());
        s.order = qddb::HistoryOrder(m_ordine->checkedId());
    }
    return s;
}

// The report's rows are read on a thread of their own, so the window goes on answering while a
// large history is counted; OK stays off meanwhile. "Annulla" closes the window as ever, and a
// reading still under way is then dropped.
void TfmStatHistory::print()
{
    // The selection and the report type are copied at the click, so the background read never
    // touches the widgets and later changes to the window do not affect it.
    const qddb::HistorySelection selection = Selection();
    const bool summary = m_tipo->checkedId() == Riepilogo;
    struct Read {
        QList<QVariantMap> rows, days;
    };
    // The worker fills this and the completion callback reads it; the shared pointer keeps the
    // rows alive for whichever of the two holds it last.
    auto read = std::make_shared<Read>();
    bbOK->setEnabled(false);
    setCursor(Qt::BusyCursor);
    qddb::ReadInBackground(
        m_dm.ODBCqdmx.source, this,
        [selection, summary, read](const qddb::QDDatabase &db, QString *error) {
            // Only Riepilogo also reads the per-day rows into `days`, which only the totals report
            // uses.
            return summary ? qddb::ReadHistorySummary(db, selection, &read->rows, &read->days, error)
                           : qddb::ReadHistoryDetail(db, selection, &read->rows, error);
        },
        [this, summary, read](bool ok, const QString &error) {
            // Cursor and OK are restored before the result is checked, so both failure and success
            // leave the window usable.
            unsetCursor();
            bbOK->setEnabled(true);
            if (!ok) {
                // A report of a query that failed would look like a period without faxes: say so instead.
                qdwidgets::ShowDatabaseError(QStringLiteral("Errore nel caricamento report"), error, this, m_dm.Ui());
                return;
            }
            const QDateTime now = m_dm.Ui().Now();
            qdreport::ShowReportPreview(m_dm.Ui(), this,
                                        summary ? qdreport::TrpStat_Tot::Document(read->rows, m_dm.AppCaption, now,
                                                                                  read->days)
                                                : qdreport::TrpStat::Document(read->rows, m_dm.AppCaption, now));
            // accept runs only after ShowReportPreview returns and ends Run's Exec; a failed read
            // returns above and leaves the dialog open for another try.
            accept();
        });
}
