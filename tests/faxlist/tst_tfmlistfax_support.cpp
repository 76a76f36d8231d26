/*
 * Seeds a database with two fixed fax histories, runs the server on it, and gives the list
 * window's tests logged-in data modules, second sessions and small window helpers. start builds
 * SQL inserts from the Current and Historic rows and hands them to the served database along with
 * the line delay. login and connect both read the server's port and use passwordOf, so start must
 * run before either, and stop after. changeNumber opens its own admin session each time it is
 * called.
 */
#include "tst_tfmlistfax_support.h"

#include "qdutil.h"
#include "faxlistmodel.h"
#include "tfmlistfax.h"
#include "tfmlistfax_grid.h"
#include "userconfig.h"

#include <QAbstractButton>
#include <QAction>
#include <QItemSelectionModel>
#include <QLabel>
#include <QRegularExpression>
#include <QTest>

namespace {

// One history row; every text field becomes a quoted SQL literal.
struct HistoryRow {
    int id;
    const char *user;
    const char *type;
    const char *handled;
    const char *state;
    const char *kind;
    const char *remote;
    const char *voice;
};

const HistoryRow Current[] = {
    {1, "admin", "S", "T", "S", "F", "", ""},
    {2, "admin", "R", "F", "R", "F", "", ""},
    {3, "neri", "R", "T", "R", "N", "", ""},
    {4, "neri", "S", "C", "S", "F", "", ""},
    {5, "bianchi", "S", "F", "F", "F", "", ""},
    {6, "rossi", "S", "T", "Q", "F", "", ""},
    {7, "rossi", "R", "F", "R", "M", "", ""},
    {8, "rossi", "R", "C", "R", "F", "", ""},
    {9, "verdi", "S", "T", "S", "S", "", ""},
    {10, "verdi", "R", "F", "R", "F", "milano", "/voce/10.wav"},
    {11, "verdi", "R", "T", "R", "F", "", ""},
    {12, "d'amico", "R", "T", "R", "F", "", ""},
};

// Rows for the historic table, with ids above 100 so they never clash with the current ones.
const HistoryRow Historic[] = {
    {101, "rossi", "S", "T", "S", "F", "", ""},
    {102, "verdi", "R", "F", "R", "F", "", ""},
    {103, "admin", "R", "C", "R", "F", "", ""},
};

// Doubles each single quote to make an SQL string literal, so "d'amico" becomes 'd''amico'.
QString literal(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QStringList inserts(const QString &table, const HistoryRow *rows, size_t count)
{
    QStringList statements;
    for (size_t i = 0; i < count; ++i) {
        const HistoryRow &r = rows[i];
        // Newer rows first in the list's order: the date goes back with the id.
        const QString date = QDate(2024, 3, 31).addDays(-r.id % 100).toString(QStringLiteral("yyyy-MM-dd"));
        // Id 12 gives 2024-03-19, and ids 1 and 101 both give 2024-03-30, because -101 % 100 is
        // -1. The owner fills both qduser and qdfuser through the repeated %4. The chained arg
        // calls fill the lowest remaining markers in order, so qdext gets "Ditta <id>" and
        // qdfaxnum gets "051 <id>".
        statements << QStringLiteral("insert into %1 (qdsto, qddate, qdtime, qduser, qdfuser, qdext, qdtype, "
                                     "qdhandled, qdstat, qdtysend, qdremote, qdvoicepath, qdfaxnum, qdqpag) "
                                     "values (%2, %3, '10:00:00', %4, %4, %5, %6, %7, %8, %9, %10, %11, %12, 1)")
                          .arg(table)
                          .arg(r.id)
                          .arg(literal(date), literal(QString::fromUtf8(r.user)),
                               literal(QStringLiteral("Ditta %1").arg(r.id)), literal(QString::fromUtf8(r.type)),
                               literal(QString::fromUtf8(r.handled)), literal(QString::fromUtf8(r.state)),
                               literal(QString::fromUtf8(r.kind)))
                          .arg(literal(QString::fromUtf8(r.remote)), literal(QString::fromUtf8(r.voice)),
                               literal(QStringLiteral("051 %1").arg(r.id)));
    }
    return statements;
}

} // namespace

bool ListWinFixture::start(QString *error, int lineDelayMs)
{
    // Each start makes a new work folder for the data modules' group and ini files, replacing the
    // one from any earlier start.
    m_work = std::make_unique<QTemporaryDir>();
    qdserver::Options options = TestServer::testOptions();
    options.lineDelayMs = lineDelayMs;
    return m_served.start(error,
                          inserts(QStringLiteral("qdhistory"), Current, std::size(Current))
                              + inserts(QStringLiteral("qdhistorysto"), Historic, std::size(Historic)),
                          options);
}

void ListWinFixture::stop()
{
    m_served.stop();
    // Temporary files are removed only after the server has stopped.
    qdutil::DeleteTempFiles();
}

QString ListWinFixture::passwordOf(const QString &user)
{
    // Only verdi has a password that differs from the user name, and it is not ASCII.
    return user == QLatin1String("verdi") ? QString::fromUtf8("perché") : user;
}

std::unique_ptr<TDmDB> ListWinFixture::login(ScriptedUi &ui, const QString &user,
                                             const std::optional<QStringList> &modules)
{
    auto dm = std::make_unique<TDmDB>(ui);
    dm->DataSource = m_served.database().odbcConnectionString();
    dm->WorkDir = m_work->path();
    dm->GroupFile = m_work->filePath(QStringLiteral("qdmx%1grp.txt").arg(user));
    dm->LocalIniFile = m_work->filePath(QStringLiteral("qdmx%1.ini").arg(user));
    dm->User = user;
    dm->Password = passwordOf(user);
    dm->ServerHost = QStringLiteral("127.0.0.1");
    dm->ServerPort = m_served.port();
    // A login that fails fails the test: nothing after it would say anything.
    const auto failed = [](const QString &what) { QTest::qFail(qPrintable(what), __FILE__, __LINE__); };
    QString error;
    // The checks run in order through else-if, so each step is tried only when the one before it
    // succeeded.
    if (!dm->OpenDatabases(&error))
        failed(QStringLiteral("cannot open the databases: ") + error);
    else if (dm->VerifyUser(user, dm->Password, &error) != TDmDB::UserCheck::Verified)
        failed(QStringLiteral("cannot verify %1: %2").arg(user, error));
    else if (!dm->ConnectServer(&error))
        failed(QStringLiteral("cannot log in as %1: %2").arg(user, error));
    dm->LoadModules();
    // Applied after LoadModules, so the given lines replace the list that came from the server.
    if (modules)
        dm->Modules.setLines(*modules);

    // A first configuration is stored at once and says so.
    QStringList stored;
    const QString file = dm->Conn.GetUserIni(user);
    // The expectation is registered before LoadUserConfig so the scripted ui is ready when the
    // save message appears. This happens when there is no ini name, the file cannot be read, or
    // the file has no lines.
    if (file.isEmpty() || !qdutil::LoadListFromFile(file, stored) || stored.isEmpty())
        ui.expectMessage(qdcore::UserConfig::SavedMessage);
    dm->LoadUserConfig();
    return dm;
}

std::unique_ptr<TQDMXConn> ListWinFixture::connect(const QString &user)
{
    auto conn = std::make_unique<TQDMXConn>();
    conn->SetServer(QStringLiteral("127.0.0.1"));
    conn->SetPort(m_served.port());
    conn->SetUser(user);
    conn->SetPassword(passwordOf(user));
    QString error;
    // A failed connection only warns, and the session is returned either way.
    if (!conn->Connect(&error))
        qWarning() << "second session:" << error;
    return conn;
}

int ListWinFixture::changeNumber()
{
    auto conn = connect(QStringLiteral("admin"));
    if (!conn->GetNewTransmissions())
        return -100;
    const QStringList lines = conn->ReplyLines().filter(QRegularExpression(QStringLiteral("^S ")));
    // Takes the first reply line that starts with "S ", so "S 42" gives 42. The value -100 marks a
    // failed request or a missing line.
    return lines.isEmpty() ? -100 : lines.first().mid(2).toInt();
}

namespace listwin {

QAction *action(TfmListFax &window, const QString &name)
{
    // The search is recursive, so the first action found with that name is returned.
    for (QAction *a : window.findChildren<QAction *>(name)) {
        if (a->objectName() == name)
            return a;
    }
    qWarning() << "no item" << name;
    return nullptr;
}

void selectIds(TfmListFax &window, const QList<qlonglong> &ids)
{
    window.Grid()->clearSelection();
    // Ids not in the model are ignored. A column-0 index with the Rows flag selects the whole row.
    for (int row = 0; row < window.Model()->rowCount(); ++row) {
        if (ids.contains(window.Model()->idAt(row)))
            window.Grid()->selectionModel()->select(window.Model()->index(row, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

QString labelText(TfmListFax &window, const QString &name)
{
    auto *label = window.findChild<QLabel *>(name);
    // If the label is missing, a placeholder text is returned so a comparison fails and shows
    // which label was missing.
    return label ? label->text() : QStringLiteral("<no label %1>").arg(name);
}

void click(TfmListFax &window, const QString &name)
{
    auto *button = window.findChild<QAbstractButton *>(name);
    // A missing button only warns, so the test then fails on the state it checks next.
    if (!button) {
        qWarning() << "no button" << name;
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

} // namespace listwin
