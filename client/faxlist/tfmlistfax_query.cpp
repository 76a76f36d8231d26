// The list query of the fax list window: built from the radio groups, the field filter, the
// section, the trash and the grid's order; run through the paged list model; counted into the
// window. Also the section and trash buttons with their captions and colours.
#include "tfmlistfax.h"

#include "faxcelldelegate.h"
#include "tfmlistfax_grid.h"
#include "faxlistcolumns.h"
#include "faxlistmodel.h"

#include "dmdb.h"
#include "tfmfiltrofax.h"

#include <QApplication>
#include <QCheckBox>
#include <QDebug>
#include <QDialog>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>

using namespace qdfaxlist;

namespace {

// The hourglass for as long as the object lives.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

} // namespace

FaxListView TfmListFax::currentView() const
{
    FaxListView view;
    view.historic = m_historicView;
    view.trash = m_trashView;
    view.scope = rbDiGruppo->isChecked() ? ScopeChoice::Group
        : rbPersonali->isChecked()       ? ScopeChoice::Personal
                                         : ScopeChoice::All;
    view.direction = rbSpediti->isChecked() ? DirectionChoice::Sent
        : rbRicevuti->isChecked()           ? DirectionChoice::Received
                                            : DirectionChoice::All;
    view.seen = rbNonVisti->isChecked() ? SeenChoice::NotSeen
        : rbGiaVisti->isChecked()       ? SeenChoice::Seen
                                        : SeenChoice::All;
    view.user = m_dm.Scope();
    view.filterOn = cbxFiltro->isChecked();
    view.order = m_order;
    return view;
}

bool TfmListFax::RebuildFaxQuery(int row)
{
    m_rebuildTried = true;
    FaxListView view = currentView();
    const QString table = listTableFor(view.historic);
    if (m_dm.UserConfig.FilterOn) {
        const qdcore::FilterCondition &filter = m_dm.BuildFaxFilter(m_dm.UserConfig.FilterField, table);
        if (filter.hasError()) {
            // A stored date that is not a date: the filter cannot be applied. It is turned off,
            // so the check box tells what the list shows, and the list is built without it.
            m_dm.Ui().ShowMessage(this, filter.error);
            m_dm.UserConfig.FilterOn = false;
            const QSignalBlocker quiet(cbxFiltro);
            cbxFiltro->setChecked(false);
            view.filterOn = false;
        } else {
            view.filter = filter;
        }
    }
    return openQuery(buildFaxListQuery(view), row);
}

// Runs the query, counts it and lands on the row number `row`. On failure the model shows
// "Errore Lista Fax" and the window keeps the list and the clauses it had.
bool TfmListFax::openQuery(const FaxListQuery &query, int row)
{
    WaitCursor wait;
    if (!m_model->setQuery(query, row))
        return false;
    m_query = query;
    if (m_model->isCountKnown())
        faxCount->setText(QString::number(m_model->count()));
    xdbgFax->goToRow(m_model->restoredRow());
    return true;
}

void TfmListFax::countChanged(int count)
{
    faxCount->setText(QString::number(count));
}

void TfmListFax::databaseError(const QString &message, const QString &detail)
{
    qWarning().noquote() << "fax list:" << message << "-" << detail;
    if (message == QLatin1String(CountErrorMessage))
        faxCount->setText(QStringLiteral("0"));
    m_dm.Ui().ShowMessage(this, message);
}

// ---- Filter controls ---------------------------------------------------------------------------

void TfmListFax::radioClicked()
{
    if (m_created)
        RebuildFaxQuery(0);
}

void TfmListFax::filterCheckClicked()
{
    m_dm.UserConfig.FilterOn = cbxFiltro->isChecked();
    RebuildFaxQuery(0);
}

void TfmListFax::openFieldFilter()
{
    TfmFiltroFax window(m_dm, ListTable(), this);
    if (m_dm.Ui().Exec(window) != QDialog::Accepted)
        return;
    // The filter is on, stored, and the list is built with it (checking the box does all that).
    if (cbxFiltro->isChecked())
        filterCheckClicked();
    else
        cbxFiltro->setChecked(true);
}

void TfmListFax::titleClicked(int column)
{
    const std::optional<SortField> field = sortFieldOfColumn(column);
    if (!field)
        return;
    m_order = sortOrderAfterTitleClick(m_order, *field);
    RebuildFaxQuery(0);
}

// ---- Sections and trash ------------------------------------------------------------------------

void TfmListFax::showCurrentSection()
{
    changeView(false, m_trashView, true);
}

void TfmListFax::showHistoricSection()
{
    changeView(true, m_trashView, true);
}

void TfmListFax::showTrash()
{
    changeView(m_historicView, true, false);
}

void TfmListFax::showActiveList()
{
    changeView(m_historicView, false, false);
}

// A section button also sets the section's look; the trash buttons only change the caption.
// When the new list cannot be read, the old one stays, and so do the section, the trash view and
// their buttons: what the window says is always what it lists (the actions pick their commands by
// the section).
void TfmListFax::changeView(bool historic, bool trash, bool sectionButton)
{
    const bool wasHistoric = m_historicView, wasTrash = m_trashView;
    const ListSection wasSection = m_section;
    auto applyLook = [this, sectionButton] {
        if (sectionButton)
            applySectionLook();
        else
            updateCaption();
    };
    m_historicView = historic;
    m_trashView = trash;
    if (sectionButton)
        m_section = historic ? ListSection::Historic : ListSection::Current;
    applyLook();
    if (RebuildFaxQuery(0))
        return;
    m_historicView = wasHistoric;
    m_trashView = wasTrash;
    m_section = wasSection;
    const QSignalBlocker quiet[] = {QSignalBlocker(sbAttuale), QSignalBlocker(sbStorico), QSignalBlocker(sbClean),
                                    QSignalBlocker(sbTrash)};     // putting them back is no new choice
    (m_historicView ? sbStorico : sbAttuale)->setChecked(true);
    (m_trashView ? sbTrash : sbClean)->setChecked(true);
    applyLook();
}

// The grid's colour and empty-cell picture, the caption and the items that depend on the section.
void TfmListFax::applySectionLook()
{
    const QColor color = m_historicView ? HistoricSectionColor : CurrentSectionColor;
    QPalette palette = xdbgFax->palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::AlternateBase, color);
    xdbgFax->setPalette(palette);
    m_delegate->setSection(m_section);
    xdbgFax->viewport()->update();
    updateCaption();
    applyRules();
}

void TfmListFax::updateCaption()
{
    QString caption = QStringLiteral("ELENCO FAX - ");
    if (m_dm.HasModule(QStringLiteral("STO")))
        caption += m_historicView ? QStringLiteral("SEZIONE: STORICA - ") : QStringLiteral("SEZIONE: ATTUALE - ");
    if (m_trashView)
        caption += QStringLiteral("CESTINO - ");
    setWindowTitle(caption + QStringLiteral("Connesso a ") + m_dm.ServerName);
}
