#include "dmdb.h"

#include "accelerator.h"
#include "connectedusers.h"
#include "keyedtable.h"
#include "textnumber.h"

#include <QDebug>
#include <QListWidget>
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

// The user's row, or nothing (with *error set on a database error).
std::optional<QSqlRecord> userRow(const qddb::QDDatabase &db, const QString &user, QString *error)
{
    qddb::KeyedTable users(db, QStringLiteral("qdusers"));
    std::optional<QSqlRecord> row = users.locate({user});
    if (error)
        *error = users.error();
    return row;
}

void takeUserRow(qdcore::RunState &state, const QSqlRecord &row)
{
    state.UserType = row.value(QStringLiteral("qdtype")).toString();
    state.UserGroup = row.value(QStringLiteral("qdgroup")).toString();
    state.UserName = row.value(QStringLiteral("qdname")).toString();
    state.UserEmail = row.value(QStringLiteral("qdemail")).toString();
    state.DeleteDenied = row.value(QStringLiteral("qddeldeny")).toString() == QLatin1String("T");
    state.ModifyDenied = row.value(QStringLiteral("qdmoddeny")).toString() == QLatin1String("T");
}

} // namespace

bool TDmDB::ReadUser(const QString &user, QString *error)
{
    const std::optional<QSqlRecord> row = userRow(ODBCqdmx, user, error);
    if (!row)
        return false;
    takeUserRow(*this, *row);
    return true;
}

TDmDB::UserCheck TDmDB::VerifyUser(const QString &user, const QString &password, QString *error)
{
    QString failure;
    const std::optional<QSqlRecord> row = userRow(ODBCqdmx, user, &failure);
    if (error)
        *error = failure;
    if (!row)
        return failure.isEmpty() ? UserCheck::UnknownUser : UserCheck::DatabaseError;
    if (row->value(QStringLiteral("qdpass")).toString() != password)
        return UserCheck::WrongPassword;
    takeUserRow(*this, *row);
    return UserCheck::Verified;
}

bool TDmDB::ReadParameters(QString *error)
{
    qddb::KeyedTable parameters(ODBCqdmx, QStringLiteral("qdparam"));
    const std::optional<QSqlRecord> row = parameters.locate({});
    if (!row) {
        if (error)
            *error = parameters.error().isEmpty() ? QStringLiteral("qdparam: no row") : parameters.error();
        return false;
    }
    if (ServerHost.isEmpty())
        ServerHost = row->value(QStringLiteral("qdserver")).toString();
    if (ServerPort == 0)
        ServerPort = qdcore::ReadInteger(row->value(QStringLiteral("qdport")).toString()).value_or(0);
    HelpUrl = row->value(QStringLiteral("qdhelpurl")).toString();
    return true;
}

// ---- Messaging server -----------------------------------------------------------------------

bool TDmDB::ConnectServer(QString *error)
{
    if (Conn.IsConnected())
        Conn.Disconnect();
    Conn.SetServer(ServerHost);
    Conn.SetPort(ServerPort);
    Conn.SetUser(User);
    Conn.SetPassword(Password);
    if (!Conn.Connect(error))
        return false;

    ServerRevision = 0;
    if (Conn.GetRevision()) {
        const std::optional<int> revision = qdcore::ReadInteger(Conn.ReplyLines().value(0));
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
    Conn.GetModules();
    Modules.setLines(Conn.ReplyLines());
}

bool TDmDB::FillConnectedUsers(QListWidget *listbox)
{
    listbox->clear();
    if (!Conn.ListUsers())
        return false;
    for (const QString &line : Conn.ReplyLines())
        listbox->addItem(qdcore::ConnectedUserItem(line));
    return true;
}

// ---- User configuration ---------------------------------------------------------------------

namespace {

qdcore::UserConfigNotices notices(TDmDB &dm)
{
    qdcore::UserConfigNotices n;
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
    return qddb::UserScope{User, UserGroup, UserType};
}
