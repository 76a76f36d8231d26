// The fax list window's main menu, toolbar and context menus, with the rules that enable their
// items by the user's access type and rights, the server's modules and the section shown.
//
// Every item is there from the start. An item whose window is not part of the program yet stays
// disabled whatever its rule says; its rule is kept in the item's property "allowed", so it
// takes effect as soon as the item does something.
#include "tfmlistfax.h"

#include "faxcolumnlayout.h"
#include "tfmlistfax_grid.h"
#include "faxlistcolumns.h"
#include "faxlistmodel.h"
#include "listwinicons.h"

#include "dmdb.h"
#include "qdutil.h"
#include "tfminfo.h"
#include "tfmlocalini.h"
#include "tfmparameters.h"
#include "tfmuseralone.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

using namespace qdfaxlist;

namespace {

constexpr char AllowedProperty[] = "allowed";

} // namespace

QAction *TfmListFax::addItem(QMenu *menu, const QString &name, const QString &caption, bool available)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    action->setProperty(AllowedProperty, true);
    action->setEnabled(available);
    m_items.insert(name, action);
    if (available)
        m_available.insert(action);
    return action;
}

void TfmListFax::setAllowed(QAction *action, bool allowed)
{
    if (!action)
        return;
    action->setProperty(AllowedProperty, allowed);
    action->setEnabled(allowed && m_available.contains(action));
}

// ---- Main menu ---------------------------------------------------------------------------------

