#include "tfmlistfax.h"

#include "tfmlistfax_grid.h"
#include "faxlistmodel.h"

#include "dmdb.h"
#include "qdutil.h"
#include "shortdate.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QRadioButton>
#include <QShowEvent>
#include <QTimer>
#include <QToolButton>

using namespace qdfaxlist;

TfmListFax::TfmListFax(TDmDB &dm, QWidget *parent) : QMainWindow(parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmListFax"));
    setWindowTitle(QStringLiteral("ELENCO FAX"));
    setMinimumSize(MinimumWidth, MinimumHeight);
    resize(980, 620);

    buildControls();
    buildMenus();
    buildToolbar();
    buildGridMenu();
    buildTrashMenu();
    buildTray();

    connect(xdbgFax, &FaxGridView::titleClicked, this, &TfmListFax::titleClicked);
    connect(xdbgFax, &FaxGridView::contextMenuAsked, this, &TfmListFax::showContextMenu);
    connect(xdbgFax, &FaxGridView::deleteAsked, this, &TfmListFax::deleteKey);
    connect(m_model, &FaxListModel::countChanged, this, &TfmListFax::countChanged);
    connect(m_model, &FaxListModel::rowRestored, xdbgFax, &FaxGridView::goToRow);
    connect(xdbgFax, &FaxGridView::rowsPainted, m_model, &FaxListModel::viewPainted);
    connect(m_model, &FaxListModel::databaseError, this, &TfmListFax::databaseError);
    connect(refreshTimer, &QTimer::timeout, this, &TfmListFax::timerTick);

    formCreate();
}

TfmListFax::~TfmListFax()
{
    // The pending count and the pages in memory go first; nothing is read while the window goes.
    if (m_model)
        m_model->clear();
}

int TfmListFax::CurrentRowNumber() const
{
    return xdbgFax->currentRowNumber();
}

// ---- Creation ----------------------------------------------------------------------------------

void TfmListFax::formCreate()
{
    // The active list, the normal context menu, "Tutti" in direction and seen (set by the
    // controls), the administrator menu off until the access type allows it.
    m_trashView = false;
    mnAmministratore->menuAction()->setEnabled(false);

    showUser();
    cbxFiltro->setChecked(m_dm.UserConfig.FilterOn);
    if (m_dm.UserConfig.FilterToday) {
        const QString today = qdcore::FormatShortDate(m_dm.Ui().Now().date(), QLocale());
        m_dm.UserConfig.FilterDateFrom = today;
        m_dm.UserConfig.FilterDateTo = today;
    }
    restoreChoices();
    applyUserType();

    // The first poll builds the list when the server reports a change number other than 0.
    // A server whose number is still 0, or a failed poll, would leave the window without a list:
    // then it is built here.
    m_lastTransNumber = 0;
    m_rebuildTried = false;
    RefreshFaxList(0);
    if (!m_rebuildTried)
        RebuildFaxQuery(0);

    applyRefreshInterval();
    buildColumns();
    // The grid starts in the colour of its section; this applies the rules too.
    m_section = ListSection::Current;
    applySectionLook();
    m_created = true;
}

void TfmListFax::showUser()
{
    utente->setText(m_dm.User);
    gruppo->setText(m_dm.UserGroup);
    nome->setText(m_dm.UserName);
}

void TfmListFax::restoreChoices()
{
    const qdcore::UserConfig &config = m_dm.UserConfig;
    const QChar scope = config.ListScope.isEmpty() ? QLatin1Char('T') : config.ListScope.at(0);
    const QChar direction = config.ListDirection.isEmpty() ? QLatin1Char('T') : config.ListDirection.at(0);
    const QChar seen = config.ListSeen.isEmpty() ? QLatin1Char('T') : config.ListSeen.at(0);

    switch (scopeFromCode(scope)) {
    case ScopeChoice::Group: rbDiGruppo->setChecked(true); break;
    case ScopeChoice::Personal: rbPersonali->setChecked(true); break;
    case ScopeChoice::All: rbTuttiAmbito->setChecked(true); break;
    }
    switch (directionFromCode(direction)) {
    case DirectionChoice::Sent: rbSpediti->setChecked(true); break;
    case DirectionChoice::Received: rbRicevuti->setChecked(true); break;
    case DirectionChoice::All: rbTuttiDirezione->setChecked(true); break;
    }
    switch (seenFromCode(seen)) {
    case SeenChoice::NotSeen: rbNonVisti->setChecked(true); break;
    case SeenChoice::Seen: rbGiaVisti->setChecked(true); break;
    case SeenChoice::All: rbTuttiVisti->setChecked(true); break;
    }
}

