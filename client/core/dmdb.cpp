/*
 * Puts the data module's services into effect by handing each to the qdcore and qddb helpers and
 * copying what they return into the run state it inherits. ReadUser, VerifyUser and ReadParameters
 * query ODBCqdmx, so OpenDatabases must succeed first. LoadModules, ConnectedUsers and the user
 * configuration go over Conn, so they follow ConnectServer. The reply window reads and then clears
 * Conn's last reply, so it must come right after the command it reports.
 */
#include "dmdb.h"

#include "accelerator.h"
#include "connectedusers.h"
#include "serverparameters.h"
#include "textnumber.h"
#include "userrecord.h"

#include <QDebug>
#include <QLocale>

TDmDB::TDmDB(QDUiServices &ui, QObject *parent)
    : QObject(parent)
    , m_ui(ui)
{
    ReadProgramInfo();
}

TDmDB::~TDmDB()
{
    if (Conn.IsConnected())
        Conn.Disconnect();
    CloseDatabases();
}

// ---- Database -------------------------------------------------------------------------------

bool TDmDB::OpenDatabases(QString *error)
{
    if (!ODBCqdmx.open(DataSource, QString::fromLatin1(qddb::MainConnectionName), error))
        return false;
    // Closing the main connection keeps the rule that both connections are open or neither is.
    if (!ODBCqdmxList.open(DataSource, QString::fromLatin1(qddb::ListConnectionName), error)) {
        ODBCqdmx.close();
        return false;
    }
    return true;
}

void TDmDB::CloseDatabases()
{
    ODBCqdmxList.close();
    ODBCqdmx.close();
}

namespace {

// The password is not copied: only VerifyUser compares it, and the run state's User and Password
// stay as they are.
void takeUserRecord(qdcore::RunState &state, const qdcore::UserRecord &record)
{
    state.UserType = record.type;
    state.UserGroup = record.group;
    state.UserName = record.name;
    state.UserEmail = record.email;
    state.DeleteDenied = record.deleteDenied;
    state.ModifyDenied = record.modifyDenied;
}

} // namespace

bool TDmDB::ReadUser(const QString &user, QString *error)
{
    const std::optional<qdcore::UserRecord> record = qdcore::ReadUserRecord(ODBCqdmx, user, error);
    if (!record)
        return false;
    takeUserRecord(*this, *record);
    return true;
}

TDmDB::UserCheck TDmDB::VerifyUser(const QString &user, const QString &password, QString *error)
{
    QString failure;
    // The message goes to a local so that an empty one can tell a missing row apart from a
    // database error. No row with no message gives UnknownUser, and any message gives
    // DatabaseError.
    const std::optional<qdcore::UserRecord> record = qdcore::ReadUserRecord(ODBCqdmx, user, &failure);
    if (error)
        *error = failure;
    if (!record)
        return failure.isEmpty() ? UserCheck::UnknownUser : UserCheck::DatabaseError;
    // The comparison is exact, so case and trailing spaces count.
    if (record->password != password)
        return UserCheck::WrongPassword;
    takeUserRecord(*this, *record);
    return UserCheck::Verified;
}

bool TDmDB::ReadParameters(QString *error)
{
    const std::optional<qdcore::ServerParameters> parameters = qdcore::ReadServerParameters(ODBCqdmx, error);
    if (!parameters)
        return false;
    // A host or port already set from the command line wins. A qdport that is not a number leaves
    // ServerPort at 0.
    if (ServerHost.isEmpty())
        ServerHost = parameters->server;
    if (ServerPort == 0)
        ServerPort = qdcore::ReadInteger(parameters->port).value_or(0);
    HelpUrl = parameters->helpUrl;
    return true;
}

// ---- Messaging server -----------------------------------------------------------------------

