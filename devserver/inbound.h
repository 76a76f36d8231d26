// Received faxes made up for the demo: a TIFF in the spool and a received, not yet seen row in
// the current section, which moves the change counter (kept in the database, so a separate
// injecting process moves it too). The sender's number is the fax's identification: a pattern
// that recognises it on the receiving line assigns the fax to its user and records the remote
// server it names; otherwise a fax whose sender's number is in the phonebook with a destination
// user (on the number, else on its contact) goes to that user.
#pragma once

#include "tiffpages.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace qdserver {

class Database;
class Spool;

// A received fax in two steps: the letter drawn into a temporary spool file (on any thread), then
// filed as the user's row (on the database's thread), which moves the file into place.
struct InboundFax {
    QString user, sender, number;
    QDateTime when;
    QString path;          // the drawn letter, in the spool's tmp folder
    TiffInfo info;
    QString error;         // set when drawing failed
};
InboundFax makeInboundFax(const Spool &spool, const QString &user);
bool storeInboundFax(Database &db, const Spool &spool, const InboundFax &fax, qint64 *sto, QString *error);

// The numbers the made-up faxes come from.
QStringList inboundSenderNumbers();

// Both steps at once.
bool injectInbound(Database &db, Spool &spool, const QString &user, qint64 *sto, QString *error);

} // namespace qdserver
