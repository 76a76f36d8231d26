// TDmDB: the client's one data module. The program creates it once, before any window, and hands
// it to every window by reference; it lives until the program ends.
//
// It holds the run state (its fields are the data module's own: dm.User, dm.UserType, ...), the
// two database connections, the connection to the messaging server, the user configuration, the
// server's module list, the fax filter condition and the UI services every window goes through;
// and it offers the shared services: single looked-up values, the list of connected users, the
// window that shows a server reply, the password scrambler and a few text helpers. It shows
// nothing itself: every message and window goes through the UI services.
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
#include <optional>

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

    // ---- Lookup values (dmdblookups.cpp) ------------------------------------------------------
    // The lookup lists come from lookups.h (qddb::LoadUsers(dm.ODBCqdmx, dm.Scope(), ...)) and
    // lookupwidgets.h puts them into combo boxes and trees. Single values here: on a database
    // error the message is shown and the value is empty / 0 / false.
    QString GetOperationTypeText(const QString &code);
    int NextRuleRow(const QString &rule);
    bool CoverExists(const QString &name);
    qlonglong FindBookRowIndex(const QString &name, const QString &tyown, const QString &owner,
                               const QString &faxnum);

    // ---- Server lists and replies -----------------------------------------------------------
    // The connections of "qdlistusr", one text per reply line (format in connectedusers.h).
    // Nothing when the command failed: the reply lines are kept for ShowTransmissionError.
    std::optional<QStringList> ConnectedUsers();

    // The lines of the last server reply in the reply window of the UI services, captioned
    // "Errore di trasmissione" (after a failed command) or "Messaggio di trasmissione" (the text
    // of a successful one); then the reply is cleared.
    void ShowTransmissionError(QWidget *parent = nullptr);
    void ShowTransmissionMessage(QWidget *parent = nullptr);
    // What the window says when there is no reply to show because the connection is gone.
    static inline const QStringList LostConnectionLines{
        QStringLiteral("Connessione con il server interrotta."),
        QString::fromUtf8("Chiudere QDMX e riavviarlo quando il server è di nuovo raggiungibile.")};

    // ---- Text helpers -----------------------------------------------------------------------
    qdcore::ScrambleShifts Shifts;
    QString ScramblePassword(const QString &text) const { return qdcore::ScramblePassword(text, Shifts); }
    QString UnscramblePassword(const QString &text) const { return qdcore::UnscramblePassword(text, Shifts); }
    static qdcore::SqlClauses SplitSql(const QString &statement) { return qdcore::SplitSql(statement); }
    static QString StripAccelerator(const QString &caption);

    // Who asks, for the lookups.
    qddb::UserScope Scope() const;

private:
    void showReply(const QString &caption, QWidget *parent);

    QDUiServices &m_ui;
};
