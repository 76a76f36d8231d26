/*
 * Builds the "Aggiornamenti Client" window: a Versioni tab over a PackageListModel, the
 * operating-system table and the list of connected users. Each package action (upload, delete,
 * install, state change, re-sort) works on the grid's current row and then calls LoadPackages with
 * that row, so the cursor stays near where it was. InstallCurrent sets m_updaterStarted after a
 * successful download and closes the window; RunClientUpdates returns that flag.
 */
#include "tfmlistversion.h"

#include "clientupdatecheck.h"
#include "dmdb.h"
#include "keyedtable.h"
#include "lookupwidgets.h"
#include "packagelistmodel.h"
#include "programicons.h"
#include "rowgridview.h"
#include "tfmversionfiles.h"
#include "versionostable.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QShowEvent>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qdupdates {

namespace {

// The dotted version is used in the confirmation text, while the grid shows "1-2-3".
QString dotted(const PackageRow &row)
{
    return QStringLiteral("%1.%2.%3").arg(row.major).arg(row.minor).arg(row.fix);
}

} // namespace

TfmListVersion::TfmListVersion(TDmDB &dm, QWidget *parent)
    : TfmTableList(dm, QStringLiteral("Aggiornamenti Client"), QSize(400, 250), parent), m_dm(dm)
{
    setObjectName(QStringLiteral("TfmListVersion"));
    Tabs()->addTab(buildPackagesTab(), QStringLiteral("Versioni"));
    AddTab(QStringLiteral("tsOS"), QStringLiteral("Sistemi operativi"), VersionOsTable(), QString());
    Tabs()->addTab(buildUsersTab(), QStringLiteral("Utenti connessi"));
}

QWidget *TfmListVersion::buildPackagesTab()
{
    auto *page = new QWidget(Tabs());
    page->setObjectName(QStringLiteral("tsVersioni"));
    QToolButton *upload = qdwidgets::pictureButton(page, "sbNuovoFiles", "nuovo", "Upload");
    QToolButton *remove = qdwidgets::pictureButton(page, "sbCancellaFiles", "cestino", "Cancella");
    QToolButton *install = qdwidgets::pictureButton(page, "sbDown", "ultimo", "Download");
    QToolButton *reset = qdwidgets::pictureButton(page, "sbReset", "refresh", "Rivisualizza tutti i record");
    auto *buttons = new QHBoxLayout;
    for (QToolButton *b : {upload, remove, install, reset})
        buttons->addWidget(b);
    buttons->addStretch();

    // The model belongs to the window, not to the tab page.
    m_packages = new PackageListModel(m_dm.ODBCqdmx, this);
    XDBGrid1 = new qdwidgets::RowGridView(page);
    XDBGrid1->setObjectName(QStringLiteral("XDBGrid1"));
    XDBGrid1->setAccessibleName(QStringLiteral("Versioni"));
    XDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    XDBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    XDBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    XDBGrid1->setModel(m_packages);
    // There is one width per model column, so the array must have as many entries as
    // PackageListModel has columns.
    const int widths[] = {100, 120, 70, 80, 140, 85, 65};
    for (int c = 0; c < m_packages->columnCount(); ++c)
        XDBGrid1->setColumnWidth(c, widths[c]);
    QHeaderView *titles = XDBGrid1->horizontalHeader();
    titles->setSectionsClickable(true);
    titles->setSortIndicatorShown(true);
    // Descending matches the model's starting order, newest version first.
    titles->setSortIndicator(m_packages->SortColumn(), Qt::DescendingOrder);
    connect(titles, &QHeaderView::sectionClicked, this, &TfmListVersion::sortByTitle);

    // The pop-up opens on the right button and on the keyboard's menu key alike.
    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("PopupMenu1"));
    QAction *miCancella = m_popup->addAction(QStringLiteral("Cancella"), this, &TfmListVersion::DeleteCurrent);
    miCancella->setObjectName(QStringLiteral("miCancella"));
    m_popup->addSeparator();
    miUpgrade = m_popup->addAction(QStringLiteral("Upgrade"), this, [this] { SetCurrentState(QStringLiteral("U")); });
    miUpgrade->setObjectName(QStringLiteral("miUpgrade"));
    miNothing = m_popup->addAction(QStringLiteral("Nothing"), this, [this] { SetCurrentState(QStringLiteral("N")); });
    miNothing->setObjectName(QStringLiteral("miNothing"));
    miDowngrade =
        m_popup->addAction(QStringLiteral("Downgrade"), this, [this] { SetCurrentState(QStringLiteral("D")); });
    miDowngrade->setObjectName(QStringLiteral("miDowngrade"));
    connect(m_popup, &QMenu::aboutToShow, this, &TfmListVersion::PreparePopup);
    XDBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    // With no current row nothing opens, so the menu only appears over a selected package.
    connect(XDBGrid1, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        if (currentRow() >= 0)
            m_popup->popup(XDBGrid1->viewport()->mapToGlobal(at));
    });

    connect(upload, &QToolButton::clicked, this, &TfmListVersion::NewPackage);
    connect(remove, &QToolButton::clicked, this, &TfmListVersion::DeleteCurrent);
    connect(install, &QToolButton::clicked, this, &TfmListVersion::InstallCurrent);
    // Called without a position, so the cursor goes back to the first row.
    connect(reset, &QToolButton::clicked, this, [this] { LoadPackages(); });

    // Laid out as the lists of the other tabs.
    QPalette palette = XDBGrid1->viewport()->palette();
    palette.setColor(QPalette::Base, QColor(240, 251, 255));
    XDBGrid1->viewport()->setPalette(palette);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(XDBGrid1, 1);
    return page;
}

