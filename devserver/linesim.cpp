#include "linesim.h"

#include "history.h"

#include <QSqlError>
#include <QSqlQuery>

#include <QTimer>

namespace qdserver {

namespace {

// Longest wait of a single timer; a later requested time is looked at again after it.
constexpr qint64 MaxWaitMs = 24LL * 3600 * 1000;

} // namespace

LineSimulator::LineSimulator(History &history, int stepDelayMs) : m_history(history), m_delay(stepDelayMs) {}

bool LineSimulator::failingNumber(const QString &number)
{
    QString digits;
    for (QChar c : number)
        if (c.isDigit())
            digits += c;
    return digits.endsWith(QLatin1String("99"));
}

void LineSimulator::schedule(qint64 sto, const QDateTime &requested)
{
    qint64 wait = m_delay;
    if (requested.isValid())
        wait = std::max<qint64>(wait, QDateTime::currentDateTime().msecsTo(requested));
    if (wait > MaxWaitMs) {
        QTimer::singleShot(int(MaxWaitMs), this, [this, sto, requested] { schedule(sto, requested); });
        return;
    }
    QTimer::singleShot(int(wait), this, [this, sto] { startTransmission(sto); });
}

QList<PendingFax> LineSimulator::pendingFaxes(QString *error)
{
    QList<PendingFax> out;
    Database &db = m_history.database();
    const QHash<qint64, QDateTime> deferred = db.deferredTimes();
    QSqlQuery q(db.db());
    if (!q.exec(QStringLiteral("select qdsto, qdstat from qdhistory where qdstat in ('Q', 'T') order by qdsto"))) {
        *error = q.lastError().text();
        return out;
    }
    while (q.next()) {
        PendingFax p;
        p.sto = q.value(0).toLongLong();
        p.inTransmission = q.value(1).toString() == QLatin1String("T");
        p.requested = deferred.value(p.sto);
        out << p;
    }
    return out;
}

void LineSimulator::resume(const PendingFax &fax)
{
    if (fax.inTransmission)
        QTimer::singleShot(m_delay, this, [this, sto = fax.sto] { finishTransmission(sto); });
    else
        schedule(fax.sto, fax.requested);
}

void LineSimulator::startTransmission(qint64 sto)
{
    const auto row = m_history.find(sto);
    // Deleted, archived or changed meanwhile: the line leaves it alone.
    if (!row || row->table != QLatin1String("qdhistory") || row->text("qdstat") != QLatin1String("Q"))
        return;
    m_history.database().clearDeferred(sto);
    m_history.setColumns(*row, {{QStringLiteral("qdstat"), QStringLiteral("T")},
                                {QStringLiteral("qdqstat"), QStringLiteral("In trasmissione")},
                                {QStringLiteral("qdqtries"), row->number("qdqtries") + 1},
                                {QStringLiteral("qdqdial"), 1}});
    QTimer::singleShot(m_delay, this, [this, sto] { finishTransmission(sto); });
}

void LineSimulator::finishTransmission(qint64 sto)
{
    const auto row = m_history.find(sto);
    if (!row || row->table != QLatin1String("qdhistory") || row->text("qdstat") != QLatin1String("T"))
        return;
    const QDateTime now = QDateTime::currentDateTime();
    QVariantHash values = {{QStringLiteral("qddatelast"), storedDate(now)},
                           {QStringLiteral("qdtimelast"), storedTime(now)}};
    if (failingNumber(row->text("qdfaxnum"))) {
        values.insert(QStringLiteral("qdstat"), QStringLiteral("F"));
        values.insert(QStringLiteral("qdqstat"), QStringLiteral("Nessuna risposta dal numero chiamato"));
        values.insert(QStringLiteral("qdqtpag"), 0);
    } else {
        values.insert(QStringLiteral("qdstat"), QStringLiteral("S"));
        values.insert(QStringLiteral("qdqstat"), QString());
        values.insert(QStringLiteral("qdqtpag"), row->number("qdqpag"));
        values.insert(QStringLiteral("qdqsig"), 14400);
    }
    m_history.setColumns(*row, values);
}

} // namespace qdserver
