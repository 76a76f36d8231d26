// TDmDB: the client's one data module. The program creates it once, before any window, and hands
// it to every window by reference; it lives until the program ends.
//
// It holds the run state (its fields are the data module's own: dm.User, dm.UserType, ...), the
// two database connections, the connection to the messaging server, the user configuration, the
// server's module list, the fax filter condition and the UI services every window goes through;
// and it offers the shared services: lookup lists into combo boxes and trees, the check of combo
// box values, the list of connected users, the window that shows a server reply, the password
// scrambler and a few text helpers.
#pragma once

#include "faxcolumns.h"
#include "faxfilter.h"
#include "modules.h"
#include "qdmxconn.h"
#include "runstate.h"
#include "scrambler.h"
#include "splitsql.h"
#include "uiservices.h"
#include "userconfig.h"

#include "connection.h"
#include "lookups.h"

#include <QObject>

#include <array>

class QComboBox;
class QListWidget;
class QTreeWidget;
class QWidget;

class TDmDB : public QObject, public qdcore::RunState
{
    Q_OBJECT

public:
    // The result of checking a login against the users table.
    enum class UserCheck { Verified, UnknownUser, WrongPassword, DatabaseError };

    // Sets the run state's constants, reads the program's name, folder and operating system.
    // Every message and dialog of the run goes through `ui`, which must outlive the module.
    explicit TDmDB(QDUiServices &ui, QObject *parent = nullptr);
    ~TDmDB() override;

    QDUiServices &Ui() const { return m_ui; }

    // ---- Database ---------------------------------------------------------------------------
    // ODBCqdmx serves every window; ODBCqdmxList only the fax list's own queries.
    qddb::QDDatabase ODBCqdmx;
    qddb::QDDatabase ODBCqdmxList;

    // Opens both connections on DataSource (a data source name or a connection string). False
    // with *error (for stderr; no password in it) when either cannot be opened.
    bool OpenDatabases(QString *error = nullptr);
    void CloseDatabases();

    // The user's row of qdusers: when it exists, UserType, UserGroup, UserName, UserEmail,
    // DeleteDenied and ModifyDenied are read from it. False when there is no such row or on a
    // database error (then *error is set).
    bool ReadUser(const QString &user, QString *error = nullptr);
    // A login: the user must exist and its qdpass equal `password` exactly; when verified the
    // user's columns are read as by ReadUser. User and Password are not changed here.
    UserCheck VerifyUser(const QString &user, const QString &password, QString *error = nullptr);
    // The one row of qdparam: ServerHost from qdserver unless the command line gave a host,
    // ServerPort from qdport unless it gave a port, HelpUrl from qdhelpurl.
    bool ReadParameters(QString *error = nullptr);

    // ---- Messaging server -------------------------------------------------------------------
    TQDMXConn Conn;

    // Connects Conn to ServerHost:ServerPort and logs in as User with Password; then "getrev"
    // (ServerRevision, 0 when the command fails) and "getsrvname" (ServerName, empty when it
    // fails). False, with the connection closed and *error set, when the server cannot be
    // reached, refuses the login, or answers "getrev" with something that is not a number.
    bool ConnectServer(QString *error = nullptr);
    // "Impossibile connettersi a " + ServerHost + " (Porta: " + ServerPort + ")".
    QString ConnectFailedMessage() const;

    // The server's optional modules, read once after login with "qdgetmodules" (the reply lines
    // whatever the reply's status).
    qdcore::Modules Modules;
    void LoadModules();
    bool HasModule(const QString &code) const { return Modules.HasModule(code); }
    static QString GetModuleDescription(const QString &code) { return qdcore::GetModuleDescription(code); }

    // ---- User configuration -----------------------------------------------------------------
    qdcore::UserConfig UserConfig;
    // Load and save for User over Conn; messages through the UI services, a failed store in the
    // transmission error window.
    void LoadUserConfig();
    bool SaveUserConfig();

