// How a number is dialled: the dial-out properties of the sender's dial-out type are tried from the
// highest priority down (ties by name), and the first whose pattern matches the number decides.
// Fax numbers are tried against the properties whose pattern does not hold "SMS:", SMS numbers
// against those that do (their pattern is what follows "SMS:").
//
// Matching: the wildcards of wildcard.h, against the number without its blanks and the punctuation
// ( ) - / . that people type in phone numbers ("02 1234-5678" is tried as "0212345678").
//
// What to dial: the property's final value (for SMS the part after "transport:"), in which
//   *        stands for what the pattern's first wildcard matched,
//   $1..$9   for what its first .. ninth wildcard matched,
//   $0       for the whole number (without blanks and punctuation),
//   $$, $*   for a "$" and a "*" dialled as they are;
// everything else is dialled as typed, and an empty value stands for "$0". So "0*"
// with "0,0*" dials an outside line first, "00*" with "+*" writes the international prefix as "+".
// A property that sends through a remote server names it; the remote dials the number itself.
// When no property matches, the number is dialled as it was typed.
#pragma once

#include <QList>
#include <QString>

namespace qdserver {

// One row of qddialout.
struct DialProperty {
    QString name;          // qdname
    QString pattern;       // qdpattern ("SMS:" + pattern for SMS)
    QString value;         // qdvalue
    QString priority;      // qdpri, a number typed as text
    bool remote = false;   // qdflagrem "T": qdvalue names a remote server
    QString type;          // qdtydial, may be empty
};

enum class Medium { Fax, Sms };

struct DialPlan {
    const DialProperty *property = nullptr;   // the property that applies, nullptr when none
    QString pattern;       // its pattern as matched (without "SMS:")
    QString dialled;       // the number to dial (the number as typed when no property applies)
    QString transport;     // SMS: the transport that sends it
    QString remote;        // the remote server that sends it in our place, or empty
};

// The number without blanks and ( ) - / . characters.
QString dialableNumber(const QString &number);

// The plan for the number among the properties of that dial-out type (the properties without a
// type when it is empty). The plan points into properties.
DialPlan planDial(const QList<DialProperty> &properties, const QString &type, const QString &number, Medium medium);

// The final value with its placeholders filled in (see above).
QString expandDialValue(const QString &value, const QString &number, const QStringList &captures);

} // namespace qdserver