QWidget *TfmListVersion::buildUsersTab()
{
    auto *page = new QWidget(Tabs());
    page->setObjectName(QStringLiteral("tsUtenti"));
    QToolButton *refresh = qdwidgets::pictureButton(page, "sbRefreshUser", "refresh", "Refresh");
    lbxUsers = new QListWidget(page);
    lbxUsers->setObjectName(QStringLiteral("lbxUsers"));
    lbxUsers->setAccessibleName(QStringLiteral("Utenti connessi"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(refresh);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(buttons);
    layout->addWidget(lbxUsers, 1);
    connect(refresh, &QToolButton::clicked, this, &TfmListVersion::LoadUsers);
    return page;
}

void TfmListVersion::showEvent(QShowEvent *event)
{
    TfmTableList::showEvent(event);
    // Spontaneous shows come from the window system, such as restoring a minimised window; only a
    // show made by the program resets the order to newest first and reloads both lists.
    if (event->spontaneous())
        return;
    m_packages->ResetOrder();
    XDBGrid1->horizontalHeader()->setSortIndicator(m_packages->SortColumn(), Qt::DescendingOrder);
    LoadPackages();
    LoadUsers();
}

int TfmListVersion::currentRow() const
{
    const QModelIndex current = XDBGrid1->currentIndex();
    return current.isValid() ? current.row() : -1;
}

void TfmListVersion::LoadPackages(std::optional<int> position)
{
    QString message, detail;
    if (!m_packages->Reload(&message, &detail))
        qdwidgets::ShowDatabaseError(message, detail, this, m_dm.Ui());
    const int rows = m_packages->rowCount();
    if (rows > 0) {
        // Out-of-range positions are clamped: deleting the last of 6 rows passes 5, which becomes
        // 4, the new last row. With no position the first row is chosen.
        const int row = position ? std::clamp(*position, 0, rows - 1) : 0;
        XDBGrid1->setCurrentIndex(m_packages->index(row, 0));
    }
}

void TfmListVersion::LoadUsers()
{
    lbxUsers->clear();
    if (const std::optional<QStringList> users = m_dm.ConnectedUsers())
        lbxUsers->addItems(*users);
    else
        m_dm.ShowTransmissionError(this);
}

// A new title starts ascending; on the same title the order flips, from descending to ascending
// and from ascending to descending.
void TfmListVersion::sortByTitle(int column)
{
    // A second click on the same title turns its order round.
    const bool descending = column == m_packages->SortColumn() && !m_packages->SortDescending();
    // The header moves its indicator on every click, so for a column that does not sort, the
    // indicator goes back to the column actually sorted.
    if (!m_packages->SortBy(column, descending)) {
        XDBGrid1->horizontalHeader()->setSortIndicator(m_packages->SortColumn(),
                                                       m_packages->SortDescending() ? Qt::DescendingOrder
                                                                                    : Qt::AscendingOrder);
        return;
    }
    XDBGrid1->horizontalHeader()->setSortIndicator(column, descending ? Qt::DescendingOrder : Qt::AscendingOrder);
    // The same row index is kept, which after re-sorting usually holds another package.
    LoadPackages(currentRow());
}

void TfmListVersion::NewPackage()
{
    const int row = currentRow();
    TfmVersionFiles upload(m_dm, this);
    m_dm.Ui().Exec(upload);
    // Reloads whether or not the upload dialog added anything.
    LoadPackages(row);
}

void TfmListVersion::DeleteCurrent()
{
    const int row = currentRow();
    if (row < 0)
        return;
    if (m_dm.Ui().AskYesNo(this, QLatin1String(qdwidgets::DeleteCaption), QLatin1String(qdwidgets::DeleteQuestion))) {
        const PackageRow p = m_packages->Row(row);
        // The package is identified by file, system and version; its signature is deleted only
        // after the package itself was.
        if (!m_dm.Conn.DeleteClientPackage(p.file, p.os, p.major, p.minor, p.fix)) {
            m_dm.ShowTransmissionError(this);
        } else if (hasSignature(p) && !m_dm.Conn.DeleteClientPackage(p.file + QStringLiteral(".sig"), p.os, p.major,
                                                                      p.minor, p.fix)) {
            // The signature of a package goes with it.
            m_dm.ShowTransmissionError(this);
        }
    }
    // Reloads even when the deletion was declined or failed, keeping the cursor at the same index.
    LoadPackages(row);
}

bool TfmListVersion::hasSignature(const PackageRow &package) const
{
    const QString signature = package.file + QStringLiteral(".sig");
    for (int i = 0; i < m_packages->rowCount(); ++i) {
        const PackageRow &r = m_packages->Row(i);
        if (r.file == signature && r.os == package.os && r.major == package.major && r.minor == package.minor
            && r.fix == package.fix)
            return true;
    }
    return false;
}

void TfmListVersion::InstallCurrent()
{
    const int row = currentRow();
    if (row < 0)
        return;
    const PackageRow p = m_packages->Row(row);
    if (!m_dm.Ui().AskYesNo(this, QStringLiteral("CONFERMA"),
                            QStringLiteral("Confermi aggiornamento Workstation alla ") + dotted(p) + QStringLiteral(" ?")))
        return;
    TQDClientUpdate package;
    package.found = true;
    package.file = p.file;
    package.os = p.os;
    package.major = p.major;
    package.minor = p.minor;
    package.fix = p.fix;
    if (!qdcore::DownloadClientPackage(m_dm, package)) {
        m_dm.ShowTransmissionError(this);
        return;
    }
    // The updater waits for this client to end.
    m_updaterStarted = true;
    accept();
}

void TfmListVersion::PreparePopup()
{
    const int row = currentRow();
    const QString state = row >= 0 ? m_packages->Row(row).state : QString();
    // Each item is disabled for the state the package already has, and all three are disabled when
    // there is no current row.
    miUpgrade->setEnabled(row >= 0 && state != QLatin1String("U"));
    miNothing->setEnabled(row >= 0 && state != QLatin1String("N"));
    miDowngrade->setEnabled(row >= 0 && state != QLatin1String("D"));
}

void TfmListVersion::SetCurrentState(const QString &state)
{
    const int row = currentRow();
    if (row < 0)
        return;
    const PackageRow p = m_packages->Row(row);
    // The row is found by its full key (file, system and the three version numbers), and only
    // qdautoupl changes.
    qddb::KeyedTable packages(m_dm.ODBCqdmx, QStringLiteral("qdwksfiles"));
    if (!packages.update({p.file, p.os, p.major, p.minor, p.fix}, {{QStringLiteral("qdautoupl"), state}}))
        qdwidgets::ShowDatabaseError(QStringLiteral("Errore in Aggiornamento stato"), packages.error(), this,
                                     m_dm.Ui());
    // Reloads in any case, so the grid shows the state actually stored.
    LoadPackages(row);
}

// The window is modal and lives only during Exec; the result is true only when InstallCurrent
// downloaded a package and closed the window.
bool RunClientUpdates(TDmDB &dm, QWidget *parent)
{
    TfmListVersion window(dm, parent);
    dm.Ui().Exec(window);
    return window.UpdaterStarted();
}

} // namespace qdupdates
