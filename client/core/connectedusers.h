// The list of client connections that the server reports ("qdlistusr"), as the list box of the
// connected users shows it.
#pragma once

#include <QString>

namespace qdcore {

// One reply line holds five fields separated by ",": user, process id, address and two more.
// The item is "Utente:" + user + "  PID:" + process id + "  IP:" + address + "  " + fourth +
// "  " + fifth. Missing fields are empty; the fifth field runs to the end of the line, so a comma
// inside it is kept.
QString ConnectedUserItem(const QString &replyLine);

} // namespace qdcore
