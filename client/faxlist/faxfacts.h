// What the list's actions need to know of a row: its id and the codes that decide whether an
// action applies to it, read from the list's model.
#pragma once

#include <QString>

namespace qdfaxlist {

class FaxListModel;

struct FaxFacts {
    qlonglong sto = 0;
    QString type;        // qdtype: "S" sent, "R" received
    QString handled;     // qdhandled: "T" seen, "F" not seen, "C" in the trash
    QString stat;        // qdstat: "Q" queued, "P" being prepared, "T" being transmitted, "L" in work
    QString tysend;      // qdtysend: "S" an SMS
    int pages = 0;       // qdqpag
    int coverPages = 0;  // qdcovnp
    int priority = 0;    // qdcron
    QString dateLast;    // qddatelast
    QString timeLast;    // qdtimelast
    QString catalogue;   // qdtydocu
    QString archiving;   // qdtytime
    QString comment;     // qdcovcmm (the text of an SMS)

    bool isSms() const { return tysend == QLatin1String("S"); }
    bool isSent() const { return type == QLatin1String("S"); }
    // In the queue: queued, being prepared or being transmitted.
    bool isQueued() const;
    // Queued or in work: the server owns it until it is done.
    bool isBusy() const { return isQueued() || stat == QLatin1String("L"); }
    // Pages beside the cover: none means there is nothing to send to others.
    bool hasDocumentPages() const { return pages - coverPages > 0; }
};

// The facts of a row of the list (from 0); sto is 0 when the row could not be read.
FaxFacts ReadFaxFacts(const FaxListModel &model, int row);

} // namespace qdfaxlist
