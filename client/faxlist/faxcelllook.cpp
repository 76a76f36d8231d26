/*
 * Decides a row's appearance from its codes, with no drawing: the text look, the kind and state
 * pictures, their spoken form and the empty background for each section. faxKindSpoken reuses
 * faxKindPictures and maps each picture name back to a word, so what is spoken stays in step with
 * the squares drawn.
 */
#include "faxcelllook.h"

#include "faxicons.h"

#include <QHash>
#include <QStringList>

namespace qdfaxlist {

FaxTextLook faxTextLook(const FaxRowCodes &row)
{
    FaxTextLook look;
    // Only kind "F" counts as a remote fax; "N" with a remote code keeps the plain colour.
    // Examples: type "S", kind "F" with remote set gives blue; type "S", kind "M" gives dark red;
    // type "R", kind "M" with remote set keeps the grid's colour.
    const bool remoteFax = row.kind == QLatin1String("F") && !row.remote.isEmpty();
    if (row.type == QLatin1String("S"))
        look.color = remoteFax ? SentRemoteFaxTextColor : SentTextColor;
    else if (row.type == QLatin1String("R") && remoteFax)
        look.color = ReceivedRemoteFaxTextColor;
    // "T" (seen) is neither bold nor italic, and so is any other handled code.
    look.bold = row.handled == QLatin1String("F");
    look.italic = row.handled == QLatin1String("C");
    return look;
}

std::array<QString, 3> faxKindPictures(const FaxRowCodes &row)
{
    std::array<QString, 3> pictures;
    // An unknown kind leaves the first square empty, while the voice and remote marks still show.
    if (row.kind == QLatin1String("F") || row.kind == QLatin1String("N"))
        pictures[0] = QLatin1String(FaxIcon);
    else if (row.kind == QLatin1String("M"))
        pictures[0] = QLatin1String(MailIcon);
    else if (row.kind == QLatin1String("S"))
        pictures[0] = QLatin1String(SmsIcon);
    if (!row.voice.isEmpty())
        pictures[1] = QLatin1String(VoiceIcon);
    if (!row.remote.isEmpty())
        pictures[2] = QLatin1String(RemoteIcon);
    return pictures;
}

QString faxKindSpoken(const FaxRowCodes &row)
{
    static const QHash<QString, QString> words = {
        {QLatin1String(FaxIcon), QStringLiteral("Fax")},
        {QLatin1String(MailIcon), QStringLiteral("Mail")},
        {QLatin1String(SmsIcon), QStringLiteral("SMS")},
        {QLatin1String(VoiceIcon), QStringLiteral("messaggio vocale")},
        {QLatin1String(RemoteIcon), QStringLiteral("server remoto")},
    };
    QStringList spoken;
    // Example: kind "S" with a voice path gives "SMS, messaggio vocale", and a row with no
    // pictures gives an empty string.
    for (const QString &picture : faxKindPictures(row))
        if (!picture.isEmpty())
            spoken << words.value(picture);
    return spoken.join(QStringLiteral(", "));
}

QString faxStatePicture(const QString &state)
{
    // Sent and received both count as done, matching excelState's "OK".
    if (state == QLatin1String("S") || state == QLatin1String("R"))
        return QLatin1String(DoneIcon);
    if (state == QLatin1String("Q"))
        return QLatin1String(QueuedIcon);
    if (state == QLatin1String("A"))
        return QLatin1String(AbortedIcon);
    if (state == QLatin1String("F"))
        return QLatin1String(FailedIcon);
    if (state == QLatin1String("P"))
        return QLatin1String(PreparingIcon);
    if (state == QLatin1String("L"))
        return QLatin1String(WorkingIcon);
    if (state == QLatin1String("T"))
        return QLatin1String(TransmittingIcon);
    return QString();
}

QString emptyCellPicture(ListSection section)
{
    switch (section) {
    case ListSection::Current: return QLatin1String(EmptySilverIcon);
    case ListSection::Historic: return QLatin1String(EmptyGrayIcon);
    // Initial falls through to the neutral picture.
    case ListSection::Initial: break;
    }
    return QLatin1String(EmptyIcon);
}

} // namespace qdfaxlist