void TfmListFax::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));

    const auto submenu = [this](QMenu *parent, const QString &name, const QString &caption) {
        QMenu *menu = parent->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        menu->menuAction()->setProperty(AllowedProperty, true);
        m_items.insert(name, menu->menuAction());
        m_available.insert(menu->menuAction());
        return menu;
    };

    mnAmministratore = bar->addMenu(QStringLiteral("Funzioni amministratore"));
    mnAmministratore->setObjectName(QStringLiteral("mnAmministratore"));
    mnAmministratore->menuAction()->setObjectName(QStringLiteral("mnAmministratore"));
    QMenu *a = mnAmministratore;
    connect(addItem(a, QStringLiteral("miParametri"), QStringLiteral("Parametri di connessione"), true),
            &QAction::triggered, this, &TfmListFax::openParameters);
    a->addSeparator();
    addItem(a, QStringLiteral("miReparti"), QStringLiteral("Gruppi / Reparti"), false);
    addItem(a, QStringLiteral("miUtenti"), QStringLiteral("Utenti"), false);
    a->addSeparator();
    addItem(a, QStringLiteral("miRegole"), QStringLiteral("Regole"), false);
    addItem(a, QStringLiteral("miRegolaStandard"), QStringLiteral("Regola Standard"), false);
    addItem(a, QStringLiteral("miPattern"), QStringLiteral("Pattern"), false);
    addItem(a, QStringLiteral("miTestFaxIn"), QStringLiteral("Test Fax in Ingresso"), false);
    a->addSeparator();
    addItem(a, QStringLiteral("miTipiDialOut"), QStringLiteral("Tipi Dial Out"), false);
    addItem(a, QStringLiteral("miLinee"), QStringLiteral("Linee in uscita"), false);
    addItem(a, QStringLiteral("miDialOut"), QString::fromUtf8("Proprietà di composizione (Dial Out)"), false);
    addItem(a, QStringLiteral("miTestDialOut"), QStringLiteral("Test Dial Out"), false);
    a->addSeparator();
    addItem(a, QStringLiteral("miCopertine"), QStringLiteral("Copertine / Sfondi"), false);
    addItem(a, QStringLiteral("miStoricizzazioni"), QStringLiteral("Storicizzazioni"), false);
    addItem(a, QStringLiteral("miCataloghi"), QStringLiteral("Cataloghi"), false);
    addItem(a, QStringLiteral("miServerRemoti"), QStringLiteral("Configurazione Server remoti"), false);
    a->addSeparator();
    addItem(a, QStringLiteral("miAggClient"), QStringLiteral("Aggiornamenti Client"), false);
    addItem(a, QStringLiteral("miAggServer"), QStringLiteral("Aggiornamenti Server"), false);
    a->addSeparator();
    QMenu *special = submenu(a, QStringLiteral("mnOperazioni"), QStringLiteral("Operazioni speciali "));
    addItem(special, QStringLiteral("miRecuperaFax"), QStringLiteral("Recupera fax bloccati in coda"), false);
    addItem(special, QStringLiteral("miRicalcolaMD5"), QStringLiteral("Ricalcola MD5"), false);
    addItem(special, QStringLiteral("miRistrutturaFax"), QStringLiteral("Ristruttura fax"), false);
    addItem(special, QStringLiteral("miAggiornaEsterni"), QStringLiteral("Aggiorna gli esterni"), false);
    QMenu *server = submenu(a, QStringLiteral("mnConfigServer"), QStringLiteral("Configurazione server"));
    addItem(server, QStringLiteral("miConfigServer"), QStringLiteral("Config server"), false);
    addItem(server, QStringLiteral("miRelease"), QStringLiteral("Release"), false);
    addItem(server, QStringLiteral("miModuli"), QStringLiteral("Moduli/Opzioni abilitati"), false);
    addItem(a, QStringLiteral("miImportaFax"), QStringLiteral("Importa fax"), false);
    a->addSeparator();
    connect(addItem(a, QStringLiteral("miIniLocale"), QStringLiteral("Aggiornamento INI Locale"), true),
            &QAction::triggered, this, [this] { openLocalIni(QStringLiteral("L")); });
    connect(addItem(a, QStringLiteral("miIniServer"), QStringLiteral("Aggiornamento INI Server"), true),
            &QAction::triggered, this, [this] { openLocalIni(QStringLiteral("S")); });

    mnUtente = bar->addMenu(QStringLiteral("Funzioni utente"));
    mnUtente->setObjectName(QStringLiteral("mnUtente"));
    mnUtente->menuAction()->setObjectName(QStringLiteral("mnUtente"));
    QMenu *u = mnUtente;
    connect(addItem(u, QStringLiteral("miImpostazioni"), QStringLiteral("Impostazioni Utente"), true),
            &QAction::triggered, this, &TfmListFax::openUserSettings);
    u->addSeparator();
    addItem(u, QStringLiteral("miRubrica"), QStringLiteral("Rubrica"), false);
    addItem(u, QStringLiteral("miListeDistrib"), QStringLiteral("Liste di Distribuzione"), false);
    addItem(u, QStringLiteral("miRicercaId"), QStringLiteral("Ricerca Identificativo"), false);
    addItem(u, QStringLiteral("miImport"), QStringLiteral("Import da Outlook/ODBC"), false);
    u->addSeparator();
    addItem(u, QStringLiteral("miStatus"), QStringLiteral("Status e Code"), false);
    connect(addItem(u, QStringLiteral("miAzzeraGruppo"), QStringLiteral("Azzera gruppo"), true),
            &QAction::triggered, this, &TfmListFax::clearGroup);
    addItem(u, QStringLiteral("miInviaFax"), QStringLiteral("Invia Fax"), false);
    addItem(u, QStringLiteral("miInviaSMS"), QStringLiteral("Invia SMS"), false);
    addItem(u, QStringLiteral("miMessaggi"), QStringLiteral("Messaggi"), false);
    u->addSeparator();
    addItem(u, QStringLiteral("miReport"), QStringLiteral("Report"), false);

    mnAiuto = bar->addMenu(QStringLiteral("Aiuto"));
    mnAiuto->setObjectName(QStringLiteral("mnAiuto"));
    mnAiuto->menuAction()->setObjectName(QStringLiteral("mnAiuto"));
    connect(addItem(mnAiuto, QStringLiteral("miGuida"), QStringLiteral("Guida in linea"), true),
            &QAction::triggered, this, &TfmListFax::openHelp);
    connect(addItem(mnAiuto, QStringLiteral("miInfo"), QStringLiteral("Info su QDMX"), true),
            &QAction::triggered, this, &TfmListFax::openInfo);
}