bool TDmDB::ConnectServer(QString *error)
{
    // Reconnecting drops any earlier session before the new settings are applied.
    if (Conn.IsConnected())
        Conn.Disconnect();
    Conn.SetServer(ServerHost);
    Conn.SetPort(ServerPort);
    Conn.SetUser(User);
    Conn.SetPassword(Password);
    if (!Conn.Connect(error))
        return false;

    // The reset means a failed "getrev" leaves 0, not the revision of an earlier server.
    ServerRevision = 0;
    if (Conn.GetRevision()) {
        const std::optional<int> revision = qdcore::ReadInteger(Conn.ReplyLines().value(0));
        // For example, a reply "abc" gives "getrev: not a revision number: abc", with the reply
        // cut to 40 characters. The connection is closed so the caller never keeps a session whose
        // revision is unknown.
        if (!revision) {
            if (error)
                *error = QStringLiteral("getrev: not a revision number: ") + Conn.ReplyLines().value(0).left(40);
            Conn.Disconnect();
            return false;
        }
        ServerRevision = *revision;
    }
    ServerName = Conn.GetServerName() ? Conn.ReplyLines().value(0) : QString();
    return true;
}

QString TDmDB::ConnectFailedMessage() const
{
    return QStringLiteral("Impossibile connettersi a ") + ServerHost + QStringLiteral(" (Porta: ")
        + QString::number(ServerPort) + QLatin1Char(')');
}

void TDmDB::LoadModules()
{
    // The command's status is ignored, and whatever reply lines came back become the module list.
    Conn.GetModules();
    Modules.setLines(Conn.ReplyLines());
}

std::optional<QStringList> TDmDB::ConnectedUsers()
{
    if (!Conn.ListUsers())
        return std::nullopt;
    QStringList items;
    for (const QString &line : Conn.ReplyLines())
        items << qdcore::ConnectedUserItem(line);
    return items;
}

void TDmDB::showReply(const QString &caption, QWidget *parent)
{
    // No reply at all to show: the connection itself is gone (a closed connection cannot even be
    // closed). Say so, rather than show an empty window.
    const QStringList lines = Conn.ReplyLines().isEmpty() && !Conn.ReplyFromServer() ? LostConnectionLines
                                                                                      : Conn.ReplyLines();
    // The lines were copied above, so clearing the reply here does not empty what the window
    // shows.
    Conn.ClearReply();
    m_ui.ShowReply(parent, caption, lines);
}

void TDmDB::ShowTransmissionError(QWidget *parent)
{
    showReply(QDUiServices::TransmissionErrorCaption, parent);
}

void TDmDB::ShowTransmissionMessage(QWidget *parent)
{
    showReply(QDUiServices::TransmissionMessageCaption, parent);
}

// ---- User configuration ---------------------------------------------------------------------

namespace {

qdcore::UserConfigNotices notices(TDmDB &dm)
{
    qdcore::UserConfigNotices n;
    // The lambdas hold the module by reference, which holds because it lives until the program
    // ends. Messages get no parent window.
    n.message = [&dm](const QString &text) { dm.Ui().ShowMessage(nullptr, text); };
    n.transmissionError = [&dm] { dm.ShowTransmissionError(); };
    return n;
}

} // namespace

void TDmDB::LoadUserConfig()
{
    UserConfig.Load(Conn, User, notices(*this));
}

bool TDmDB::SaveUserConfig()
{
    return UserConfig.Save(Conn, User, notices(*this));
}

// ---- Fax list -------------------------------------------------------------------------------

const qdcore::FilterCondition &TDmDB::BuildFaxFilter(int fieldNumber, const QString &table)
{
    qdcore::FaxFilterState state;
    state.field = UserConfig.FilterField;
    state.text = UserConfig.FilterText;
    state.dateFrom = UserConfig.FilterDateFrom;
    state.dateTo = UserConfig.FilterDateTo;
    state.caseSensitive = UserConfig.FilterCaseSensitive;
    state.wholeField = UserConfig.FilterWholeField;
    // Each call replaces FilterCondition, so the returned reference shows the newest filter.
    FilterCondition = qdcore::BuildFaxFilter(fieldNumber, table, state, QLocale());
    return FilterCondition;
}

// ---- Text helpers ---------------------------------------------------------------------------

QString TDmDB::StripAccelerator(const QString &caption)
{
    return qdcore::StripAccelerator(caption);
}

qddb::UserScope TDmDB::Scope() const
{
    // Group and type are set only after ReadUser or VerifyUser has read the user's row.
    return qddb::UserScope{User, UserGroup, UserType};
}