// The access type: its text, the administrator menu, and the scopes the user may choose. A
// department head never sees every department; an ordinary user sees only the own faxes.
void TfmListFax::applyUserType()
{
    const QString &type = m_dm.UserType;
    if (type == QLatin1String("A")) {
        tipo->setText(QStringLiteral("Amministratore"));
        mnAmministratore->menuAction()->setEnabled(true);
    } else if (type == QLatin1String("S")) {
        tipo->setText(QStringLiteral("Supervisore"));
    } else if (type == QLatin1String("R")) {
        tipo->setText(QStringLiteral("Capo reparto"));
    } else {
        tipo->setText(QStringLiteral("Utente"));
    }

    const ScopeChoice wanted = currentView().scope;
    rbDiGruppo->setEnabled(isScopeEnabled(type, ScopeChoice::Group));
    rbPersonali->setEnabled(isScopeEnabled(type, ScopeChoice::Personal));
    rbTuttiAmbito->setEnabled(isScopeEnabled(type, ScopeChoice::All));
    switch (allowedScope(type, wanted)) {
    case ScopeChoice::Group: rbDiGruppo->setChecked(true); break;
    case ScopeChoice::Personal: rbPersonali->setChecked(true); break;
    case ScopeChoice::All: rbTuttiAmbito->setChecked(true); break;
    }
}

void TfmListFax::storeChoices()
{
    const FaxListView view = currentView();
    qdcore::UserConfig &config = m_dm.UserConfig;
    config.ListScope = QString(scopeCode(view.scope));
    config.ListDirection = QString(directionCode(view.direction));
    config.ListSeen = QString(seenCode(view.seen));
    config.FilterOn = cbxFiltro->isChecked();
}

// ---- Showing -----------------------------------------------------------------------------------

void TfmListFax::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous() && !m_shown) {
        m_shown = true;
        formShow();
    }
    if (!refreshTimer->isActive())
        refreshTimer->start();
}

// The place and size the user left the window in, and the sections as the server's modules
// allow. Done at the first showing only: a window shown again keeps its place and its section.
void TfmListFax::formShow()
{
    const qdcore::UserConfig &config = m_dm.UserConfig;
    if (const qdcore::WindowPos &pos = config.Pos(qdcore::UserConfig::ListWindow); pos.Found)
        move(pos.Left, pos.Top);
    if (const qdcore::WindowSize &size = config.Size(qdcore::UserConfig::ListWindow); size.Found)
        resize(qMax(size.Width, MinimumWidth), qMax(size.Height, MinimumHeight));

    const bool sections = m_dm.HasModule(QStringLiteral("STO"));
    sbAttuale->setEnabled(sections);
    sbStorico->setEnabled(sections);
    if (!sections) {
        const QString hint = QStringLiteral("Funzione disponibile con il modulo Storicizzazione");
        sbAttuale->setToolTip(hint);
        sbStorico->setToolTip(hint);
    }
    sbAttuale->setChecked(true);
    updateCaption();
}

void TfmListFax::keepSettings()
{
    writeColumnWidths();
    m_dm.UserConfig.SetWindowPos(qdcore::UserConfig::ListWindow, pos().x(), pos().y());
    m_dm.UserConfig.SetWindowSize(qdcore::UserConfig::ListWindow, height(), width());
    storeChoices();
    // Nothing goes to the server when nothing changed since the last storing.
    m_dm.SaveUserConfig();
}

// ---- Closing -----------------------------------------------------------------------------------

void TfmListFax::closeEvent(QCloseEvent *event)
{
    if (!m_closed) {
        m_closed = true;
        formClose();
    }
    QMainWindow::closeEvent(event);
}

// Keeps the user's settings, ends the session and deletes the run's temporary files.
void TfmListFax::formClose()
{
    refreshTimer->stop();
    trayPollTimer->stop();
    trayBlinkTimer->stop();
    keepSettings();
    if (!m_dm.Conn.Disconnect())
        m_dm.ShowTransmissionError(this);
    qdutil::DeleteTempFiles();
}