// The toolbar: each button does what the like-named item of "Funzioni utente" does and is
// enabled with it.
void TfmListFax::buildToolbar()
{
    auto *toolbar = addToolBar(QStringLiteral("Strumenti"));
    toolbar->setObjectName(QStringLiteral("ToolBar1"));
    toolbar->setMovable(false);
    toolbar->setFloatable(false);
    toolbar->setIconSize(QSize(24, 24));
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    struct Button {
        const char *name;
        const char *caption;
        const char *icon;
        const char *item;
        bool refreshAfter;
    };
    static const Button buttons[] = {
        {"tbRubrica", "Rubrica", "rubrica", "miRubrica", false},
        {"tbInviaFax", "Invia Fax", "inviafax", "miInviaFax", true},
        {"tbInviaSMS", "Invia SMS", "inviasms", "miInviaSMS", true},
        {"tbStatus", "Status e code", "status", "miStatus", false},
        {"tbAzzeraGruppo", "Azzera gruppo", "azzeragruppo", "miAzzeraGruppo", false},
        {"tbMessaggi", "Messaggi", "messaggi", "miMessaggi", false},
        {"tbReport", "Report", "report", "miReport", false},
        {"tbGuida", "Guida in linea", "guida", "miGuida", false},
    };
    for (const Button &b : buttons) {
        QAction *menuItem = item(QLatin1String(b.item));
        const QString caption = QString::fromUtf8(b.caption);
        auto *action = new QAction(listWinIcon(QLatin1String(b.icon)), caption, this);
        action->setObjectName(QLatin1String(b.name));
        action->setToolTip(caption);
        action->setEnabled(menuItem->isEnabled());
        connect(menuItem, &QAction::enabledChanged, action, &QAction::setEnabled);
        const bool refreshAfter = b.refreshAfter;
        connect(action, &QAction::triggered, this, [this, menuItem, refreshAfter] {
            if (!menuItem->isEnabled())
                return;
            menuItem->trigger();
            if (refreshAfter)
                RefreshFaxList(0);
        });
        toolbar->addAction(action);
        if (QWidget *button = toolbar->widgetForAction(action)) {
            button->setObjectName(QLatin1String(b.name));
            button->setAccessibleName(caption);
            button->setToolTip(caption);
        }
    }
}

// ---- Context menus -----------------------------------------------------------------------------

