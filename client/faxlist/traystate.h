// What the fax list keeps while it sits in the notification area, without any widget: the counts
// of received faxes that tell how many arrived, the frame of the icon's animation and the tip.
//
//   minimised   -> enter(count): both counts from the count at that moment
//   poll tick   -> a changed server number: recount(count); true starts an announcement
//   blink tick  -> blink(): frames 1, 2, 3, 4, 5, then 0 and the announcement ends
//   "Lista fax" -> leave()
#pragma once

#include <QSqlDatabase>
#include <QString>

#include <optional>

namespace qdfaxlist {

class TrayState
{
public:
    static constexpr int FrameCount = 6;
    static constexpr int TipLength = 63;
    static constexpr int PollMs = 30000;
    static constexpr int BlinkMs = 1000;

    int BaselineCount = 0;  // received faxes before the last recount
    int CurrentCount = 0;   // received faxes at the last recount
    int NewFaxCount = 0;    // announced in the tip
    int BlinkStep = 0;      // the icon's frame

    // Into the notification area with the number of received faxes the user sees now.
    void enter(int count);
    // Back to the window.
    void leave() { BaselineCount = 0; }

    // A poll saw a server number other than the list's: `count` is the new number of received
    // faxes (nothing when it could not be counted: the counts stay). True when it grew: then
    // NewFaxCount says by how much and the announcement begins.
    bool recount(std::optional<int> count);
    // One frame of the announcement; true when it has ended (the frame is 0 again).
    bool blink();

    // "Nuovi Fax: " + NewFaxCount, as the tip shows it.
    QString announcement() const;
    // The tip while waiting: "QDMX " + release + " - " + server name.
    static QString idleTip(const QString &release, const QString &serverName);
    // A tip holds at most 63 characters: a longer text is cut.
    static QString tip(const QString &text) { return text.left(TipLength); }
};

// The number of received faxes of `table` the user may see: a department head those of the
// department's users, an ordinary user the own ones, the other types all. Nothing on a database
// error (with its text in *error).
std::optional<int> CountReceivedFaxes(const QSqlDatabase &db, const QString &table, const QString &userType,
                                      const QString &user, const QString &userGroup, QString *error = nullptr);

} // namespace qdfaxlist
