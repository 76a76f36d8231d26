// Sending a stored fax or SMS again to other recipients: an SMS opens the send-SMS dialog with its
// text; a fax is downloaded without its cover page and opens the send-fax dialog on that document
// (mode "R"). A fax that holds only its cover page has nothing to send.
#pragma once

#include <QString>

class QWidget;
class TDmDB;

namespace qdsend {

inline const QString OnlyCoverMessage = QStringLiteral("Il fax ha solo la copertina, non è possibile l'invio");

struct StoredFax {
    qlonglong sto = 0;
    bool sms = false;
    QString smsText;            // qdcovcmm
    bool hasDocumentPages = false;
};

void SendToNewRecipients(TDmDB &dm, QWidget *parent, const StoredFax &fax);

} // namespace qdsend
