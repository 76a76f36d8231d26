// The fax list window's main menu, toolbar and context menus, with the rules that enable their
// items by the user's access type and rights, the server's modules and the section shown.
//
// Every item is there from the start, built from its description (listmenuitems.h). An item whose
// window is not part of the program yet stays disabled whatever its rule says; its rule is kept in
// the item's property "allowed", so it takes effect as soon as the item does something.
#include "tfmlistfax.h"

#include "faxcolumnlayout.h"
#include "faxcolumns.h"
#include "listmenuitems.h"
#include "tfmlistfax_grid.h"
#include "faxlistcolumns.h"
#include "faxlistmodel.h"
#include "programicons.h"

#include "dmdb.h"
#include "tfmtablelist.h"
#include "dialtables.h"
#include "tfmtestdial.h"
#include "usertables.h"
#include "catalogtables.h"
#include "remotetable.h"
#include "tfmlistversion.h"
#include "ruletables.h"
#include "patterntables.h"
#include "tfmtestin.h"
#include "qdutil.h"
#include "tfmimport.h"
#include "tfmlistcover.h"
#include "tfminfo.h"
#include "tfmlistbook.h"
#include "tfmlistdist.h"
#include "tfmlocalini.h"
#include "tfmcfgserver.h"
#include "tfmdati.h"
#include "tfmlistverserver.h"
#include "sendmode.h"
#include "tfmparameters.h"
#include "tfmsendfax.h"
#include "tfmsendsms.h"
#include "tfmtestbook.h"
#include "tfmuseralone.h"

#include <QCoreApplication>
#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

using namespace qdfaxlist;

namespace {

constexpr char AllowedProperty[] = "allowed";

} // namespace

void TfmListFax::setAllowed(QAction *action, bool allowed)
{
    if (!action)
        return;
    action->setProperty(AllowedProperty, allowed);
    action->setEnabled(allowed && m_available.contains(action));
}

// One menu's items from their descriptions; a submenu row builds its submenu in place.
void TfmListFax::fillMenu(QMenu *menu, ListMenu which)
{
    for (const ListMenuItem &row : listMenuItems()) {
        if (row.menu != which)
            continue;
        if (row.separatorBefore)
            menu->addSeparator();
        const QString name = QLatin1String(row.name);
        QAction *action = nullptr;
        if (row.opens != ListMenu::None) {
            QMenu *sub = menu->addMenu(QString::fromUtf8(row.caption));
            sub->setObjectName(name);
            fillMenu(sub, row.opens);
            action = sub->menuAction();
        } else {
            action = menu->addAction(QString::fromUtf8(row.caption));
            if (row.handler)
                connect(action, &QAction::triggered, this, row.handler);
        }
        registerItem(action, name, row.available());
    }
    if (which == ListMenu::AddColumn || which == ListMenu::RemoveColumn)
        fillColumnMenu(menu, which);
}

// One item per optional column, captioned from its row.
void TfmListFax::fillColumnMenu(QMenu *menu, ListMenu which)
{
    const bool add = which == ListMenu::AddColumn;
    for (const qdcore::FaxColumn &column : qdcore::FaxColumns()) {
        QAction *action = menu->addAction(add ? column.addCaption : column.removeCaption);
        registerItem(action, (add ? QStringLiteral("miAddCol") : QStringLiteral("miDelCol")) + column.code(), true);
        const int kind = column.number;
        if (add)
            connect(action, &QAction::triggered, this, [this, kind] { AddExtraColumn(kind); });
        else
            connect(action, &QAction::triggered, this, [this, kind] { RemoveExtraColumn(kind); });
        (add ? m_addColumn : m_removeColumn)[size_t(kind)] = action;
    }
}

void TfmListFax::registerItem(QAction *action, const QString &name, bool available)
{
    action->setObjectName(name);
    action->setProperty(AllowedProperty, true);
    action->setEnabled(available);
    m_items.insert(name, action);
    if (available)
        m_available.insert(action);
}

// ---- Main menu ---------------------------------------------------------------------------------

void TfmListFax::buildMenus()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    const auto topMenu = [this, bar](const QString &name, const QString &caption, ListMenu which) {
        QMenu *menu = bar->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        fillMenu(menu, which);
        return menu;
    };
    mnAmministratore = topMenu(QStringLiteral("mnAmministratore"), QStringLiteral("Funzioni amministratore"),
                               ListMenu::Administrator);
    mnUtente = topMenu(QStringLiteral("mnUtente"), QStringLiteral("Funzioni utente"), ListMenu::User);
    mnAiuto = topMenu(QStringLiteral("mnAiuto"), QStringLiteral("Aiuto"), ListMenu::Help);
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
        auto *action = new QAction(qdwidgets::programIcon(QLatin1String(b.icon)), caption, this);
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
    gridMenu = new QMenu(this);
    gridMenu->setObjectName(QStringLiteral("PopupMenu2"));
    fillMenu(gridMenu, ListMenu::Grid);
}

void TfmListFax::buildTrashMenu()
{
    trashMenu = new QMenu(this);
    trashMenu->setObjectName(QStringLiteral("PopupMenu3"));
    fillMenu(trashMenu, ListMenu::Trash);
}

// ---- Enabling rules ----------------------------------------------------------------------------

