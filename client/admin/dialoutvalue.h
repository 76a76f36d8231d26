// How a dial-out property is stored and how its edit window shows it. A property matches the
// number to dial by a pattern and gives the value to dial, or the remote server that sends in
// its place. SMS properties carry "SMS:" in their pattern; their value, without a remote server,
// is a transport, ":" and the final value. The window shows the parts without the prefix and
// puts them together again on saving.
#pragma once

#include <QString>

namespace qdadmin {

enum class DialoutKind { Fax, Sms };

inline constexpr char SmsPatternMark[] = "SMS:";

// True for an SMS property: its pattern holds "SMS:" anywhere.
bool IsSmsPattern(const QString &pattern);

// What the edit window shows of a property.
struct DialoutShown {
    QString pattern;        // without the "SMS:" prefix for an SMS property
    QString transport;      // SMS only: the value up to its first ":"
    QString value;          // the final value (for SMS the part after the first ":")
    bool remote = false;    // sent through a remote server
    QString remoteServer;
    bool operator==(const DialoutShown &) const = default;
};

// What is stored of a property.
struct DialoutStored {
    QString pattern;
    QString value;
    QString flag;           // "T" through a remote server, else "F"
    bool operator==(const DialoutStored &) const = default;
};

DialoutShown SplitDialout(DialoutKind kind, const DialoutStored &stored);
DialoutStored JoinDialout(DialoutKind kind, const DialoutShown &shown);

} // namespace qdadmin
