// The small pictures of the fax list: message kinds, voice and remote marks, transmission states,
// the empty-cell backgrounds and the sort direction of a title. Each is a 17 x 17 drawing kept
// in the program's resources and drawn stretched to the size asked for.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStringList>

class QPainter;

namespace qdfaxlist {

inline constexpr char FaxIcon[] = "ImgFax";
inline constexpr char MailIcon[] = "ImgMail";
inline constexpr char SmsIcon[] = "ImgSMS";
inline constexpr char VoiceIcon[] = "ImgVoice";
inline constexpr char RemoteIcon[] = "imgRemote";
inline constexpr char DoneIcon[] = "ImgOK";
inline constexpr char QueuedIcon[] = "ImgQueue";
inline constexpr char AbortedIcon[] = "ImgAbort";
inline constexpr char FailedIcon[] = "ImgFail";
inline constexpr char PreparingIcon[] = "ImgRepair";
inline constexpr char WorkingIcon[] = "ImgLavoro";
inline constexpr char TransmittingIcon[] = "ImgTras";
inline constexpr char EmptySilverIcon[] = "ImgEmptSilver";
inline constexpr char EmptyGrayIcon[] = "ImgEmptGray";
inline constexpr char EmptyIcon[] = "ImgEmpt";
inline constexpr char SortAscendingIcon[] = "ImgSortAsc";
inline constexpr char SortDescendingIcon[] = "ImgSortDesc";

inline constexpr int FaxIconSize = 17;

// Every picture's name.
QStringList faxIconNames();
bool hasFaxIcon(const QString &name);
// The picture drawn at `size` device-independent pixels (stretched when not square); null for an
// unknown name. Drawings are kept once made, per size.
QPixmap faxPixmap(const QString &name, const QSize &size, qreal devicePixelRatio = 1.0);
QIcon faxIcon(const QString &name);
// Draws the picture stretched over `rect`.
void drawFaxIcon(QPainter *painter, const QRect &rect, const QString &name);

} // namespace qdfaxlist
