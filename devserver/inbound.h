// Received faxes made up for the demo: a TIFF in the spool and a received, not yet seen row in
// the current section, which moves the change counter (kept in the database, so a separate
// injecting process moves it too).
#pragma once

#include <QString>

namespace qdserver {

class Database;
class Spool;

bool injectInbound(Database &db, Spool &spool, const QString &user, qint64 *sto, QString *error);

} // namespace qdserver
