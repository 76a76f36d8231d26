// How a row of the fax list looks: the text colour and style that tell direction, remote
// handling, seen state and trash, and the pictures of the kind and state columns. Pure decisions
// on the row's codes, so they can be checked without drawing.
#pragma once

#include <QColor>
#include <QString>

#include <array>

namespace qdfaxlist {

// The codes of a row that decide its look (texts as stored; empty when not set).
struct FaxRowCodes {
    QString type;       // qdtype: "S" sent, "R" received
    QString kind;       // qdtysend: "F"/"N" fax, "M" mail, "S" SMS
    QString remote;     // qdremote: not empty when a remote server deals with it
    QString handled;    // qdhandled: "T" seen, "F" not seen, "C" in the trash
    QString voice;      // qdvoicepath: not empty when it has a voice message
    QString state;      // qdstat
};

inline const QColor SentTextColor{183, 23, 0};
inline const QColor SentRemoteFaxTextColor{0, 0, 255};
inline const QColor ReceivedRemoteFaxTextColor{0, 128, 0};

struct FaxTextLook {
    QColor color;       // invalid: the grid's own text colour
    bool bold = false;
    bool italic = false;
    bool operator==(const FaxTextLook &other) const = default;
};

// Sent rows are dark red, a sent fax through a remote server blue; a received fax through a
// remote server green, other received rows in the grid's colour. Not seen is bold, in the trash
// italic.
FaxTextLook faxTextLook(const FaxRowCodes &row);

// The pictures of the kind column's three squares: kind, voice mark, remote mark; an empty name
// leaves the square empty.
std::array<QString, 3> faxKindPictures(const FaxRowCodes &row);
// What a screen reader says for the kind column's squares: "Fax", "Mail" or "SMS", then the voice
// and remote marks, separated by commas.
QString faxKindSpoken(const FaxRowCodes &row);
// The picture of the state column; empty for a state without one.
QString faxStatePicture(const QString &state);

// The list's section, which decides the empty-cell background under the pictures. Until the
// first section is chosen the list's own neutral background serves.
enum class ListSection { Initial, Current, Historic };
QString emptyCellPicture(ListSection section);

} // namespace qdfaxlist
