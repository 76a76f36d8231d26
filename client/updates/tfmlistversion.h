// "Aggiornamenti Client": the client update packages the server keeps (upload, delete, install on
// this workstation, the state that decides where a package goes), the operating systems and their
// families, and the workstations connected now.
#pragma once

#include "tfmtablelist.h"

#include <optional>

class QAction;
class QListWidget;
class QMenu;
class QToolButton;
namespace qdwidgets { class RowGridView; }

namespace qdupdates {

class PackageListModel;
struct PackageRow;

class TfmListVersion : public qdadmin::TfmTableList
{
    Q_OBJECT

public:
    explicit TfmListVersion(TDmDB &dm, QWidget *parent = nullptr);

    // Reads the packages again; on the given row, or on the last when there are fewer rows.
    void LoadPackages(std::optional<int> position = std::nullopt);
    void LoadUsers();

    // The buttons' and pop-up's actions on the current package.
    void NewPackage();
    void DeleteCurrent();
    void InstallCurrent();
    // The pop-up's state items, enabled for the current row (its own state's item disabled).
    void PreparePopup();
    // Sets the current package's state ("U", "N", "D").
    void SetCurrentState(const QString &state);

    PackageListModel *Packages() const { return m_packages; }
    qdwidgets::RowGridView *Grid() const { return XDBGrid1; }
    QMenu *Popup() const { return m_popup; }
    // True once the updater was started: the client must end.
    bool UpdaterStarted() const { return m_updaterStarted; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildPackagesTab();
    QWidget *buildUsersTab();
    int currentRow() const;
    void sortByTitle(int column);
    // True when the list holds the signature package ("<file>.sig") of the same system and version.
    bool hasSignature(const PackageRow &package) const;

    TDmDB &m_dm;
    PackageListModel *m_packages = nullptr;
    qdwidgets::RowGridView *XDBGrid1 = nullptr;
    QMenu *m_popup = nullptr;
    QAction *miUpgrade = nullptr, *miNothing = nullptr, *miDowngrade = nullptr;
    QListWidget *lbxUsers = nullptr;
    bool m_updaterStarted = false;
};

// Opens the window modally; true when the updater was started from it (the client must end).
bool RunClientUpdates(TDmDB &dm, QWidget *parent);

} // namespace qdupdates
