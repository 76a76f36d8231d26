/*
 * Builds the Italian refusal texts sent to clients when a limit from Limits is hit; millisecond
 * limits are shown in whole seconds.
 */
#include "serverlimits.h"

namespace qdserver::refusal {

namespace {

QString seconds(int ms)
{
    // Rounds up, so a limit is never shown shorter than it is: 1500 ms gives 2, 1000 gives 1, 1
    // gives 1 and 0 gives 0.
    return QString::number((ms + 999) / 1000);
}

} // namespace

QString tooManyConnections(int max)
{
    // max is the configured total, shown as the count already reached.
    return QStringLiteral("server occupato: già %1 connessioni, riprovare più tardi").arg(max);
}

QString outOfDescriptors()
{
    return QStringLiteral("server occupato: nessuna connessione disponibile, riprovare più tardi");
}

QString tooManyFromAddress(int max)
{
    return QStringLiteral("troppe connessioni da questo indirizzo (massimo %1)").arg(max);
}

QString loginTimeout(int ms)
{
    return QStringLiteral("tempo per l'accesso scaduto (%1 secondi)").arg(seconds(ms));
}

QString transferStalled(int ms)
{
    return QStringLiteral("trasferimento interrotto: nessun dato per %1 secondi").arg(seconds(ms));
}

QString messageQueueFull()
{
    return QStringLiteral("coda messaggi del destinatario piena");
}

QString sessionSpoolFull(qint64 max)
{
    return QStringLiteral("spazio di lavoro della connessione esaurito (massimo %1 byte)").arg(max);
}

QString loginDelayed(int ms)
{
    return QStringLiteral("troppi accessi falliti: riprovare fra %1 secondi").arg(seconds(ms));
}

QString controlCharacters()
{
    return QStringLiteral("caratteri di controllo non ammessi nel comando");
}

QString conversionTooLong(int seconds)
{
    // Already in seconds, so it is printed as given, without rounding.
    return QStringLiteral("conversione interrotta: oltre il tempo massimo di %1 secondi").arg(seconds);
}

} // namespace qdserver::refusal
