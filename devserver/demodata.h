// Demo data: departments, users of every type, phonebook, distribution lists, covers, the
// administration tables and a few hundred faxes and SMS over the last months, with real TIFF
// documents in the spool. Filled only into a database without users.
//
// Logins (password = user name): admin (A), super (S), capo (R, VEN), tecnico (R, TEC),
// mario, lucia (U, VEN), anna (U, AMM), giulia (U, TEC), ospite (U, VEN, may only send and
// consult, may not delete).
#pragma once

#include <QString>

namespace qdserver {

class Database;
class Spool;

bool fillDemoData(Database &db, Spool &spool, quint16 serverPort, QString *error);

// A new installation: the administrator "admin" with the given password in the department AMM
// under the standard rule "qdmx", and the server's address; everything else is made from the
// client. Filled only into a database without users.
bool fillFirstAdministrator(Database &db, quint16 serverPort, const QString &password, QString *error);

} // namespace qdserver
