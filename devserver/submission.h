// A fax or SMS submission in progress on one connection: the values that the submission commands
// collect until "sfstart" or "smsstart" turns them into history rows.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace qdserver {

struct Recipient {
    QString number;
    QString attention;     // "Alla C.A."
    QString department;
    QString fourth;        // passed by the client, always empty, not used
    qint64 index = 0;      // phonebook row (qdbookrow.qdindex), 0 for a typed number
    QString name;          // recipient's name ("newdest" only)
};

struct Submission {
    QString object;
    QStringList comments;
    QList<Recipient> recipients;
    QString cover;
    QString background;
    QDateTime requested;         // "datetime" "R"
    int priority = 120;
    int tries = 1;
    int dials = 3;
    QString docType;
    QString timeType;
    QString line;
    QString faxFile;             // spool file of the document ("faxfile"), owned
    QString voiceFile;           // spool file of the voice message ("voicefile "), owned
    bool pastRecipients = false; // a command after the recipients arrived
    // Submission commands that were refused (bad arguments, a document that never arrived): the
    // client does not look at their replies, so the start command refuses the whole submission
    // rather than send it without the missing part.
    QStringList errors;

    // Forgets everything and deletes the files it owns.
    void clear();
    bool isEmpty() const;
};

} // namespace qdserver