void TfmListFax::buildGridMenu()
{
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    QMenu *p = PopupMenu2;

    mnAggiungiColonna = p->addMenu(QLatin1String(AddColumnMenuCaption));
    mnAggiungiColonna->setObjectName(QStringLiteral("mnAggiungiColonna"));
    mnEliminaColonna = p->addMenu(QLatin1String(RemoveColumnMenuCaption));
    mnEliminaColonna->setObjectName(QStringLiteral("mnEliminaColonna"));
    for (int kind = 0; kind < int(m_addColumn.size()); ++kind) {
        const QString code = QStringLiteral("%1").arg(kind, 2, 10, QLatin1Char('0'));
        m_addColumn[size_t(kind)] = addItem(mnAggiungiColonna, QStringLiteral("miAddCol") + code,
                                            columnMenuCaption(ColumnMenu::Add, kind), true);
        connect(m_addColumn[size_t(kind)], &QAction::triggered, this, [this, kind] { AddExtraColumn(kind); });
        m_removeColumn[size_t(kind)] = addItem(mnEliminaColonna, QStringLiteral("miDelCol") + code,
                                               columnMenuCaption(ColumnMenu::Remove, kind), true);
        connect(m_removeColumn[size_t(kind)], &QAction::triggered, this, [this, kind] { RemoveExtraColumn(kind); });
    }
    p->addSeparator();
    addItem(p, QStringLiteral("miReinvia"), QStringLiteral("Reinvia"), false);
    addItem(p, QStringLiteral("miNuoviDest"), QStringLiteral("Invia a nuovi destinatari"), false);
    mnServerRemoto = p->addMenu(QStringLiteral("Invia a Server Remoto"));
    mnServerRemoto->setObjectName(QStringLiteral("mnServerRemoto"));
    mnServerRemoto->menuAction()->setObjectName(QStringLiteral("mnServerRemoto"));
    mnServerRemoto->menuAction()->setProperty(AllowedProperty, true);
    mnServerRemoto->menuAction()->setEnabled(false);
    m_items.insert(QStringLiteral("mnServerRemoto"), mnServerRemoto->menuAction());
    p->addSeparator();
    addItem(p, QStringLiteral("miCestina"), QStringLiteral("Cestina"), false);
    p->addSeparator();
    addItem(p, QStringLiteral("miVisto"), QStringLiteral("Setta a \"visto\""), false);
    addItem(p, QStringLiteral("miNonVisto"), QStringLiteral("Setta a \"non visto\""), false);
    p->addSeparator();
    addItem(p, QStringLiteral("miKill"), QStringLiteral("Kill"), false);
    p->addSeparator();
    addItem(p, QStringLiteral("miPriorita"), QString::fromUtf8("Modifica priorità"), false);
    p->addSeparator();
    addItem(p, QStringLiteral("miCatalogo"), QStringLiteral("Modifica catalogo/storicizz."), false);
    p->addSeparator();
    addItem(p, QStringLiteral("miPassaStorico"), QStringLiteral("Passa a storico"), false);
    addItem(p, QStringLiteral("miEsportaXML"), QStringLiteral("Esporta XML"), false);
    addItem(p, QStringLiteral("miEsportaHTML"), QStringLiteral("Esporta HTML"), false);
    addItem(p, QStringLiteral("miEsportaExcel"), QStringLiteral("Esporta MS-Excel"), false);
}

void TfmListFax::buildTrashMenu()
{
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    addItem(PopupMenu3, QStringLiteral("miElimina"), QStringLiteral("Elimina"), false);
    addItem(PopupMenu3, QStringLiteral("miSvuota"), QStringLiteral("Svuota cestino"), false);
    PopupMenu3->addSeparator();
    addItem(PopupMenu3, QStringLiteral("miRipristina"), QStringLiteral("Ripristina"), false);
}

// ---- Enabling rules ----------------------------------------------------------------------------

// The rules by access rights, modules and section; applied at creation and at each change of
// section (the context menu checks its own again at each opening).
void TfmListFax::applyRules()
{
    const bool modify = !m_dm.ModifyDenied;
    const bool remove = !m_dm.DeleteDenied && modify;
    const bool sto = m_dm.HasModule(QStringLiteral("STO"));
    const bool rem = m_dm.HasModule(QStringLiteral("REM"));
    const bool current = !m_historicView;

    // Administrator menu.
    setAllowed(item(QStringLiteral("miTipiDialOut")), m_dm.HasModule(QStringLiteral("DIA")));
    setAllowed(item(QStringLiteral("miStoricizzazioni")), sto && modify);
    setAllowed(item(QStringLiteral("miCataloghi")), sto && modify);
    setAllowed(item(QStringLiteral("miServerRemoti")), rem);
    setAllowed(item(QStringLiteral("miRecuperaFax")), current);
    setAllowed(item(QStringLiteral("miRicalcolaMD5")), current);
    setAllowed(item(QStringLiteral("miRistrutturaFax")), current && sto && modify);
    setAllowed(item(QStringLiteral("miImportaFax")), sto && modify);

    // User menu and toolbar.
    for (const char *name : {"miRubrica", "miListeDistrib", "miRicercaId", "miImport", "miReport"})
        setAllowed(item(QLatin1String(name)), modify);
    setAllowed(item(QStringLiteral("miInviaSMS")), m_dm.HasModule(QStringLiteral("SMS")));

    // Grid menu.
    setAllowed(item(QStringLiteral("miReinvia")), current);
    setAllowed(item(QStringLiteral("mnServerRemoto")), rem);
    setAllowed(item(QStringLiteral("miCestina")), remove);
    setAllowed(item(QStringLiteral("miVisto")), modify && current);
    setAllowed(item(QStringLiteral("miNonVisto")), modify && current);
    setAllowed(item(QStringLiteral("miKill")), current);
    setAllowed(item(QStringLiteral("miPriorita")), modify && current);
    for (const char *name : {"miCatalogo", "miPassaStorico", "miEsportaXML", "miEsportaHTML", "miEsportaExcel"})
        setAllowed(item(QLatin1String(name)), sto && modify);
    item(QStringLiteral("miPassaStorico"))->setText(current ? QStringLiteral("Porta in storico")
                                                            : QStringLiteral("Riporta in attuale"));

    // Trash menu.
    for (const char *name : {"miElimina", "miSvuota", "miRipristina"})
        setAllowed(item(QLatin1String(name)), remove);
}

