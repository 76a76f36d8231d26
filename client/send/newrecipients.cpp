#include "newrecipients.h"

#include "dmdb.h"
#include "qdmxconn.h"
#include "tfmsendfax.h"
#include "tfmsendsms.h"

namespace qdsend {

void SendToNewRecipients(TDmDB &dm, QWidget *parent, const StoredFax &fax)
{
    if (fax.sms) {
        TfmSendSMS window(dm, fax.smsText, parent);
        dm.Ui().Exec(window);
        return;
    }
    if (!fax.hasDocumentPages) {
        dm.Ui().ShowMessage(parent, OnlyCoverMessage);
        return;
    }
    const QString document = dm.Conn.RetrieveFaxNoCover(fax.sto, QStringLiteral("TIF"));
    if (document.isEmpty()) {
        // Without the document there is nothing to send: the server's reason, not an empty dialog.
        dm.ShowTransmissionError(parent);
        return;
    }
    dm.SendFile = document;
    TfmSendFax window(dm, QStringLiteral("R"), parent);
    dm.Ui().Exec(window);
}

} // namespace qdsend