    // ---- Fax list ---------------------------------------------------------------------------
    static const std::array<qdcore::FaxColumn, qdcore::FaxColumnCount> &FaxColumns()
    {
        return qdcore::FaxColumns();
    }
    // The condition of the stored filter (field, text, dates, flags of UserConfig) on the given
    // history table, kept in FilterCondition.
    qdcore::FilterCondition FilterCondition;
    const qdcore::FilterCondition &BuildFaxFilter(int fieldNumber, const QString &table);

    // ---- Lookup lists (comboloaders.cpp) ------------------------------------------------------
    // Each clears the combo box, fills it in the query's order and leaves no item chosen (the
    // window sets its value). On a database error its message is shown and the items read
    // before the error stay. The narrowing by user type and owner scope is the one of
    // lookups.h, for User, UserGroup and UserType.
    void LoadGroups(QComboBox *combo, bool all);
    void LoadRules(QComboBox *combo);
    void LoadTimeTypes(QComboBox *combo);
    void LoadDocTypes(QComboBox *combo);
    void LoadDialTypes(QComboBox *combo);
    void LoadUsers(QComboBox *combo, bool all);
    void LoadPrinters(QComboBox *combo, bool all);
    void LoadCoverFileTypes(QComboBox *combo);
    void LoadOperationTypes(QComboBox *combo);
    void LoadRemoteServers(QComboBox *combo);
    void LoadCovers(QComboBox *combo);
    void LoadBackgrounds(QComboBox *combo);
    void LoadLines(QComboBox *combo, const QString &direction);
    void LoadBooks(QComboBox *combo, bool withOwner, const QString &scope);
    void LoadDistribLists(QComboBox *combo, bool withOwner, const QString &scope);

    // Single values; on a database error the message is shown and the value is empty / 0 /
    // false.
    QString GetOperationTypeText(const QString &code);
    int NextRuleRow(const QString &rule);
    bool CoverExists(const QString &name);
    qlonglong FindBookRowIndex(const QString &name, const QString &tyown, const QString &owner,
                               const QString &faxnum);

    // Trees: cleared, then filled (collapsed); on a database error the message is shown and the
    // nodes read before it stay.
    void FillBookTree(QTreeWidget *tree, bool all);
    void FillDepartmentTree(QTreeWidget *tree);

    // True when the combo box's text is one of its items, or empty with at least one item.
    static bool IsComboTextValid(const QComboBox *combo);
    // Checks the combo box each time the focus leaves it for another control of the window:
    // when its text is not valid, "Valore non corretto. Scegli dall'elenco" is shown and the
    // focus goes back to it.
    void InstallComboCheck(QComboBox *combo);
    static inline const QString InvalidComboMessage = QStringLiteral("Valore non corretto. Scegli dall'elenco");

    // ---- Server lists and replies -----------------------------------------------------------
    // Clears the list box and fills it with the connections of "qdlistusr", one item per reply
    // line (format in connectedusers.h). False when the command failed: the list stays empty and
    // the reply lines are kept for ShowTransmissionError.
    bool FillConnectedUsers(QListWidget *listbox);

    // The lines of the last server reply in the window TfmError, captioned "Errore di
    // trasmissione" (after a failed command) or "Messaggio di trasmissione" (the text of a
    // successful one); run modally through the UI services, then the reply is cleared.
    void ShowTransmissionError(QWidget *parent = nullptr);
    void ShowTransmissionMessage(QWidget *parent = nullptr);

    // ---- Text helpers -----------------------------------------------------------------------
    qdcore::ScrambleShifts Shifts;
    QString ScramblePassword(const QString &text) const { return qdcore::ScramblePassword(text, Shifts); }
    QString UnscramblePassword(const QString &text) const { return qdcore::UnscramblePassword(text, Shifts); }
    static qdcore::SqlClauses SplitSql(const QString &statement) { return qdcore::SplitSql(statement); }
    static QString StripAccelerator(const QString &caption);

    // Who asks, for the lookups.
    qddb::UserScope Scope() const;

private:
    void showLookupError(const QString &message, const QString &detail, QWidget *parent);
    void fillCombo(QComboBox *combo, const qddb::LookupList &list);
    void showReply(const QString &caption, QWidget *parent);

    QDUiServices &m_ui;
};