// What the grid menu offers at this opening: each optional column can be added once and removed
// while it is shown; the remote and archiving columns need their modules; the priority can be
// changed only on a queued fax.
void TfmListFax::prepareGridMenu()
{
    std::array<bool, 18> add;
    std::array<bool, 18> remove;
    remove.fill(false);
    for (size_t kind = 0; kind < add.size(); ++kind) {
        const QString module = moduleNeededForColumn(int(kind));
        add[kind] = module.isEmpty() || m_dm.HasModule(module);
    }
    for (const ExtraColumnEntry &entry : readColumnLayout(m_dm.UserConfig.Lines).extras) {
        add[size_t(entry.kind)] = false;
        remove[size_t(entry.kind)] = true;
    }
    for (size_t kind = 0; kind < add.size(); ++kind) {
        setAllowed(m_addColumn[kind], add[kind]);
        setAllowed(m_removeColumn[kind], remove[kind]);
    }

    const int row = CurrentRowNumber() - 1;
    const bool queued = row >= 0 && m_model->value(row, QStringLiteral("qdstat")).toString() == QLatin1String("Q");
    setAllowed(item(QStringLiteral("miPriorita")), queued && !m_dm.ModifyDenied && !m_historicView);
}

void TfmListFax::showContextMenu(const QPoint &globalPos)
{
    if (m_trashView) {
        PopupMenu3->popup(globalPos);
        return;
    }
    prepareGridMenu();
    PopupMenu2->popup(globalPos);
}

// The Delete key moves the chosen faxes to the trash, for a user who may delete and modify.
void TfmListFax::deleteKey()
{
    if (m_dm.DeleteDenied || m_dm.ModifyDenied)
        return;
    QAction *trash = item(QStringLiteral("miCestina"));
    if (trash->isEnabled())
        trash->trigger();
}

// ---- Items that open windows or act at once ----------------------------------------------------

void TfmListFax::openParameters()
{
    TfmParameters window(m_dm, this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openUserSettings()
{
    TfmUserAlone window(m_dm, this);
    if (!window.rowFound())
        return;
    // A changed refresh interval takes effect at once.
    if (m_dm.Ui().Exec(window) == QDialog::Accepted)
        applyRefreshInterval();
}

void TfmListFax::openLocalIni(const QString &mode)
{
    TfmLocalINI window(m_dm, mode, this);
    m_dm.Ui().Exec(window);
}

// Empties the document group (its list of documents) and takes "Azzera gruppo" away.
void TfmListFax::clearGroup()
{
    QStringList group;
    if (!m_dm.GroupFile.isEmpty() && qdutil::LoadListFromFile(m_dm.GroupFile, group)) {
        group.clear();
        qdutil::SaveListToFile(m_dm.GroupFile, group);
    }
    updateGroupButtons();
}

void TfmListFax::openHelp()
{
    m_dm.Ui().OpenWithDesktop(QStringLiteral("http://") + m_dm.HelpUrl);
}

void TfmListFax::openInfo()
{
    TfmInfo window(m_dm, this);
    m_dm.Ui().Exec(window);
}