// Each item's rule by access rights, modules and section; applied at creation and at each change
// of section (the context menu checks its own again at each opening). Items whose caption follows
// the section take it here.
void TfmListFax::applyRules()
{
    ItemContext context;
    context.modifyDenied = m_dm.ModifyDenied;
    context.deleteDenied = m_dm.DeleteDenied;
    context.historic = m_historicView;
    context.hasModule = [this](const QString &module) { return m_dm.HasModule(module); };
    for (const ListMenuItem &row : listMenuItems()) {
        QAction *action = item(QLatin1String(row.name));
        if (row.rule.any())
            setAllowed(action, isAllowed(row.rule, context));
        const char *caption = m_historicView ? row.historicCaption : row.currentCaption;
        if (*caption)
            action->setText(QString::fromUtf8(caption));
    }
}

// What the grid menu offers at this opening: each optional column can be added once and removed
// while it is shown; the remote and archiving columns need their modules; the priority can be
// changed only on a queued fax.
void TfmListFax::prepareGridMenu()
{
    std::array<bool, qdcore::FaxColumnCount> add;
    std::array<bool, qdcore::FaxColumnCount> remove;
    remove.fill(false);
    for (const qdcore::FaxColumn &column : qdcore::FaxColumns())
        add[size_t(column.number)] = column.module.isEmpty() || m_dm.HasModule(column.module);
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
        trashMenu->popup(globalPos);
        return;
    }
    prepareGridMenu();
    fillRemoteServers();
    gridMenu->popup(globalPos);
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

void TfmListFax::openPhonebook()
{
    qdbook::TfmListBook window(m_dm, this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openDistributionLists()
{
    qdbook::TfmListDist window(m_dm, this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openIdentifierSearch()
{
    qdbook::TfmTestBook window(m_dm, this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openImport()
{
    qdbook::TfmImport window(m_dm, this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openCovers()
{
    qdcover::TfmListCover window(m_dm, this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openUsers()
{
    qdadmin::TfmTableList::Run(m_dm, qdadmin::UsersTable(), this);
}

void TfmListFax::openDepartments()
{
    qdadmin::TfmTableList::Run(m_dm, qdadmin::DepartmentsTable(), this);
}

void TfmListFax::openDocTypes()
{
    qdadmin::TfmTableList::Run(m_dm, qdadmin::DocTypesTable(), this);
}

void TfmListFax::openTimeTypes()
{
    qdadmin::TfmTableList::Run(m_dm, qdadmin::TimeTypesTable(), this);
}

void TfmListFax::openRemoteServers()
{
    qdadmin::TfmTableList::Run(m_dm, qdadmin::RemoteServersTable(), this);
}

// "Aggiornamenti Client": once the updater was started from it the client ends (the server
// connection is already closed).
void TfmListFax::openClientUpdates()
{
    if (qdupdates::RunClientUpdates(m_dm, this))
        QCoreApplication::quit();
}

void TfmListFax::openRules()
{
    qdadmin::RunRuleList(m_dm, this);
}

// "Regola Standard": the standard rule, created the first time.
void TfmListFax::openStandardRule()
{
    qdadmin::RunStandardRule(m_dm, this);
}

void TfmListFax::openPatterns()
{
    qdadmin::RunPatternList(m_dm, this);
}

void TfmListFax::openTestFaxIn()
{
    qdadmin::TfmTestIn window(m_dm, this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openDialTypes()
{
    qdadmin::TfmTableList::Run(m_dm, qdadmin::DialTypesTable(), this);
}

void TfmListFax::openLines()
{
    qdadmin::TfmTableList::Run(m_dm, qdadmin::LinesTable(), this);
}

void TfmListFax::openDialout()
{
    qdadmin::TfmListDialout window(m_dm, this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openTestDial()
{
    qdadmin::TfmTestDial window(m_dm, this);
    m_dm.Ui().Exec(window);
}

// "Invia Fax": the print group's documents when there are any, else a fax of the cover page.
void TfmListFax::openSendFax()
{
    const QString mode = qdcore::GroupDocumentCount(m_dm) > 0 ? QStringLiteral("G") : QStringLiteral("E");
    qdsend::TfmSendFax window(m_dm, mode, this);
    m_dm.Ui().Exec(window);
    updateGroupButtons();
}

void TfmListFax::openSendSms()
{
    qdsend::TfmSendSMS window(m_dm, QString(), this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openLocalIniFile()
{
    TfmLocalINI window(m_dm, QStringLiteral("L"), this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openServerIniFile()
{
    TfmLocalINI window(m_dm, QStringLiteral("S"), this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openServerConfig()
{
    TfmCFGserver window(m_dm, this);
    m_dm.Ui().Exec(window);
}

// The restart of the server's services ends the program: the settings are stored first, while the
// server still listens; the closing that follows finds nothing new to store.
void TfmListFax::openServerUpdates()
{
    TfmListVerServer window(m_dm, this);
    window.BeforeReboot = [this] { keepSettings(); };
    m_dm.Ui().Exec(window);
    if (!window.ClientEnds())
        return;
    // The server dropped this connection: the program ends as when the window is closed.
    if (close())
        QCoreApplication::quit();
}

void TfmListFax::openRelease()
{
    TfmDati window(m_dm, TfmDati::Kind::Release, this);
    m_dm.Ui().Exec(window);
}

void TfmListFax::openModules()
{
    TfmDati window(m_dm, TfmDati::Kind::Modules, this);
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
